#!/usr/bin/env bash
# Makes the three release zips with the package command, unpacks them and
# checks what a developer gets: exactly the expected files, as the package
# README lists them, the source zip holding the sources; checksums that hold; a csx.dll that imports only the runtime and
# Windows, exports the thirteen operations, carries no debug information or
# path of this machine and has the project's version resource; a debug file
# and map that belong to that csx.dll; every link of every page leading to a
# file and heading in the package, and no page naming a file of the sources
# the package does not hold, and no marker naming a program it lacks; a map
# that lists every function, the trampolines found by the page's rule; the
# runtime check's list equal to csx.dll's imports; the facts the docs state
# equal to the build's; and the demo program and every shipped recipe and
# example running on the packaged csx.dll, from the package.
#   package_test.sh OBJDUMP ADDR2LINE SOURCE BIN SCRATCH VERSION RUNTIME_NAMES [EMULATOR...]
# BIN is the test build's bin/: the stand-in XPPRT1.dll, the interpreter prg.exe,
# the cookbook's oracles csx_cookbook.exe and test_version.exe come from there;
# the demo program from SOURCE.
# RUNTIME_NAMES lists the runtime's names, one a line, as the build read them
# from runtime/xpprt1.def. EMULATOR runs Windows programs (Wine), if needed.
set -euo pipefail
objdump=$1 addr2line=$2 source=$3 bin=$4 scratch=$5 version=$6 names=$7
shift 7
emulator=("$@")
here=$(dirname "$0")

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
# The package command makes the zips in the test build's own tree.
tree=$(dirname "$bin")
zip=$tree/$name.zip debugzip=$tree/$name-debug.zip srczip=$tree/csx-$version-src.zip
rm -rf "$scratch" "$zip" "$debugzip" "$srczip"
mkdir -p "$scratch/unpacked" "$scratch/run"
CSX_BUILD=$tree bash "$source/scripts/package.sh" >"$scratch/package.log" 2>&1 ||
    { cat "$scratch/package.log"; echo "the package command failed" >&2; exit 1; }
for file in "$zip" "$debugzip" "$srczip"; do
    [ -f "$file" ] || { echo "the package command made no $file" >&2; exit 1; }
    (cd "$(dirname "$file")" && sha256sum --quiet -c "${file##*/}.sha256") || fail "the sum of ${file##*/}"
done
# Both unpacked into one place, as the package README says.
(cd "$scratch/unpacked" && cmake -E tar xf "$zip" && cmake -E tar xf "$debugzip")
package=$scratch/unpacked/$name
mkdir -p "$scratch/source"
(cd "$scratch/source" && cmake -E tar xf "$srczip")

files() { (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort); }
# The programs the pages cite, with the header they include; the structure
# layer, whole.
cited=$(cd "$source" && { ls cookbook/*.prg cookbook/*.ch docs/examples/*.prg; find layer -type f; })
expect "the files in the release and debug zips" "$( { printf '%s\n' \
    .debug/SHA256SUMS .debug/csx.dll.debug .debug/csx.map \
    CHANGELOG.md LICENSE README.md SHA256SUMS csx.ch csx.dll runtime-check.prg \
    docs/README.md docs/callbacks.md docs/cookbook.md docs/installing.md \
    docs/layer.md docs/reference.md docs/structures.md docs/threads.md docs/troubleshooting.md \
    scripts/declare.py scripts/declare.sh
    echo "$cited"; } | LC_ALL=C sort)" \
    "$(files "$package")"
# The source zip: what git tracks (and the tree holds), or without git all
# but the build tree, under one folder named after the release.
if [ "$(git -C "$source" rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$source" && pwd -P)" ]; then
    expect "the files in the source zip" \
        "$(cd "$source" && git ls-files | while IFS= read -r f; do [ ! -f "$f" ] || echo "$f"; done |
            LC_ALL=C sort)" \
        "$(files "$scratch/source/csx-$version-src")"
fi
expect "the folders of the source zip" "csx-$version-src" "$(ls "$scratch/source")"
# What the package README's tables name: each file, or each folder ending in /.
expect "the files and folders the package README lists" \
    "$( (files "$package" | sed 's#^\(docs/\|cookbook/\|layer/\|scripts/\).*#\1#'; echo) | LC_ALL=C sort -u |
        sed '/^$/d')" \
    "$(sed -n "s/^| \`\([^\`]*\)\` |.*/\1/p" "$package/README.md" | LC_ALL=C sort)"

# Checksums: every other file listed once, every sum right.
for sums in "$package" "$package/.debug"; do
    expect "the files ${sums#"$scratch/unpacked/"}/SHA256SUMS lists" \
        "$(cd "$sums" && find . -path ./.debug -prune -o -type f ! -name SHA256SUMS -print |
            sed 's|^\./||' | LC_ALL=C sort)" \
        "$(cd "$sums" && sed 's/^[0-9a-f]\{64\}  //' SHA256SUMS)"
    (cd "$sums" && sha256sum --quiet -c SHA256SUMS) || fail "a checksum in $sums does not hold"
done

dll=$package/csx.dll debug=$package/.debug/csx.dll.debug map=$package/.debug/csx.map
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

# The debug file is this csx.dll's: the link csx.dll holds names it and
# carries its CRC-32 (read from the gzip trailer, which holds the same CRC),
# and it and the map put CSINIT (ordinal 1) where csx.dll's export table does.
link=$("$objdump" -s -j .gnu_debuglink "$dll" | awk 'NR > 4' | cut -c11-45 | tr -d ' \n')
expect "the debug file csx.dll names" "csx.dll.debug" \
    "$(printf '%s' "${link%%00*}" | sed 's/../\\x&/g' | xargs -0 printf '%b')"
expect "the CRC-32 of the debug file, as csx.dll holds it" \
    "$(gzip -c "$debug" | tail -c 8 | head -c 4 | od -An -tx1 | tr -d ' \n')" "${link: -8}"
base=$(awk '$1 == "ImageBase" { print $2 }' <<<"$tables")
rva=$(awk '/^Export Address Table -- Ordinal Base/ { on = 1; next }
           on && /\+base\[ *1\] / { print $(NF - 2); exit }' <<<"$tables")
address=$(printf '0x%08x' $((0x$base + 0x$rva)))
expect "the function and file at CSINIT's address, by the debug file" \
    "$(printf '%s\n' CSINIT csinit.cpp)" \
    "$("$addr2line" -f -e "$debug" "$address" | sed '2s|.*/\([^/:]*\):.*|\1|')"
expect "the function at CSINIT's address, by the map" "CSINIT" \
    "$(awk -v at="$address" '$1 == at && NF == 2 { print $2 }' "$map")"

# The map lists every function with code: each function symbol of the debug
# file's .text, global or local to its file, at its address. And the page's
# rule (the last function that starts at or below an address) names each
# trampoline for an address halfway through it, where the next function begins.
# The constructor and destructor lists are data the linker puts into .text.
nm=${objdump%objdump}nm
functions=$("$nm" -n -C --defined-only "$debug" | awk '$2 ~ /^[tT]$/ && $3 !~ /^[.]/ && $3 !~ /^_+[CD]TOR_LIST__$/' |
    sed 's/^\([0-9a-f]*\) [tT] /0x\1 /')
listed=$(awk '/^\.text / { on = 1; next } on && /^[^ \t]/ { on = 0 }
              on && $1 ~ /^0x[0-9a-f]+$/ && $2 !~ /^0x/ && $0 !~ / = / { sub(/^[ \t]+/, ""); print }' "$map" |
    sed 's/^\(0x[0-9a-f]*\)  */\1 /')
expect "functions of the debug file that csx.map does not list" "" \
    "$(LC_ALL=C comm -23 <(LC_ALL=C sort -u <<<"$functions") <(LC_ALL=C sort -u <<<"$listed"))"
lookup() { awk -v address="$1" -f "$source/package/map-function.awk" "$map" | sed 's/^0x[0-9a-f]*  *//'; }
expected_trampolines="CallbackLong4@16 CallbackShort3@12$(for n in 1 2 3 4 5 6 7 8 9 10; do
    printf ' CallbackUlong%d@%d' "$n" $((4 * n)); done)"
for trampoline in $expected_trampolines; do
    start=$(awk -v name="$trampoline" '$2 == name { print $1 }' <<<"$functions")
    end=$(awk -v at="$start" 'seen && $1 != at { print $1; exit } $1 == at { seen = 1 }' <<<"$functions")
    if [ -z "$start" ] || [ -z "$end" ]; then
        fail "no trampoline $trampoline in the debug file"
        continue
    fi
    inside=$(printf '0x%08x' $(((start + end) / 2)))
    expect "the function csx.map gives for $inside, inside $trampoline" "$trampoline" "$(lookup "$inside")"
done
expect "the trampolines the debug file holds" "$(tr ' ' '\n' <<<"$expected_trampolines" | LC_ALL=C sort)" \
    "$(awk '$2 ~ /^Callback/ { print $2 }' <<<"$functions" | LC_ALL=C sort)"

# The runtime check asks for exactly the functions csx.dll imports.
expect "the functions runtime-check.prg looks for" "$imported" \
    "$(grep -o '"__[A-Za-z]*"' "$package/runtime-check.prg" | tr -d '"' | LC_ALL=C sort)"

# Nothing of this machine: no path of the source or build tree in any file,
# matched as a whole path ("/csx" is not in "bin/csx.dll").
whole_path() { # PATH FILE-OR-FOLDER...: the files that hold PATH as a whole path
    local pattern
    pattern=$(printf '%s' "$1" | sed 's/[][\.*^$+?(){}|]/\\&/g')
    grep -ralE "(^|[^[:alnum:]._/-])$pattern([^[:alnum:]._-]|$)" "${@:2}" || true
}
expect "the whole-path match itself" "$(printf '%s\n' /dev/fd/3)" \
    "$(whole_path /csx /dev/fd/3 /dev/fd/4 3<<<"at /csx/docs/x" 4<<<"bin/csx.dll /csx.ch /csxy")"
for path in "$source" "$bin"; do
    expect "files that hold the path $path" "" "$(whole_path "$path" "$package")"
done

# Links: every relative link of every page leads to a file in the package,
# and to a heading of it when it names one (GitHub's anchors).
anchors() { # PAGE: the anchor of each of its headings
    awk '/^```/ { code = !code } !code && /^#+ / {
             sub(/^#+ /, ""); s = tolower($0); gsub(/[^a-z0-9 _-]/, "", s); gsub(/ /, "-", s)
             n = seen[s]++; print (n ? s "-" n : s) }' "$1"
}
while IFS= read -r page; do
    while IFS= read -r target; do
        file=${target%%#*} anchor=
        [ "$file" = "$target" ] || anchor=${target#*#}
        resolved=$(realpath -m "$(dirname "$page")/${file:-${page##*/}}")
        if [ "${resolved#"$package"/}" = "$resolved" ] || [ ! -e "$resolved" ]; then
            fail "${page#"$package"/} links to $target, which is not in the package"
        elif [ -n "$anchor" ] && ! anchors "$resolved" | grep -qxF "$anchor"; then
            fail "${page#"$package"/} links to $target, a heading ${resolved#"$package"/} does not have"
        fi
    done < <(grep -o '\]([^)]*)' "$page" | sed 's/^](\(.*\))$/\1/; s/ .*//' | grep -vE '^[a-z]+:' || true)
done < <(find "$package" -name '*.md')

# A page may name a file of the sources only when the package holds it: a
# folder of the source tree followed by a path, or a file of its top level.
entries() { find "$source" -mindepth 1 -maxdepth 1 ! -name .git -type "$1" -printf '%f\n' |
    sed 's/[.]/\\./g' | paste -sd'|' -; }
named="(^|[^[:alnum:]_./-])(($(entries d))/[[:alnum:]_./*-]*|($(entries f))([^[:alnum:]_.-]|$))"
# Not looked at: HTML comments (the docs' markers, for the maintainers) and
# blocks of output (fenced with no language), which show what a tool prints.
prose() { # PAGE: its lines as "LINE:TEXT", those not looked at left empty
    awk '/^```/ { if (!fenced) output = ($0 == "```"); fenced = !fenced; print NR ":"; next }
         (fenced && output) || /^<!--/ { print NR ":"; next }
         { print NR ":" $0 }' "$1"
}
while IFS= read -r page; do
    while IFS=: read -r line text; do
        while IFS= read -r token; do
            [[ $token =~ ^[^[:alnum:]_./-] ]] && token=${token:1}
            [[ $token =~ [^[:alnum:]_./*-]$ ]] && token=${token%?}
            [ -e "$package/${token%/}" ] ||
                fail "${page#"$package"/}:$line names $token, which the package does not hold"
        done < <(grep -oE "$named" <<<"$text" || true)
    done < <(prose "$page")
done < <(find "$package" -name '*.md')

# A program a page quotes is in the package, where its marker says.
while IFS=: read -r page line marker; do
    program=${marker#<!-- program: }
    program=${program%% *}
    [ -f "$package/$program" ] ||
        fail "${page#"$package"/}:$line quotes $program, which the package does not hold"
done < <(find "$package" -name '*.md' -exec grep -Hn '^<!-- program: ' {} + || true)

# The facts the docs state (imports, sizes, the crash example) are the build's.
bash "$here/../../package/facts.sh" check "$tree/release" "$source"/docs/*.md || fail "the facts in docs/"

# The version the project declares, everywhere it is shown.
expect "the newest release in CHANGELOG.md" "$version" \
    "$(sed -n 's/^## \[\([0-9][0-9.]*\)\].*/\1/p' "$package/CHANGELOG.md" | head -n 1)"
expect "the package README's title" "# csx $version for 32-bit Xbase++ on Windows" \
    "$(head -n 1 "$package/README.md")"

# The packaged csx.dll beside the stand-in runtime, as the demo's folder.
cp "$dll" "$bin/XPPRT1.dll" "$bin/prg.exe" "$bin/test_version.exe" "$scratch/run/"
(cd "$scratch/run" && ${emulator[@]+"${emulator[@]}"} test_version.exe >version.log 2>&1) ||
    { cat "$scratch/run/version.log"; fail "the packaged csx.dll's version resource"; }
(cd "$scratch/run" && ${emulator[@]+"${emulator[@]}"} prg.exe "$source/demo/demo.prg" >demo.log 2>&1) ||
    { cat "$scratch/run/demo.log"; fail "the demo on the packaged csx.dll"; }
# Every recipe and example the pages quote, run from the package, each held
# against its oracle; and the runtime check, on the stand-in.
cp "$bin/csx_cookbook.exe" "$scratch/run/"
(cd "$scratch/run" && ${emulator[@]+"${emulator[@]}"} csx_cookbook.exe --root "$package" \
    --interpreter prg.exe --quoted >cookbook.log 2>&1) ||
    { cat "$scratch/run/cookbook.log"; fail "the recipes and examples of the package"; }
(cd "$scratch/run" && ${emulator[@]+"${emulator[@]}"} prg.exe "$package/runtime-check.prg" >check.log 2>&1) ||
    { cat "$scratch/run/check.log"; fail "the runtime check of the package"; }
expect "what the runtime check says of the stand-in" \
    "XPPRT1.dll exports all $(wc -l <<<"$imported") functions csx.dll $version imports: Windows can load csx.dll" \
    "$(tail -n 1 "$scratch/run/check.log")"

if [ "$failures" != 0 ]; then
    echo "$failures package checks failed; the package is unpacked in $scratch" >&2
    exit 1
fi
echo "$zip: $(wc -c <"$zip") bytes, csx.dll $(wc -c <"$dll") bytes; $debugzip: $(wc -c <"$debugzip") bytes; $srczip: $(wc -c <"$srczip") bytes; every check passed"
rm -rf "$scratch"
