#!/usr/bin/env bash
# Builds the optimised converter and the benchmark harness (preset "bench") and runs the harness:
# guides of 1, 10 and 50 MB are generated, converted, searched and exported, each five times, and
# every figure is printed next to its plain-copy floor. Arguments go to tessarine-bench (see
# tessarine-bench --help, BENCHMARKS.md), e.g. scripts/bench.sh --sizes 1,10 --runs 3.
# The guides and the PageSets go to $TMPDIR/tessarine-bench (about 250 MB while it runs).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset bench >/dev/null
cmake --build --preset bench --target tessarine-convert tessarine-bench
echo "load average before the run: $(cut -d' ' -f1-3 /proc/loadavg)"
exec build/bench/bin/tessarine-bench "$@"
