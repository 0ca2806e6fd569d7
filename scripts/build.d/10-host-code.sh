#!/usr/bin/env bash
# Compiles the native host's code and its packing tool, which need nothing of the website's builds, while
# 10-website.sh makes them; 20-host.sh then packs the desktop build into the program and links it.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/build-host.sh tramvale_shell gen_asset_table
