#!/usr/bin/env bash
# Writes SvelteKit's generated tsconfig and types (website/.svelte-kit), which the website's builds, type checks
# and tests read. Each write empties a file before filling it, so the test run writes them once before its
# lanes and sets TRAMVALE_KIT_SYNCED=1: a tier that wrote them again could hand another a half-written file.
set -euo pipefail
[ "${TRAMVALE_KIT_SYNCED:-}" = 1 ] || (cd "$(dirname "$0")/../website" && npx svelte-kit sync)
