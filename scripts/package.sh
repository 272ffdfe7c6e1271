#!/usr/bin/env bash
# Builds the release csx.dll (cmake --preset release, in build/release) and
# makes the three release zips with package/zips.sh, each with its SHA-256 sum
# beside it (.zip.sha256): build/csx-<version>-win32.zip, what is shipped,
# build/csx-<version>-win32-debug.zip, the debug file and map of that csx.dll,
# and build/csx-<version>-src.zip, the sources it was built from.
# With CSX_BUILD set, its folder stands for build/ (scripts/tree.sh).
# Two runs on one commit give the same bytes.
#   bash scripts/package.sh [--facts]
#     --facts  also writes the release's facts (imports, sizes, the crash
#              example) into the docs pages that state them (package/facts.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
# On Debian, install what is missing; on MSYS2 docs/building.md lists the packages.
[ "$(uname -o 2>/dev/null)" = Msys ] || bash scripts/setup.sh
# shellcheck source=scripts/tree.sh
source scripts/tree.sh
cmake --preset release -B "$build/release" >/dev/null
cmake --build "$build/release" --parallel 8
if [ "${1:-}" = --facts ]; then
    bash package/facts.sh write "$build/release" docs/*.md
fi
bash package/zips.sh "$PWD" "$build/release" "$build"
