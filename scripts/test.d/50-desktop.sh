#!/usr/bin/env bash
# Desktop tests: the host's test build on a virtual X display with a window manager (openbox).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/build-host.sh tramvale-test
xvfb-run -a -s "-screen 0 1600x1000x24" python3 src/tests/desktop/desktop_test.py
