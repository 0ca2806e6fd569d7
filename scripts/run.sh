#!/usr/bin/env bash
# Builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
for step in scripts/build.d/*.sh; do
  [ -e "$step" ] || continue
  bash "$step"
done
if [ "${1:-}" = "--site" ]; then
  # The site for a browser, served on 127.0.0.1 the way the desktop host looks pages up.
  exec node website/serve/static-server.js website/build "${2:-4173}"
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "run: built build/host/tramvale, but there is no display to show its window (DISPLAY and WAYLAND_DISPLAY are unset)"
  exit 1
fi
exec build/host/tramvale "$@"
