#!/usr/bin/env bash
# Builds the release csx.dll (cmake --preset release, in build/release) and
# makes the package build/csx-<version>-win32.zip with CPack, beside it its
# SHA-256 sum (.zip.sha256). The debug information of that csx.dll stays in
# build/release/bin/.debug/csx.dll.debug and is not packaged.
set -euo pipefail
cd "$(dirname "$0")/.."
# On Debian, install what is missing; on MSYS2 docs/building.md lists the packages.
[ "$(uname -o 2>/dev/null)" = Msys ] || bash scripts/setup.sh
cmake --workflow --preset release
