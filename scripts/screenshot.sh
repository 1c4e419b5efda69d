#!/usr/bin/env bash
# Retakes the pictures in docs/: the viewer on the bundled manual under a virtual X server, and its
# search results for "pdf" with the first hit opened.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --target tessarine_screenshot tessarine_search_screenshots
if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
mkdir -p docs
xvfb-run -a -s '-screen 0 1280x900x24' \
    build/dev/bin/tessarine_screenshot build/dev/bin/Tessarine.guide docs/screenshot.png
xvfb-run -a -s '-screen 0 1280x900x24' \
    build/dev/bin/tessarine_search_screenshots build/dev/bin/Tessarine.guide pdf \
    docs/search-results.png docs/search-hit.png
echo "docs/screenshot.png, docs/search-results.png and docs/search-hit.png written"
