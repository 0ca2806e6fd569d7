#!/usr/bin/env bash
# Configures the native host in build/host (once) and builds the given targets (all when none are given).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/host
generator=()
command -v ninja >/dev/null && [ ! -f "$build/CMakeCache.txt" ] && generator=(-G Ninja)
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRAMVALE_DESKTOP=ON >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
