#!/usr/bin/env bash
# Formatting: Prettier for the TypeScript, Svelte and CSS; clang-format for the C++.
set -euo pipefail
cd "$(dirname "$0")/../.."
npx prettier --check . --log-level warn
git ls-files -- 'src/*.cpp' 'src/*.h' 'tools/*.cpp' 'tools/*.h' | xargs clang-format --dry-run --Werror
echo "format: 1 passed, 0 failed"
