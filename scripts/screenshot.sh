#!/usr/bin/env bash
# Retakes the pictures in docs/ under a virtual X server: the viewer on the bundled manual (the
# README's), the welcome page, the find bar, the warnings window over a guide with loose ends, and
# the search results for "pdf" with the first hit opened.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --target tessarine_screenshot tessarine_search_screenshots
if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
mkdir -p docs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A guide written for the picture: buttons to nodes that do not exist, and a command the converter
# does not know.
cat >"$work/Workbench.guide" <<'GUIDE'
@database Workbench.guide
@author The Tessarine developers
@node main "A guide with loose ends"

   This guide was written to show the warnings window.

   @{" Preferences " link Prefs}   the node exists
   @{" Printer     " link Printer}   no such node
   @{" Screen mode " link ScreenMode}   no such node either
   @{" Fonts       " link "Fonts/main"}   in another guide
   A line with an @{unknown command} in it.
@endnode
@node Prefs "Preferences"

   The Preferences drawer holds the @{" Locale " link Locale} editor
   and @{" Input " link Input}.
@endnode
GUIDE

shoot() {
    xvfb-run -a -s '-screen 0 1280x900x24' build/dev/bin/tessarine_screenshot "$@"
}
shoot build/dev/bin/Tessarine.guide docs/screenshot.png
cp build/dev/bin/Tessarine.guide "$work/"
shoot --welcome docs/welcome.png "$work/Tessarine.guide" "$work/Workbench.guide"
shoot --find page build/dev/bin/Tessarine.guide docs/find.png
shoot --warnings "$work/Workbench.guide" docs/warnings.png
xvfb-run -a -s '-screen 0 1280x900x24' \
    build/dev/bin/tessarine_search_screenshots build/dev/bin/Tessarine.guide pdf \
    docs/search-results.png docs/search-hit.png
echo "docs/screenshot.png, welcome.png, find.png, warnings.png, search-results.png and search-hit.png written"
