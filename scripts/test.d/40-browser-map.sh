#!/usr/bin/env bash
# Browser tests of the real map: headless Chromium (WebGL 2 through SwiftShader) on a page built with the
# map component, every outside request answered by the loopback fixture server. Screenshots land in
# test-results/map/.
set -euo pipefail
cd "$(dirname "$0")/../../website"
bash ../scripts/website-sync.sh
# Alone, the tier type-checks its folders; the whole test run checks them with every other in 30-website-unit.
[ "${TRAMVALE_WEBSITE_TYPES_CHECKED:-}" = 1 ] || npx svelte-check --tsconfig ./map/tsconfig.json
npx vite build --config map/browser/vite.config.ts
npx vitest run --config map/browser/vitest.config.ts
