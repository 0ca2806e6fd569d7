#!/usr/bin/env bash
# Builds the web application twice: the public site (website/build) and the copy the desktop host
# embeds (website/build-desktop). Public build settings come from the environment (PUBLIC_...).
# Each output is rebuilt only when its inputs changed: the sources' content, the lock file and the build
# settings, summed into a stamp kept beside the host's build (TRAMVALE_BUILD_STAMPS moves it).
set -euo pipefail
cd "$(dirname "$0")/../.."
stamps="${TRAMVALE_BUILD_STAMPS:-build/stamps}"

inputs() {
  git ls-files -z -co --exclude-standard -- website gpx package.json package-lock.json | sort -z |
    xargs -0 sha256sum 2>&1
  for file in website/.env website/.env.*; do
    [ -f "$file" ] && sha256sum "$file"
  done
  env | grep -E '^(PUBLIC_|TRAMVALE_)' | grep -Ev '^TRAMVALE_(BUILD_STAMPS|TEST_BUILDS)=' | sort
  node --version
}

build() {
  local script=$1 output=$2 sum
  sum="$( (inputs || true) | sha256sum | cut -d' ' -f1)"
  if [ -d "$output" ] && [ "$(cat "$stamps/$script" 2>/dev/null)" = "$sum" ]; then
    echo "website: $output is up to date"
    return
  fi
  rm -f "$stamps/$script"
  npm run "$script" -w website
  mkdir -p "$stamps"
  echo "$sum" > "$stamps/$script"
}

# Every build reads the tsconfig in website/.svelte-kit and writes only folders of its own, so they run side by
# side, each one's output printed whole when it ends.
bash scripts/website-sync.sh
builds=(build website/build build:desktop website/build-desktop)
# The browser tests also drive the phone's navigation shell, which only a build of its own shows.
if [ "${TRAMVALE_TEST_BUILDS:-}" = 1 ]; then
  builds+=(build:navigation website/build-navigation)
fi
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
pids=()
for ((i = 0; i < ${#builds[@]}; i += 2)); do
  (
    status=0
    build "${builds[i]}" "${builds[i + 1]}" >"$logs/$i" 2>&1 || status=$?
    flock "$logs" cat "$logs/$i"
    exit $status
  ) &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
exit $failed
