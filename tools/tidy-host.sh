#!/usr/bin/env bash
# clang-tidy (.clang-tidy) over the host's C++, each file once, in parallel: src/ and tools/ as the Linux
# configuration compiles them, and src/platform/win32 as the mingw-w64 one does. Both read the
# compile_commands.json of a configure-only CMake run, so nothing is built.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

configure() {
  local build=$1
  shift
  local generator=()
  command -v ninja >/dev/null && [ ! -f "$build/CMakeCache.txt" ] && generator=(-G Ninja)
  cmake -S . -B "$build" "${generator[@]}" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON "$@" >/dev/null
}

# Prints what clang-tidy found, without the command lines and counts of suppressed warnings; fails on a finding.
tidy() {
  local build=$1 files=$2
  shift 2
  local log status=0
  log=$(mktemp)
  run-clang-tidy -clang-tidy-binary "$(command -v clang-tidy)" -quiet -p "$build" -j "$(nproc)" "$@" "$files" \
    >"$log" 2>&1 || status=$?
  [ "$status" = 0 ] || grep -v -e '^/\S*clang-tidy ' -e '^[0-9]* warnings\? generated\.$' "$log" || true
  rm -f "$log"
  return "$status"
}

configure build/tidy -DTRAMVALE_DESKTOP=ON
tidy build/tidy "^$root/(src|tools)/"

configure build/tidy-win32 -DCMAKE_TOOLCHAIN_FILE="$root/tools/cmake/mingw-w64-x86_64.cmake"
# clang takes the Windows headers from the compiler's name, but not the C++ library of mingw-w64's g++.
compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' build/tidy-win32/CMakeFiles/*/CMakeCXXCompiler.cmake)
library=()
while read -r folder; do library+=("-extra-arg=-isystem$folder"); done < <(
  "$compiler" -E -x c++ -v - </dev/null 2>&1 | sed -n '/^#include <...>/,/^End/s/^ \(.*\/c++.*\)$/\1/p')
tidy build/tidy-win32 "^$root/src/platform/win32/" "${library[@]}"
