#!/usr/bin/env bash
# Times the viewer from launch to its first page: starts VIEWER on GUIDE under a virtual X server,
# RUNS times, and prints for each run the milliseconds until the window's title names the guide
# (the title changes when the first page has arrived in the web view). Each run converts the guide
# afresh. Needs xvfb-run and xdotool.
#
#   bench/viewer/first-page.sh VIEWER GUIDE [RUNS]
set -euo pipefail

viewer=$(realpath "$1")
guide=$(realpath "$2")
runs=${3:-5}
name=$(basename "$guide")

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s '-screen 0 1280x900x24' "$0" "$@"
fi
if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi

for ((run = 1; run <= runs; run++)); do
    start=$(date +%s%N)
    "$viewer" "$guide" >/dev/null 2>&1 &
    pid=$!
    until xdotool search --name "^${name//./\\.} - " >/dev/null 2>&1; do
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "run $run: the viewer ended before its first page" >&2
            exit 1
        fi
        sleep 0.01
    done
    end=$(date +%s%N)
    echo "run $run: $(((end - start) / 1000000)) ms"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    sleep 1
done
