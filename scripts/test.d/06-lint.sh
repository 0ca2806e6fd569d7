#!/usr/bin/env bash
# Lint: the types and own tests of the layer rule and the ESLint set-up, then ESLint (recommended TypeScript
# and Svelte sets, the promise rules with the website's and gpx's types, and the layer rule: gpx < settings <
# shell < store < map < tools < editor < routes, importing only downwards) beside clang-tidy over the host's
# C++ (.clang-tidy).
set -euo pipefail
cd "$(dirname "$0")/../.."
npx tsc -p eslint
node --test eslint/
# The promise rules read the website's types, whose tsconfig SvelteKit writes.
bash scripts/website-sync.sh
# ESLint with types works on one core (its threads would each build the whole program again); clang-tidy
# takes the other cores meanwhile, its output printed after ESLint's.
tidy_log=$(mktemp)
trap 'rm -f "$tidy_log"' EXIT
bash tools/tidy-host.sh >"$tidy_log" 2>&1 &
tidy=$!
eslint_status=0
npx eslint --max-warnings 0 --report-unused-disable-directives-severity error . || eslint_status=$?
tidy_status=0
wait $tidy || tidy_status=$?
cat "$tidy_log"
[ "$eslint_status" = 0 ] && [ "$tidy_status" = 0 ] || exit 1
echo "lint: 4 passed, 0 failed"
