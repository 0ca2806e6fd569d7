#!/usr/bin/env bash
# Document unit tests of the web application (vitest in node; fake-indexeddb stands in for IndexedDB).
set -euo pipefail
cd "$(dirname "$0")/../.."
npm test -w website
