#!/usr/bin/env bash
# Builds the web application twice: the public site (website/build) and the copy the desktop host
# embeds (website/build-desktop). Public build settings come from the environment (PUBLIC_...).
set -euo pipefail
cd "$(dirname "$0")/../.."
npm run build -w website
npm run build:desktop -w website
