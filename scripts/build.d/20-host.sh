#!/usr/bin/env bash
# Builds the native host (build/host/tramvale) with the web application's desktop build built in
# (website/build-desktop, made by 10-website.sh; the fixture page when it is missing).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/build-host.sh tramvale
