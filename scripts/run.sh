#!/usr/bin/env bash
# Installs what is missing, builds, and opens the viewer on GUIDE (the bundled manual by default).
set -euo pipefail
# A guide named relative to where the script was started, before moving to the repository.
guide=""
if [ $# -gt 0 ]; then
    guide=$(realpath -m -- "$1")
fi
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset dev >/dev/null
cmake --build --preset dev

guide=${guide:-build/dev/bin/Tessarine.guide}
if [ -x build/dev/bin/tessarine ]; then
    # The viewer switches Chromium's sandbox off itself when it runs as root.
    exec build/dev/bin/tessarine "$guide"
fi
exec build/dev/bin/tessarine-convert --output-dir build/dev/pages "$guide"
