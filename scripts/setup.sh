#!/usr/bin/env bash
# Installs what building and running csx needs on Debian 12, when it is missing:
# the MinGW-w64 i686 toolchain, Wine with its 32-bit part, CMake and GoogleTest.
#   bash scripts/setup.sh [python3]   # python3 too, for the benchmark's plot
set -euo pipefail

packages=(g++-mingw-w64-i686 wine wine32:i386 cmake googletest)
python=0
if [ "${1:-}" = python3 ]; then
    python=1
    packages+=(python3)
fi

missing() {
    [ "$python" = 0 ] || command -v python3 >/dev/null || return 0
    command -v i686-w64-mingw32-g++-posix >/dev/null || return 0
    command -v i686-w64-mingw32-dlltool >/dev/null || return 0
    command -v wine >/dev/null || return 0
    command -v cmake >/dev/null || return 0
    [ -f /usr/src/googletest/CMakeLists.txt ] || return 0
    dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q 'install ok installed' || return 0
    return 1
}

missing || exit 0

install="dpkg --add-architecture i386 && apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${packages[*]}"
if [ "$(id -u)" -ne 0 ]; then
    echo "csx needs packages that are not installed. Run:" >&2
    echo "  sudo sh -c '$install'" >&2
    exit 1
fi
echo "Installing ${packages[*]} ..."
sh -c "$install" >/dev/null
