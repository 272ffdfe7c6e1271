#!/usr/bin/env bash
# Two release builds of the same sources, from different source and build
# paths, must give the same csx.dll, debug file and map, and the same two
# zips, byte for byte. Both are packaged with the entry time the source tree's
# commit gives (the copy has no git history of its own).
#   reproducible.sh CMAKE SOURCE SCRATCH
set -euo pipefail
cmake=$1 source=$2 scratch=$3

rm -rf "$scratch"
mkdir -p "$scratch/copy"
# The second build compiles a copy of the sources at another path.
tar -C "$source" --exclude=./build --exclude=./.git -cf - . | tar -C "$scratch/copy" -xf -
SOURCE_DATE_EPOCH=$(bash "$source/package/zips.sh" --epoch "$source")
export SOURCE_DATE_EPOCH

build() { # SOURCE BUILD
    mkdir -p "$2"
    { "$cmake" -S "$1" -B "$2" --preset release && "$cmake" --build "$2" --parallel &&
        bash "$1/package/zips.sh" "$1" "$2" "$2/zips"; } >"$2.log" 2>&1 ||
        { cat "$2.log"; echo "release build in $2 failed" >&2; exit 1; }
}
one=$scratch/one two=$scratch/two/at/another/depth
build "$source" "$one"
build "$scratch/copy" "$two"

status=0
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$one/CMakeCache.txt")
for file in bin/csx.dll bin/.debug/csx.dll.debug bin/.debug/csx.map \
    "zips/csx-$version-win32.zip" "zips/csx-$version-win32-debug.zip"; do
    if cmp "$one/$file" "$two/$file"; then
        echo "same bytes: $file, $(wc -c <"$one/$file") bytes"
    else
        echo "two builds differ: $file" >&2
        status=1
    fi
done
[ "$status" = 0 ] && rm -rf "$scratch"
exit "$status"
