#!/usr/bin/env bash
# Builds the native host (build/host/tramvale) with the web application's desktop build built in
# (website/build-desktop, made by 10-website.sh; the fixture page when it is missing).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build/host
generator=()
command -v ninja >/dev/null && [ ! -f "$build/CMakeCache.txt" ] && generator=(-G Ninja)
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRAMVALE_DESKTOP=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target tramvale
