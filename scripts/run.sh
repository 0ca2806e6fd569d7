#!/usr/bin/env bash
# Builds the program and starts it. The program starts in the caller's folder, so that paths on the command
# line and the save dialog's first folder are the caller's.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
(
  cd "$root"
  bash scripts/setup.sh
  # The build steps run in name order; steps whose names start with the same number run side by side.
  for number in $(for step in scripts/build.d/*.sh; do basename "$step"; done | cut -d- -f1 | sort -u); do
    pids=()
    for step in scripts/build.d/"$number"-*.sh; do
      bash "$step" &
      pids+=($!)
    done
    failed=0
    for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
    [ "$failed" = 0 ]
  done
)
if [ "${1:-}" = "--site" ]; then
  # The site for a browser, served on 127.0.0.1 the way the desktop host looks pages up.
  exec node "$root/website/serve/static-server.js" "$root/website/build" "${2:-4173}"
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "run: built build/host/tramvale, but there is no display to show its window (DISPLAY and WAYLAND_DISPLAY are unset)"
  exit 1
fi
exec "$root/build/host/tramvale" "$@"
