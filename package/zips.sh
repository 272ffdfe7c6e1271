#!/usr/bin/env bash
# Makes the three release zips of a configured and built release tree, each
# with its SHA-256 sum beside it (.zip.sha256):
#   OUT/csx-<version>-win32.zip        csx.dll, csx.ch, the user docs, ...
#   OUT/csx-<version>-win32-debug.zip  .debug/csx.dll.debug and .debug/csx.map
#   OUT/csx-<version>-src.zip          the sources the DLL was built from: the
#                                      files git tracks, as the tree holds them
#                                      (at a release commit, that commit); in a
#                                      tree without git (an unpacked source
#                                      zip), its files but the build tree
# The same commit gives the same bytes: every entry has the time of the
# release's commit (SOURCE_DATE_EPOCH when set; else the commit date of the
# source tree's HEAD; without git, midnight UTC of the newest release's date in
# CHANGELOG.md), mode 0644, no owner or extra fields, and the entries come in
# byte order of their paths.
#   zips.sh SOURCE BUILD OUT
#   zips.sh --epoch SOURCE     prints the entry time the zips of SOURCE get
set -euo pipefail

# Whether SOURCE is a git checkout of its own (not a folder inside another one).
checkout() {
    [ "$(git -C "$source" rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$source" && pwd -P)" ]
}

# The entry time, in seconds since 1970.
release_epoch() {
    local day
    if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
        echo "$SOURCE_DATE_EPOCH"
    elif checkout; then
        git -C "$source" log -1 --format=%ct HEAD
    else
        day=$(sed -n 's/^## \[[0-9][0-9.]*\] - \([0-9-]*\)$/\1/p' "$source/CHANGELOG.md" | head -n 1)
        [ -n "$day" ] || { echo "no release date in $source/CHANGELOG.md" >&2; return 1; }
        date -u -d "$day" +%s
    fi
}

# zip_tree STAGE TOP ZIP: the tree STAGE/TOP as ZIP, entries named TOP/...
zip_tree() {
    local stage=$1 top=$2 zip=$3
    find "$stage/$top" -type d -exec chmod 0755 {} + -o -type f -exec chmod 0644 {} +
    find "$stage/$top" -exec touch -h -d "@$epoch" {} +
    rm -f "$zip"
    # -X: no owner, no extended times; -D: no folder entries; times in UTC.
    (cd "$stage" && find "$top" -type f | LC_ALL=C sort | TZ=UTC zip -X -D -q -9 "$zip" -@)
    (cd "$(dirname "$zip")" && sha256sum "${zip##*/}" >"${zip##*/}.sha256")
}

if [ "$1" = --epoch ]; then
    source=$2
    release_epoch
    exit
fi
source=$1 build=$2 out=$3
command -v zip >/dev/null || { echo "zip is not installed (Debian: apt-get install zip; MSYS2: pacman -S zip)" >&2; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "$build is not a configured csx build" >&2; exit 1; }
epoch=$(release_epoch)
name=csx-$version-win32
mkdir -p "$out"
out=$(cd "$out" && pwd)
stage=$build/zip-stage
rm -rf "$stage"
for component in release debug; do
    cmake --install "$build" --component "$component" --prefix "$stage/$component/$name" >/dev/null
done
zip_tree "$stage/release" "$name" "$out/$name.zip"
zip_tree "$stage/debug" "$name" "$out/$name-debug.zip"
src=csx-$version-src
mkdir -p "$stage/source/$src"
if checkout; then
    # Tracked files that the tree still holds (one deleted but not yet committed is not).
    (cd "$source" && git ls-files -z | while IFS= read -r -d '' file; do
        [ -f "$file" ] && printf '%s\0' "$file"; done | tar --null -T - -cf -)
else
    (cd "$source" && tar --exclude=./.git --exclude=./build \
        --exclude="./$(realpath -m --relative-to=. "$build")" -cf - .)
fi | tar -C "$stage/source/$src" -xf -
zip_tree "$stage/source" "$src" "$out/$src.zip"
rm -rf "$stage"
echo "Made $out/$name.zip, $out/$name-debug.zip and $out/$src.zip, entries dated $(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S UTC')"
