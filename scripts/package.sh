#!/usr/bin/env bash
# Builds the release csx.dll (cmake --preset release, in build/release) and
# makes the two release zips with package/zips.sh, each with its SHA-256 sum
# beside it (.zip.sha256): build/csx-<version>-win32.zip, what is shipped, and
# build/csx-<version>-win32-debug.zip, the debug file and map of that csx.dll.
# Two runs on one commit give the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
# On Debian, install what is missing; on MSYS2 docs/building.md lists the packages.
[ "$(uname -o 2>/dev/null)" = Msys ] || bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
bash package/zips.sh "$PWD" build/release build
