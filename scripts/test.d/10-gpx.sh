#!/usr/bin/env bash
# The GPX document model: typecheck and unit tests (the reader/writer tests validate written files with xmllint).
set -euo pipefail
cd "$(dirname "$0")/../.."
npm run typecheck -w gpx
npm test -w gpx
