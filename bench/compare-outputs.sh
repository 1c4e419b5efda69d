#!/usr/bin/env bash
# Proves that a change to the converter leaves every output byte as it was. Converts every file of
# the corpus (with and without --remove-bad-chars, warnings printed) and every guide of GUIDES
# (converted with --warnings --export and one search) with CONVERTER into OUT, then, given
# --reference REF, compares OUT with REF byte for byte.
#
#   bench/compare-outputs.sh CONVERTER OUT GUIDES [--reference REF]
#
# Typical use: build the unchanged converter once, copy its bin folder aside, record the
# reference with it, then after each change run the new converter against that reference:
#   bench/compare-outputs.sh /tmp/old-bin/tessarine-convert /tmp/ref /tmp/bench-guides
#   bench/compare-outputs.sh build/bench/bin/tessarine-convert /tmp/new /tmp/bench-guides --reference /tmp/ref
# GUIDES is a folder of generated guides (tessarine-bench --generate-only --work GUIDES writes
# them). The corpus is the one the corpus test uses (../shared/corpus next to the repository), or
# TESSARINE_CORPUS_DIR. Nothing is written inside the repository.
set -euo pipefail

if [ $# -ne 3 ] && [ $# -ne 5 ]; then
    sed -n '2,9p' "$0" >&2
    exit 2
fi
converter=$(realpath -- "$1")
out=$(realpath -m -- "$2")
guides=$(realpath -- "$3")
reference=""
if [ $# -eq 5 ]; then
    [ "$4" = "--reference" ] || { echo "unknown option $4" >&2; exit 2; }
    reference=$(realpath -- "$5")
fi
repository=$(cd "$(dirname "$0")/.." && pwd)
corpus=${TESSARINE_CORPUS_DIR:-$repository/../shared/corpus}
corpus=$(realpath -- "$corpus")

rm -rf -- "$out"
mkdir -p -- "$out"

# Pages and the search page hold absolute paths, so every run converts into the same scratch
# folder and its results are then moved to OUT. (Two comparisons at once would collide there.)
scratch=${TMPDIR:-/tmp}/tessarine-compare-outputs
# One converter run: its pages, its stdout and stderr, and its exit status, all under OUT/NAME.
run() {
    local name=$1
    shift
    rm -rf -- "$scratch"
    mkdir -p -- "$scratch" "$(dirname -- "$out/$name")"
    local status=0
    (cd "$scratch" && "$converter" -o "$scratch" "$@" >"$scratch/stdout.txt" 2>"$scratch/stderr.txt") \
        || status=$?
    echo "$status" >"$scratch/status.txt"
    # The results page tells how long the search took; a PageSet's note names the converter's
    # build and the time the guide was copied here, which differ for every two converters.
    find "$scratch" -maxdepth 1 -name '*_search.html' -exec sed -i 's/ hits in [0-9]*ms/ hits in Nms/' {} +
    find "$scratch" -name .tessarine-pageset -exec sed -i -e 's/^converter=.*/converter=N/' \
        -e 's/^modified=.*/modified=N/' {} +
    mv -- "$scratch" "$out/$name"
}

# Unpacking writes the unpacked guide next to the packed one, so the corpus is converted from a
# copy and stays as it is.
corpusCopy=${TMPDIR:-/tmp}/tessarine-compare-corpus
rm -rf -- "$corpusCopy"
mkdir -p -- "$corpusCopy"
cp -r -- "$corpus"/. "$corpusCopy"/
chmod -R u+w -- "$corpusCopy"

while IFS= read -r -d '' file; do
    relative=${file#"$corpusCopy"/}
    run "corpus/$relative" --warnings "$file"
    run "corpus-bad-chars/$relative" --warnings --remove-bad-chars "$file"
done < <(find "$corpusCopy" -type f ! -name README.md ! -name MANIFEST.tsv -print0 | sort -z)

for guide in "$guides"/*.guide; do
    [ -e "$guide" ] || continue
    name=$(basename -- "$guide")
    run "bench/$name" --warnings --export --search copper "$guide"
    run "bench-exact/$name" --search Amiga --exact "$guide"
done
rm -rf -- "$corpusCopy"

if [ -n "$reference" ]; then
    if diff -r -- "$reference" "$out" >"$out.diff"; then
        echo "identical: $out and $reference"
        rm -f -- "$out.diff"
    else
        echo "DIFFERENT: see $out.diff" >&2
        exit 1
    fi
fi
