#!/usr/bin/env bash
# Document unit tests of the web application (vitest in node; fake-indexeddb stands in for IndexedDB),
# and the loopback fixture server's own types and tests.
set -euo pipefail
cd "$(dirname "$0")/../.."
npm run typecheck -w services
npm test -w services
# SvelteKit writes the tsconfig the suites compile with.
bash scripts/website-sync.sh
# Types of every module and component of the web application.
npm run types -w website
npm test -w website
