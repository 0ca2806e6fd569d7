#!/usr/bin/env bash
# Benchmark: the desktop window with the generated ride at 100,000 and 1,000,000 points: open, reverse, undo and
# export, beside the window's start and a menu opened (src/tests/desktop/bench_window.py). BENCH_POINTS sets the
# sizes, BENCH_RUNS the launches of each.
set -euo pipefail
cd "$(dirname "$0")/.."
(cd website && npx svelte-kit sync)  # a fresh checkout has no generated SvelteKit types yet
npm run build:desktop -w website
bash tools/build-host.sh tramvale-test-app
xvfb-run -a -s "-screen 0 1600x1000x24" python3 src/tests/desktop/bench_window.py
