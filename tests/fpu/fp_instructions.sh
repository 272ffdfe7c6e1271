#!/bin/sh
# Fails when a floating-point instruction stands in the library's own code
# outside the places the code marks for it, and says where it is. A place is
# marked by the section its function goes to (values/fp_sections.h):
#   .text$csx_fp_guard  the guarded conversion: anything, between a first
#                       fnstcw, fldcw (the caller's control word saved, a
#                       masked one loaded) and a last fldcw (the caller's back)
#   .text$csx_fp_exact  exact hand-offs: integer loads (fild), each stored at
#                       once as a double (fstpl)
# Every MXCSR load and store (stmxcsr, ldmxcsr) must also lie behind the
# test of the processor's SSE (values/sse.h): after a "cmpb $0x0" of csx::hasSse
# and the "je" that follows it, before that jump's target. A processor without
# SSE faults on them. And the runtime's functions that hand a number back
# (__parnd, __conGetND, __parnl, __conGetNL) are called from the guard alone:
# a runtime may copy a double through the x87 stack or convert with SSE there.
# So a renamed function keeps its place, and a floating-point instruction
# added anywhere else fails, in every build type. x87 instructions count,
# and SSE floating-point arithmetic, comparisons, conversions and MXCSR
# loads and stores; plain data moves do not. Only the library's objects are
# read: not MinGW's start-up code nor the static C++ runtime in csx.dll.
#
# usage: fp_instructions.sh OBJDUMP OBJECT...  (an OBJECT may be a ;-list)
set -eu
objdump=$1
shift

objects=$(printf '%s\n' "$@" | tr ';' '\n' | grep -v '^$')
[ -n "$objects" ] || { echo "no objects given"; exit 1; }
filt=${objdump%objdump}c++filt
# Demangled, with template arguments cut short, a place reads better.
readable() {
    if [ -x "$filt" ]; then
        "$filt" | sed -e ':a' -e 's/<[^<>]*>/{}/' -e 'ta' -e 's/(anonymous namespace):://g' \
            -e 's/ParameterOf{}::Type/T/g' -e 's/{}/<...>/g'
    else
        cat
    fi
}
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
    # -r: the relocations name the variable an instruction reads, a line each.
    "$objdump" -dr --no-show-raw-insn "$object" | awk -F'\t' -v source="$source" '
        function floating(m) {
            if (m ~ /^(fs|fs:)$/) return 0  # a segment prefix, not an x87 instruction
            if (m ~ /^f/ || m == "wait") return 1
            if (m ~ /^v?(add|sub|mul|div|min|max|sqrt|rcp|rsqrt|round|hadd|hsub|addsub|dp)(ss|sd|ps|pd)$/) return 1
            if (m ~ /^v?cmp[a-z]*(ss|sd|ps|pd)$/ || m ~ /^v?u?comis[sd]$/ || m ~ /^v?cvt/) return 1
            if (m ~ /^vf(n)?m(add|sub)/ || m ~ /^v?(ld|st)mxcsr$/) return 1
            return 0
        }
        function report(text) { print source ": " text }
        function hex(text,    n, i, d) {
            n = 0
            for (i = 1; i <= length(text); i++) {
                d = index("0123456789abcdef", substr(text, i, 1))
                if (d == 0) break
                n = n * 16 + d - 1
            }
            return n
        }
        # Where a function may use which instructions, from its section:
        # "" nowhere, "*" the guard, "exact" the exact hand-offs.
        function place(section) {
            if (section == ".text$csx_fp_guard") return "*"
            if (section == ".text$csx_fp_exact") return "exact"
            return ""
        }
        # The guard: its first x87 instructions save the caller'"'"'s control word
        # and load the masked one; its last puts the caller'"'"'s back. An exact
        # hand-off leaves no load unstored.
        function closeGuard() {
            if (fn != "" && pending != "") report(fn ": a " pending " never stored")
            if (fn == "" || nfp == 0 || allow != "*") return
            if (fp[1] != "fnstcw" || fp[2] != "fldcw" || fp[nfp] != "fldcw")
                report(fn ": the guard must begin with fnstcw, fldcw and end with fldcw, not " fp[1] ", " fp[2] " ... " fp[nfp])
        }
        /^Disassembly of section .*:$/ {
            closeGuard()
            section = $0; sub(/^Disassembly of section /, "", section); sub(/:$/, "", section)
            fn = ""; nfp = 0; pending = ""
            next
        }
        /^[0-9a-f]+ <.*>:$/ {
            closeGuard()
            fn = $0; sub(/^[0-9a-f]+ </, "", fn); sub(/>:$/, "", fn)
            allow = place(section); nfp = 0; pending = ""
            comparing = tested = 0; behind = -1
            next
        }
        # A relocation of the instruction before: the SSE test when that was
        # "cmpb $0x0" of csx::hasSse.
        $1 == "" && $NF == "__ZN3csx6hasSseE" {
            if (comparing) tested = 1
            next
        }
        $1 == "" && $NF ~ /^__imp____(parnd|conGetND|parnl|conGetNL)$/ {
            name = $NF; sub(/^__imp____/, "__", name)
            if (allow != "*") report(fn ": calls " name " outside the guard")
            next
        }
        NF >= 2 && $1 ~ /^ *[0-9a-f]+:$/ {
            m = $2; sub(/ .*/, "", m)
            operands = $2; sub(/^[^ ]* */, "", operands)
            at = $1; gsub(/[ :]/, "", at)
            # The jump that skips the MXCSR instructions when there is no SSE:
            # they lie before its target.
            if (tested && m == "je") behind = hex(operands)
            tested = 0
            comparing = (m == "cmpb" && operands ~ /^\$0x0,/)
            if (behind >= 0 && hex(at) >= behind) behind = -1
            if (m ~ /^v?(ld|st)mxcsr$/ && behind < 0)
                report(fn " at +0x" at ": " m " not behind the test of the processor'"'"'s SSE")
            if (!floating(m)) next
            fp[++nfp] = m
            if (allow == "*") next
            if (allow == "" || m !~ /^(fild[lq]*|fstpl)$/) {
                report(fn " at +0x" at ": " $2 " outside the marked places")
                next
            }
            # An exact integer load goes straight to the argument it was made
            # for: the next floating-point instruction stores it.
            if (m ~ /^fild/) { if (pending != "") report(fn " at +0x" at ": two loads in a row"); pending = m }
            else if (pending == "") report(fn " at +0x" at ": " $2 " stores no load")
            else pending = ""
        }
        END { closeGuard() }
    ' | readable >"$found"
    if [ -s "$found" ]; then
        cat "$found"
        status=1
    fi
done
rm -f "$found"
if [ $status -ne 0 ]; then
    echo "Floating-point work belongs in values/truncate.cpp, under its guard, or in values/exact.cpp: the sections of values/fp_sections.h."
    exit 1
fi
echo "$count objects: no floating-point instruction outside the guarded conversion and the exact hand-offs"
