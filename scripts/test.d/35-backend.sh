#!/usr/bin/env bash
# Backend: its types; the migrations on a real PostgreSQL and the local backend, exercised through the
# pinned client library; then the document's cloud module against the same local backend. Each test file
# starts and stops its own cluster and server in a temporary folder.
set -euo pipefail
cd "$(dirname "$0")/../.."
npm run typecheck -w backend
npm test -w backend
bash scripts/website-sync.sh
npm run test:cloud -w website
