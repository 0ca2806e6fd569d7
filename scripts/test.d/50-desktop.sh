#!/usr/bin/env bash
# Desktop tests: builds the program, then the host's test builds on a virtual X display with a window manager (openbox): the shell
# with its fixture page, then the program's own pages (the website's desktop copy, built when missing).
set -euo pipefail
cd "$(dirname "$0")/../.."
[ -d website/build-desktop ] || npm run build:desktop -w website
bash tools/build-host.sh tramvale tramvale-test tramvale-test-app
xvfb-run -a -s "-screen 0 1600x1000x24" python3 src/tests/desktop/desktop_test.py
xvfb-run -a -s "-screen 0 1600x1000x24" python3 src/tests/desktop/document_test.py
xvfb-run -a -s "-screen 0 1600x1000x24" python3 src/tests/desktop/publishing_test.py
xvfb-run -a -s "-screen 0 1600x1000x24" python3 src/tests/desktop/viewer_test.py
