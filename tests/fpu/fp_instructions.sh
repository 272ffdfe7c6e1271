#!/bin/sh
# Fails when a floating-point instruction stands in the library's own code
# outside the guarded conversion (values/truncate.cpp) and the few places
# listed below, and says where it is. x87 instructions count, and SSE
# floating-point arithmetic, comparisons and conversions; plain data moves do
# not. Only the library's objects are read: not MinGW's start-up code nor the
# static C++ runtime linked into csx.dll.
#
# usage: fp_instructions.sh OBJDUMP OBJECT...  (an OBJECT may be a ;-list)
set -eu
objdump=$1
shift

# The allowed places besides the guard: instructions that cannot round or
# raise under any control word. Each line: object, a part of the mangled
# function name, the instructions allowed there, and why.
allowed='
callbacks/cscallback.cpp|_CSCALLBACK|fildll fstpl|the trampoline'"'"'s address, an unsigned 32-bit integer widened to 64 bits: loaded exactly, stored as the double __retnd takes
callbacks/trampolines.cpp|unsignedValue|fildll fstpl|each unsigned 32-bit C argument, widened to 64 bits: loaded exactly, stored as the double __conPutND takes (unsignedValue, inlined into the trampolines that wrap such arguments)
structs/descriptor.cpp|writeRow|fildl fstpl|the holder, a signed 32-bit handle: loaded exactly, stored as the double __conPutND takes
'

objects=$(printf '%s\n' "$@" | tr ';' '\n' | grep -v '^$')
[ -n "$objects" ] || { echo "no objects given"; exit 1; }
# Demangled, with template arguments cut short, a place reads better.
filt=${objdump%objdump}c++filt
found=$(mktemp)
status=0
count=0
for object in $objects; do
    count=$((count + 1))
    if [ ! -f "$object" ]; then
        echo "$object: no such object"
        status=1
        continue
    fi
    # The source the object was compiled from: .../csx_objects.dir/ROOM/FILE.cpp.obj
    source=$(printf '%s\n' "$object" | sed -e 's|.*/csx_objects\.dir/||' -e 's|\.obj$||' -e 's|\.o$||')
    "$objdump" -d --no-show-raw-insn "$object" | awk -F'\t' -v source="$source" -v allowed="$allowed" '
        function floating(m) {
            if (m ~ /^(fs|fs:)$/) return 0  # a segment prefix, not an x87 instruction
            if (m ~ /^f/ || m == "wait") return 1
            if (m ~ /^v?(add|sub|mul|div|min|max|sqrt|rcp|rsqrt|round|hadd|hsub|addsub|dp)(ss|sd|ps|pd)$/) return 1
            if (m ~ /^v?cmp[a-z]*(ss|sd|ps|pd)$/ || m ~ /^v?u?comis[sd]$/ || m ~ /^v?cvt/) return 1
            if (m ~ /^vf(n)?m(add|sub)/ || m ~ /^v?(ld|st)mxcsr$/) return 1
            return 0
        }
        function report(text) { print source ": " text }
        # Where this function may use which instructions: "" nowhere, "*" the guard.
        function place(fn,    lines, n, i, f) {
            if (source == "values/truncate.cpp") return "*"
            n = split(allowed, lines, "\n")
            for (i = 1; i <= n; ++i) {
                if (split(lines[i], f, "|") < 4) continue
                if (f[1] == source && index(fn, f[2])) return f[3]
            }
            return ""
        }
        # The guard: its first x87 instructions save the caller'"'"'s control word
        # and load the masked one; its last puts the caller'"'"'s back.
        function closeGuard() {
            if (fn == "" || nfp == 0 || allow != "*") return
            if (fp[1] != "fnstcw" || fp[2] != "fldcw" || fp[nfp] != "fldcw")
                report(fn ": the guard must begin with fnstcw, fldcw and end with fldcw, not " fp[1] ", " fp[2] " ... " fp[nfp])
        }
        /^[0-9a-f]+ <.*>:$/ {
            closeGuard()
            fn = $0; sub(/^[0-9a-f]+ </, "", fn); sub(/>:$/, "", fn)
            allow = place(fn); nfp = 0; pending = ""
            next
        }
        NF >= 2 && $1 ~ /^ *[0-9a-f]+:$/ {
            m = $2; sub(/ .*/, "", m)
            if (!floating(m)) next
            fp[++nfp] = m
            at = $1; gsub(/[ :]/, "", at)
            if (allow == "*") next
            if (allow == "" || index(" " allow " ", " " m " ") == 0) {
                report(fn " at +0x" at ": " $2 " outside the guarded conversion")
                next
            }
            # An exact integer load goes straight to the argument it was made
            # for: the next floating-point instruction stores it.
            if (m ~ /^fild/) { if (pending != "") report(fn " +0x" at ": two loads in a row"); pending = m }
            else if (pending == "") report(fn " at +0x" at ": " $2 " stores no exact integer load")
            else pending = ""
        }
        END { closeGuard() }
    ' | if [ -x "$filt" ]; then "$filt" | sed -e ':a' -e 's/<[^<>]*>/{}/' -e 'ta' \
        -e 's/(anonymous namespace):://g' -e 's/ParameterOf{}::Type/T/g' -e 's/{}/<...>/g'; else cat; fi >"$found"
    if [ -s "$found" ]; then
        cat "$found"
        status=1
    fi
done
rm -f "$found"
if [ $status -ne 0 ]; then
    echo "Floating-point work belongs in values/truncate.cpp, under its guard; the allowed places are listed in tests/fpu/fp_instructions.sh."
    exit 1
fi
echo "$count objects: no floating-point instruction outside the guarded conversion and the listed places"
