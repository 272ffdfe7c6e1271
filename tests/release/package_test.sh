#!/usr/bin/env bash
# Makes the release package with the package command, unpacks it and checks
# what a developer gets: exactly the expected files, checksums that hold, a
# csx.dll that imports only the runtime and Windows, exports the thirteen
# operations, carries no debug information or build path and has the project's
# version resource, and the demo running on it.
#   package_test.sh OBJDUMP SOURCE BIN SCRATCH VERSION RUNTIME_NAMES [EMULATOR...]
# BIN is the test build's bin/: the stand-in XPPRT1.dll, csx_demo.exe and
# test_version.exe come from there. RUNTIME_NAMES lists the runtime's names,
# one a line, as the build read them from runtime/xpprt1.def. EMULATOR runs
# Windows programs (Wine), if needed.
set -euo pipefail
objdump=$1 source=$2 bin=$3 scratch=$4 version=$5 names=$6
shift 6
emulator=("$@")

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}
# expect WHAT EXPECTED GOT: one check, the two texts shown when they differ.
expect() {
    if [ "$2" != "$3" ]; then
        fail "$1"
        diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") | sed 's/^/    /' >&2 || true
    fi
}

name=csx-$version-win32
zip=$source/build/$name.zip
rm -rf "$scratch" "$zip"
mkdir -p "$scratch/unpacked" "$scratch/run"
bash "$source/scripts/package.sh" >"$scratch/package.log" 2>&1 ||
    { cat "$scratch/package.log"; echo "the package command failed" >&2; exit 1; }
[ -f "$zip" ] || { echo "the package command made no $zip" >&2; exit 1; }
(cd "$scratch/unpacked" && cmake -E tar xf "$zip")
package=$scratch/unpacked/$name

expect "the files in the package" "$(printf '%s\n' \
    "$name/CHANGELOG.md" "$name/LICENSE" "$name/README.md" "$name/SHA256SUMS" \
    "$name/csx.ch" "$name/csx.dll" \
    "$name/docs/README.md" "$name/docs/callbacks.md" "$name/docs/cookbook.md" "$name/docs/installing.md" \
    "$name/docs/reference.md" "$name/docs/structures.md" "$name/docs/threads.md")" \
    "$(cd "$scratch/unpacked" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)"

# Checksums: every other file listed once, every sum right.
expect "the files SHA256SUMS lists" \
    "$(cd "$package" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort)" \
    "$(cd "$package" && sed 's/^[0-9a-f]\{64\}  //' SHA256SUMS)"
(cd "$package" && sha256sum --quiet -c SHA256SUMS) || fail "a checksum does not hold"

dll=$package/csx.dll
tables=$("$objdump" -p "$dll")
expect "the DLLs csx.dll imports" "$(printf '%s\n' KERNEL32.dll XPPRT1.dll msvcrt.dll)" \
    "$(sed -n 's/^\tDLL Name: //p' <<<"$tables" | LC_ALL=C sort)"
# From the runtime, only what its interface definition lists.
runtime=$(LC_ALL=C sort "$names")
imported=$(awk '/^\tDLL Name:/ { inside = ($3 == "XPPRT1.dll") }
                inside && NF == 3 && $3 ~ /^__/ { print $3 }' <<<"$tables" | LC_ALL=C sort)
expect "runtime functions csx.dll imports that the interface does not list" "" \
    "$(LC_ALL=C comm -13 <(echo "$runtime") <(echo "$imported"))"
[ -n "$imported" ] || fail "csx.dll imports nothing from XPPRT1.dll"
# Exports: the names and ordinals of frame/csx.def, nothing else.
expect "the names and ordinals csx.dll exports" \
    "$(sed -n 's/^\([A-Z]*\) @\([0-9]*\).*/\1 \2/p' "$source/frame/csx.def" | LC_ALL=C sort)" \
    "$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^\t\[ *\([0-9]*\)\] \(.*\)/\2 \1/p' <<<"$tables" |
        awk '{ print $1, $2 + 1 }' | LC_ALL=C sort)"

expect "debug sections in csx.dll" "" "$("$objdump" -h "$dll" | awk '$2 ~ /^\.debug/ { print $2 }')"
# Nothing of this machine: no path of the source or build tree in any file.
for path in "$source" "$bin"; do
    expect "files that hold the path $path" "" "$(grep -rlF "$path" "$package" || true)"
done

# The version the project declares, everywhere it is shown.
expect "the newest release in CHANGELOG.md" "$version" \
    "$(sed -n 's/^## \[\([0-9][0-9.]*\)\].*/\1/p' "$package/CHANGELOG.md" | head -n 1)"
expect "the package README's title" "# csx $version for 32-bit Xbase++ on Windows" \
    "$(head -n 1 "$package/README.md")"
# The runtime functions docs/installing.md lists are the interface's.
# shellcheck disable=SC2016 # the backquotes are Markdown's
expect "the runtime functions docs/installing.md lists" "$runtime" \
    "$(sed -n '/^<!-- runtime functions -->/,/^<!-- end -->/s/^- `\(__[A-Za-z]*\)`.*/\1/p' \
        "$package/docs/installing.md" | LC_ALL=C sort)"

# The packaged csx.dll beside the stand-in runtime, as the demo's folder.
cp "$dll" "$bin/XPPRT1.dll" "$bin/csx_demo.exe" "$bin/test_version.exe" "$scratch/run/"
(cd "$scratch/run" && ${emulator[@]+"${emulator[@]}"} test_version.exe >version.log 2>&1) ||
    { cat "$scratch/run/version.log"; fail "the packaged csx.dll's version resource"; }
(cd "$scratch/run" && ${emulator[@]+"${emulator[@]}"} csx_demo.exe >demo.log 2>&1) ||
    { cat "$scratch/run/demo.log"; fail "the demo on the packaged csx.dll"; }

if [ "$failures" != 0 ]; then
    echo "$failures package checks failed; the package is unpacked in $scratch" >&2
    exit 1
fi
echo "$zip: $(wc -c <"$zip") bytes, csx.dll $(wc -c <"$dll") bytes; every check passed"
rm -rf "$scratch"
