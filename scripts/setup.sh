#!/usr/bin/env bash
# Installs what the project needs on a fresh Debian 12 machine: Debian packages, then the npm workspaces.
set -euo pipefail
cd "$(dirname "$0")/.."

# Prerequisites: Debian 12, Node 20 or later, and root or sudo for the Debian packages.
fail() { echo "setup: $*" >&2; exit 1; }
[ -r /etc/os-release ] && . /etc/os-release
[ "${ID:-}" = debian ] && [ "${VERSION_ID:-}" = 12 ] ||
  fail "this project is built on Debian 12 (bookworm); this machine runs ${PRETTY_NAME:-an unknown system}."
command -v node >/dev/null || fail "Node 20 or later is needed and no 'node' is on the PATH."
node_major=$(node -p 'process.versions.node.split(".")[0]')
[ "$node_major" -ge 20 ] || fail "Node 20 or later is needed; 'node' here is $(node --version)."
command -v npm >/dev/null || fail "npm is needed beside Node and no 'npm' is on the PATH."

mapfile -t packages < <(grep -v -E '^\s*(#|$)' scripts/apt-packages.txt)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || fail "installing Debian packages needs root or sudo; run as root or install sudo."
    sudo_cmd="sudo"
  fi
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi

# npm ci only when the lock file changed since the last install.
stamp=node_modules/.tramvale-lock-stamp
if [ -f package-lock.json ]; then
  sum=$(sha256sum package-lock.json | cut -d' ' -f1)
  if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$sum" ]; then
    npm ci --no-audit --no-fund
    echo "$sum" > "$stamp"
  fi
fi
