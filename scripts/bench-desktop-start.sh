#!/usr/bin/env bash
# Benchmark: the desktop window from launch until the editor is drawn, beside the same host showing its
# fixture page (src/tests/desktop/bench_start.py). BENCH_RUNS sets the number of launches of each.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/website-sync.sh  # a fresh checkout has no generated SvelteKit types yet
npm run build:desktop -w website
bash tools/build-host.sh tramvale-test tramvale-test-app
xvfb-run -a -s "-screen 0 1600x1000x24" python3 src/tests/desktop/bench_start.py
