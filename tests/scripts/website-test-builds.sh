#!/usr/bin/env bash
# The website builds the browser tests serve (the site, the desktop copy and the navigation shell), with the
# settings the tests expect; a build whose inputs did not change is kept.
set -euo pipefail
cd "$(dirname "$0")/../.."
# Street-level imagery asks with the build's access token; without one, tests build with a placeholder.
export PUBLIC_MAPILLARY_TOKEN="${PUBLIC_MAPILLARY_TOKEN:-MLY|0000000000000000|00000000000000000000000000000000}"
TRAMVALE_TEST_BUILDS=1 bash scripts/build.d/10-website.sh
