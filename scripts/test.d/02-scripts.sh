#!/usr/bin/env bash
# The project's own build and run scripts: the website build step rebuilds only what changed; the run command
# starts the program in the caller's folder.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tests/scripts/incremental-build.sh
bash tests/scripts/run-from-folder.sh
