#!/usr/bin/env bash
# The facts the docs state about the release, taken from a built release tree:
# between "<!-- facts: NAME -->" and "<!-- end -->" a page holds what NAME
# below prints, and nothing typed by hand.
#   facts.sh check RELEASE_BUILD PAGE...  fails, with the difference, for a page
#                                         whose facts are not the build's
#   facts.sh write RELEASE_BUILD PAGE...  writes the build's facts into the pages
#                                         (bash scripts/package.sh --facts)
set -euo pipefail
mode=$1 build=$2
shift 2

cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
objdump=$(cached CMAKE_OBJDUMP) addr2line=$(cached CMAKE_ADDR2LINE) version=$(cached CMAKE_PROJECT_VERSION)
dll=$build/bin/csx.dll debug=$build/bin/.debug/csx.dll.debug map=$build/bin/.debug/csx.map
for file in "$dll" "$debug" "$map"; do
    [ -f "$file" ] || { echo "no $file: build the release first (bash scripts/package.sh)" >&2; exit 1; }
done
tables=$("$objdump" -p "$dll")

# A file's size in bytes, with thousands separated by commas.
bytes() { wc -c <"$1" | sed ':a; s/\([0-9]\)\([0-9]\{3\}\)\($\|,\)/\1,\2\3/; ta'; }

# The runtime functions csx.dll imports, as the import table lists them.
fact_runtime_imports() {
    awk '/^\tDLL Name:/ { inside = ($3 == "XPPRT1.dll") }
         inside && NF == 3 && $3 ~ /^__/ { print $3 }' <<<"$tables" | LC_ALL=C sort | sed 's/.*/- "&"/; s/"/`/g'
}

fact_system_imports() {
    local others
    others=$(sed -n 's/^\tDLL Name: //p' <<<"$tables" | grep -vx XPPRT1.dll | LC_ALL=C sort |
        sed 's/.*/"&"/; s/"/`/g' | paste -sd, - | sed 's/,\([^,]*\)$/ and \1/; s/,/, /g')
    echo "Besides \`XPPRT1.dll\`, csx.dll $version imports only $others,"
    echo "which every Windows has."
}

fact_sizes() {
    echo "For $version the release csx.dll is $(bytes "$dll") bytes; its debug file"
    echo "\`csx.dll.debug\` is $(bytes "$debug") bytes and its map \`csx.map\` $(bytes "$map") bytes."
}

# A crash address turned into a function and line, for an address inside
# CSINIT (ordinal 1): the image base and the offset Windows reports.
fact_crash_example() {
    local base rva offset address
    base=$(awk '$1 == "ImageBase" { print $2 }' <<<"$tables")
    rva=$(awk '/^Export Address Table -- Ordinal Base/ { on = 1; next }
               on && /\+base\[ *1\] / { print $(NF - 2); exit }' <<<"$tables")
    offset=$(printf '%08x' $((0x$rva + 0x20)))
    address=$(printf '%08x' $((0x$base + 0x$offset)))
    echo "csx.dll $version has the image base 0x$base. Say Windows reports the fault"
    echo "offset 0x$offset in csx.dll: the address is 0x$base + 0x$offset = 0x$address."
    echo
    echo '```sh'
    echo "i686-w64-mingw32-addr2line -f -C -i -e .debug/csx.dll.debug 0x$address"
    echo '```'
    echo
    echo '```'
    "$addr2line" -f -C -i -e "$debug" "0x$address"
    echo '```'
    echo
    echo "In \`.debug/csx.map\`, the last function that starts at or below the address:"
    echo
    echo '```'
    awk -v address="0x$address" -f "$(dirname "$0")/map-function.awk" "$map"
    echo '```'
}

# The page with every facts block filled from the build, on standard output.
filled() {
    awk -v facts="$facts" '
        /^<!-- facts: [a-z-]+ -->$/ {
            print; name = $3; file = facts "/" name
            if ((getline line < file) <= 0) { print "unknown facts block " name > "/dev/stderr"; exit 2 }
            do print line; while ((getline line < file) > 0)
            close(file); skipping = 1; next
        }
        skipping && /^<!-- end -->$/ { skipping = 0 }
        !skipping' "$1"
}

facts=$(mktemp -d)
trap 'rm -rf "$facts"' EXIT
fact_runtime_imports >"$facts/runtime-imports"
fact_system_imports >"$facts/system-imports"
fact_sizes >"$facts/sizes"
fact_crash_example >"$facts/crash-example"

status=0
# Each fact is stated somewhere, so a block cannot go missing unseen.
for fact in "$facts"/*; do
    [ "$mode" = check ] || break
    grep -qxF "<!-- facts: ${fact##*/} -->" "$@" ||
        { echo "FAILED: no page holds the facts block ${fact##*/}" >&2; status=1; }
done
for page in "$@"; do
    filled "$page" >"$facts/page"
    if [ "$mode" = write ]; then
        cmp -s "$facts/page" "$page" || { cp "$facts/page" "$page"; echo "facts written into $page"; }
    elif ! diff -u "$page" "$facts/page" >"$facts/diff"; then
        echo "FAILED: $page states other facts than the release build; bash scripts/package.sh --facts writes them:" >&2
        sed 's/^/    /' "$facts/diff" >&2
        status=1
    fi
done
exit "$status"
