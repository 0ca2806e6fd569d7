#!/usr/bin/env bash
# The repository stands alone: no tracked file reaches for a folder beside the checkout.
set -euo pipefail
cd "$(dirname "$0")/../.."
if git grep -n -E "\.\./shared/|git-common-dir" -- ':!scripts/test.d/01-self-contained.sh' ':!*.md'; then
    echo "self-contained: 0 passed, 1 failed (the lines above read outside the repository)"
    exit 1
fi
echo "self-contained: 1 passed, 0 failed"
