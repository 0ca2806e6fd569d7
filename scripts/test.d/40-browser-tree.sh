#!/usr/bin/env bash
# Browser tests of the file tree, the statistics panel and the elevation profile: headless Chromium on a
# test-only page built with those components over the real document store. Screenshots land in
# website/test-results/tree/.
set -euo pipefail
cd "$(dirname "$0")/../../website"
bash ../scripts/website-sync.sh
# Alone, the tier type-checks its folders; the whole test run checks them with every other in 30-website-unit.
[ "${TRAMVALE_WEBSITE_TYPES_CHECKED:-}" = 1 ] || npx svelte-check --tsconfig ./editor/tsconfig.json
npx vite build --config editor/browser/vite.config.ts
npx vitest run --config editor/browser/vitest.config.ts
