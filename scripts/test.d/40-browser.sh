#!/usr/bin/env bash
# Browser tests: builds the site and the desktop copy, serves them on 127.0.0.1 and drives Debian's
# Chromium through playwright-core.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tests/scripts/website-test-builds.sh
npm run test:browser -w website
