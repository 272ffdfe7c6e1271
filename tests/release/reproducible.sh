#!/usr/bin/env bash
# Two release builds of the same sources, from different source and build
# paths, must give the same csx.dll, debug file and map, and the same three
# zips, byte for byte. The second builds the source zip the first made,
# unpacked elsewhere: so the DLL is rebuilt from the download alone. Both are
# packaged with the entry time the source tree's commit gives (the unpacked
# sources have no git history of their own).
#   reproducible.sh CMAKE SOURCE SCRATCH
set -euo pipefail
cmake=$1 source=$2 scratch=$3

rm -rf "$scratch"
mkdir -p "$scratch/copy"
SOURCE_DATE_EPOCH=$(bash "$source/package/zips.sh" --epoch "$source")
export SOURCE_DATE_EPOCH

build() { # SOURCE BUILD
    mkdir -p "$2"
    { "$cmake" -S "$1" -B "$2" --preset release && "$cmake" --build "$2" --parallel 4 &&
        bash "$1/package/zips.sh" "$1" "$2" "$2/zips"; } >"$2.log" 2>&1 ||
        { cat "$2.log"; echo "release build in $2 failed" >&2; exit 1; }
}
one=$scratch/one two=$scratch/two/at/another/depth
build "$source" "$one"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$one/CMakeCache.txt")
# The second build compiles the first one's source zip, at another path.
(cd "$scratch/copy" && "$cmake" -E tar xf "$one/zips/csx-$version-src.zip")
build "$scratch/copy/csx-$version-src" "$two"

status=0
for file in bin/csx.dll bin/.debug/csx.dll.debug bin/.debug/csx.map \
    "zips/csx-$version-win32.zip" "zips/csx-$version-win32-debug.zip" "zips/csx-$version-src.zip"; do
    if cmp "$one/$file" "$two/$file"; then
        echo "same bytes: $file, $(wc -c <"$one/$file") bytes"
    else
        echo "two builds differ: $file" >&2
        status=1
    fi
done
[ "$status" = 0 ] && rm -rf "$scratch"
exit "$status"
