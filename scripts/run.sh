#!/usr/bin/env bash
# Builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
for step in scripts/build.d/*.sh; do
  [ -e "$step" ] || continue
  bash "$step"
done
echo "run: built; the desktop window arrives with the host"
