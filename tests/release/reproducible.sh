#!/usr/bin/env bash
# Two release builds of the same sources, from different source and build
# paths, must give the same csx.dll and the same debug file, byte for byte.
#   reproducible.sh CMAKE SOURCE SCRATCH
set -euo pipefail
cmake=$1 source=$2 scratch=$3

rm -rf "$scratch"
mkdir -p "$scratch/copy"
# The second build compiles a copy of the sources at another path.
tar -C "$source" --exclude=./build --exclude=./.git -cf - . | tar -C "$scratch/copy" -xf -

build() { # SOURCE BUILD
    mkdir -p "$2"
    if ! { "$cmake" -S "$1" -B "$2" --preset release >"$2.log" 2>&1 &&
        "$cmake" --build "$2" --parallel >>"$2.log" 2>&1; }; then
        cat "$2.log"
        echo "release build in $2 failed" >&2
        exit 1
    fi
}
build "$source" "$scratch/one"
build "$scratch/copy" "$scratch/two/at/another/depth"

status=0
for file in bin/csx.dll bin/.debug/csx.dll.debug; do
    if cmp "$scratch/one/$file" "$scratch/two/at/another/depth/$file"; then
        echo "same bytes: $file, $(wc -c <"$scratch/one/$file") bytes"
    else
        echo "two builds differ: $file" >&2
        status=1
    fi
done
[ "$status" = 0 ] && rm -rf "$scratch"
exit "$status"
