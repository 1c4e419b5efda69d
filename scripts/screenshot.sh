#!/usr/bin/env bash
# Retakes docs/screenshot.png: the viewer on the bundled manual under a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --target tessarine_screenshot
if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
mkdir -p docs
xvfb-run -a -s '-screen 0 1280x900x24' \
    build/dev/bin/tessarine_screenshot build/dev/bin/Tessarine.guide docs/screenshot.png
echo "docs/screenshot.png written"
