#!/usr/bin/env bash
# Builds and runs every test tier. Each tier is a script in scripts/test.d, run in name order;
# all tiers run even when one fails, and the exit code says whether any failed.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh || { echo "setup failed"; exit 1; }

passed=0
failed=0
failed_names=()
for tier in scripts/test.d/*.sh; do
  name=$(basename "$tier" .sh)
  echo "=== tier $name ==="
  start=$(date +%s)
  if bash "$tier"; then
    passed=$((passed + 1))
    echo "=== tier $name passed in $(( $(date +%s) - start )) s ==="
  else
    failed=$((failed + 1))
    failed_names+=("$name")
    echo "=== tier $name FAILED in $(( $(date +%s) - start )) s ==="
  fi
done
[ $failed -eq 0 ] || echo "failed tiers: ${failed_names[*]}"
echo "tiers: $passed passed, $failed failed"
[ $failed -eq 0 ]
