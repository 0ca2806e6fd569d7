#!/usr/bin/env bash
# Browser tests: builds the site and the desktop copy, serves them on 127.0.0.1 and drives Debian's
# Chromium through playwright-core.
set -euo pipefail
cd "$(dirname "$0")/../.."
# Street-level imagery asks with the build's access token; without one, tests build with a placeholder.
export PUBLIC_MAPILLARY_TOKEN="${PUBLIC_MAPILLARY_TOKEN:-MLY|0000000000000000|00000000000000000000000000000000}"
TRAMVALE_TEST_BUILDS=1 bash scripts/build.d/10-website.sh
npm run test:browser -w website
