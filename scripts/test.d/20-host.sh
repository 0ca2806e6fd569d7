#!/usr/bin/env bash
# Native host: configure, build, then the C++ unit tests and the two-process tests through CTest.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build/host
generator=()
command -v ninja >/dev/null && [ ! -f "$build/CMakeCache.txt" ] && generator=(-G Ninja)
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRAMVALE_DESKTOP=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
ctest -L 'unit|proc' --output-on-failure -j"$(nproc)"
