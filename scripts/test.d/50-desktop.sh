#!/usr/bin/env bash
# Desktop tests: the host's test build on a virtual X display with a window manager (openbox).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build/host
generator=()
command -v ninja >/dev/null && [ ! -f "$build/CMakeCache.txt" ] && generator=(-G Ninja)
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRAMVALE_DESKTOP=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target tramvale-test
xvfb-run -a -s "-screen 0 1600x1000x24" python3 src/tests/desktop/desktop_test.py
