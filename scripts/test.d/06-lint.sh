#!/usr/bin/env bash
# Lint: the layer rule's own tests, then ESLint (recommended TypeScript and Svelte sets, and the layer rule:
# gpx < settings < shell < store < map < tools < editor < routes, importing only downwards).
set -euo pipefail
cd "$(dirname "$0")/../.."
node --test eslint/
npx eslint --max-warnings 0 --report-unused-disable-directives-severity error .
echo "lint: 2 passed, 0 failed"
