#!/usr/bin/env bash
# Lint: the types and own tests of the layer rule and the ESLint set-up, then ESLint (recommended TypeScript
# and Svelte sets, the promise rules with the website's and gpx's types, and the layer rule: gpx < settings <
# shell < store < map < tools < editor < routes, importing only downwards); then clang-tidy over the host's C++
# (.clang-tidy).
set -euo pipefail
cd "$(dirname "$0")/../.."
npx tsc -p eslint
node --test eslint/
# The promise rules read the website's types, whose tsconfig SvelteKit writes.
(cd website && npx svelte-kit sync)
npx eslint --max-warnings 0 --report-unused-disable-directives-severity error .
bash tools/tidy-host.sh
echo "lint: 4 passed, 0 failed"
