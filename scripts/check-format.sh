#!/usr/bin/env bash
# Checks that every C++ source of the repository is formatted by clang-format with .clang-format;
# with --fix, formats them instead. The layout of clang-format's output changes between its major
# versions, so the check holds for the version Debian 12 ships (14) and is skipped with any other.
set -euo pipefail
cd "$(dirname "$0")/.."

wanted=14
version=$(clang-format --version | sed -n 's/.*version \([0-9]*\).*/\1/p')
if [ "$version" != "$wanted" ]; then
    echo "clang-format $version is not $wanted: the format check is skipped" >&2
    exit 0
fi

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -d '' files < <(git ls-files -z '*.cpp' '*.h')
else
    mapfile -d '' files < <(find src tests bench fuzz -name '*.cpp' -print0 -o -name '*.h' -print0 2>/dev/null)
fi
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
if ! clang-format --dry-run -Werror "${files[@]}" 2>/tmp/tessarine-format.$$; then
    grep -m 20 'error:' /tmp/tessarine-format.$$ >&2 || true
    rm -f /tmp/tessarine-format.$$
    echo "Sources are not formatted; scripts/check-format.sh --fix formats them." >&2
    exit 1
fi
rm -f /tmp/tessarine-format.$$
echo "format: every source as clang-format $version writes it"
