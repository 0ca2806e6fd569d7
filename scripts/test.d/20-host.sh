#!/usr/bin/env bash
# Native host: the C++ unit tests and the two-process tests through CTest, built once, with AddressSanitizer and
# UndefinedBehaviorSanitizer (build/host-sanitize); any report fails the tier. The program itself is built and
# driven by 50-desktop.
set -euo pipefail
cd "$(dirname "$0")/../.."
sanitize=build/host-sanitize
generator=()
command -v ninja >/dev/null && [ ! -f "$sanitize/CMakeCache.txt" ] && generator=(-G Ninja)
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B "$sanitize" "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug -DTRAMVALE_DESKTOP=ON \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    >/dev/null
# The tests only: neither the program nor its built-in copy of the website is needed to run them.
cmake --build "$sanitize" -j"$(nproc)" --target core_tests host_tests shell_tests single_instance_proc_tests
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$sanitize" && ctest -L 'unit|proc' --output-on-failure -j"$(nproc)")
