#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks the desktop integration as a file manager would
# see it: the launcher is valid, a guide, named or not, is of the AmigaGuide type, and that type
# opens with the viewer.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail

build_dir=$1
for tool in desktop-file-validate xdg-mime gio update-mime-database; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is missing (scripts/setup.sh installs it)"
        exit 77
    fi
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix=$root/prefix

# Only the test prefix and the system's own types count; the user's own settings stay out.
export XDG_DATA_HOME=$root/home-data
export XDG_DATA_DIRS=$prefix/share:/usr/share
export XDG_CURRENT_DESKTOP=GNOME

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

fail() {
    echo "FAIL: $*"
    exit 1
}

desktop=$prefix/share/applications/tessarine.desktop
[ -f "$desktop" ] || fail "no launcher at $desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
grep -qx 'MimeType=text/x-amigaguide;' "$desktop" || fail "the launcher does not take AmigaGuide files"
[ -f "$prefix/share/icons/hicolor/scalable/apps/tessarine.svg" ] || fail "no icon"
[ -x "$prefix/bin/tessarine" ] || fail "no viewer in $prefix/bin"
[ -f "$prefix/share/mime/mime.cache" ] || fail "the install did not build the type database"

mkdir -p "$root/guides"
printf '@database Manual.guide\r\n@node main "Manual"\r\nText.\r\n@endnode\r\n' >"$root/guides/Manual"
printf '@DATABASE Upper\n@node main\n@endnode\n' >"$root/guides/UPPER"
printf '@node main\nNo database line.\n@endnode\n' >"$root/guides/Named.guide"
printf 'Just some notes.\n' >"$root/guides/notes"

expect_type() {
    local file=$1 expected=$2 actual
    actual=$(xdg-mime query filetype "$root/guides/$file")
    [ "$actual" = "$expected" ] || fail "$file is '$actual', expected '$expected'"
    echo "ok: $file is $actual"
}
# A name without extension (one like README has a type of its own by name).
expect_type Manual text/x-amigaguide
expect_type UPPER text/x-amigaguide
expect_type Named.guide text/x-amigaguide
expect_type notes text/plain

handler=$(xdg-mime query default text/x-amigaguide)
[ "$handler" = tessarine.desktop ] || fail "AmigaGuide files open with '$handler'"
echo "ok: AmigaGuide files open with $handler"
echo "PASS"
