#!/usr/bin/env bash
# Installs what building, testing and packaging csx needs on Debian 12, when
# any of it is missing: the MinGW-w64 i686 toolchain, Wine with its 32-bit
# part, CMake with make (only a Recommends of Debian's cmake), GoogleTest,
# the JSON header the benchmark writes with, zip for the release zips,
# libclang's Python bindings for scripts/declare.sh (the structure layer's
# declarations and their test), and for the tests' checks of the scripts and
# of the C++ formatting, shellcheck and clang-format.
#   bash scripts/setup.sh [python3] [debootstrap] [gcovr]
#     python3      also Python with matplotlib, for the benchmark's plot
#     debootstrap  also debootstrap, for scripts/fresh-machine.sh
#     gcovr        also gcovr, for scripts/coverage.sh
set -euo pipefail

packages=(g++-mingw-w64-i686 wine wine32:i386 cmake make googletest nlohmann-json3-dev zip python3-clang
    shellcheck clang-format)
for extra in "$@"; do
    case $extra in
    python3) packages+=(python3 python3-matplotlib) ;;
    debootstrap) packages+=(debootstrap) ;;
    gcovr) packages+=(gcovr) ;;
    *) echo "usage: bash scripts/setup.sh [python3] [debootstrap] [gcovr]" >&2; exit 2 ;;
    esac
done

# A package counts only when dpkg has it installed: a command of the same name
# from elsewhere does not stand in for it.
missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$package")
done
[ ${#missing[@]} -gt 0 ] || exit 0

install="dpkg --add-architecture i386 && apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
    echo "csx needs packages that are not installed. Run:" >&2
    echo "  sudo sh -c '$install'" >&2
    exit 1
fi
echo "Installing ${missing[*]} ..."
sh -c "$install" >/dev/null
