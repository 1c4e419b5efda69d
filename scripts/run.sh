#!/usr/bin/env bash
# Installs what is missing, builds, and opens the viewer on GUIDE (the bundled manual by default).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset dev >/dev/null
cmake --build --preset dev

guide=${1:-build/dev/bin/Tessarine.guide}
if [ -x build/dev/bin/tessarine ]; then
    # Chromium refuses to run as root with its sandbox on.
    if [ "$(id -u)" -eq 0 ]; then
        export QTWEBENGINE_DISABLE_SANDBOX=1
    fi
    exec build/dev/bin/tessarine "$guide"
fi
exec build/dev/bin/tessarine-convert --output-dir build/dev/pages "$guide"
