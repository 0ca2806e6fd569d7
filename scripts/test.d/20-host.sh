#!/usr/bin/env bash
# Native host: build, then the C++ unit tests and the two-process tests through CTest.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/build-host.sh
cd build/host
ctest -L 'unit|proc' --output-on-failure -j"$(nproc)"
