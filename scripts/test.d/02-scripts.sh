#!/usr/bin/env bash
# The project's own build scripts: the website build step rebuilds only what changed.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tests/scripts/incremental-build.sh
