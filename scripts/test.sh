#!/usr/bin/env bash
# Builds csx.dll, the stand-in runtime and the tests, and runs every test under
# Wine three times: as built; with guard pages after every buffer the runtime
# hands out (XPPRT1_GUARD=1); and with Wine's heap checking, where any heap
# warning or error fails the run. Then, once, the release checks.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
# shellcheck source=scripts/wine.sh
source scripts/wine.sh
log=$build/Testing/Temporary/LastTest.log
# ctest as the test presets of CMakePresets.json run it, in the tree $build:
# a preset would write its log into the preset's own tree.
suite=(--output-on-failure --label-exclude '^release$' --parallel 4 --timeout 60)
release=(--output-on-failure --label-regex '^release$' --parallel 1 --timeout 600)

# run NUMBER TITLE [VARIABLE=VALUE...]: the suite once, in that environment.
run() {
    local number=$1 title=$2 start=$SECONDS
    shift 2
    echo "=== Test run $number of 3: $title ==="
    check_wine
    if ! env "$@" ctest --test-dir "$build" "${suite[@]}"; then
        check_wine || true
        echo "=== Test run $number of 3 ($title) FAILED ===" >&2
        return 1
    fi
    # A program whose server goes away mid-run can end with exit code 0.
    check_wine
    echo "=== Test run $number of 3 ($title) passed in $((SECONDS - start)) s ==="
}

run 1 "normal"
# What the robustness tests tried, as docs/robustness.md quotes it.
grep -E '^\[figures\]' "$log" || true

run 2 "guard pages (XPPRT1_GUARD=1)" XPPRT1_GUARD=1
# Each test program reports what it guarded when it ends, as
# "XPPRT1 guard pages: buffers=N peak=M"; a line of another shape is a fault.
awk '/^XPPRT1 guard pages:/ {
         buffers = peak = ""
         for (i = 4; i <= NF; i++) {
             split($i, field, "=")
             if (field[1] == "buffers") buffers = field[2]
             else if (field[1] == "peak") peak = field[2]
         }
         if (NF != 5 || buffers !~ /^[0-9]+$/ || peak !~ /^[0-9]+$/) {
             print "unexpected guard report: " $0; bad = 1; exit 1
         }
         programs++; total += buffers; if (peak + 0 > most) most = peak + 0
     }
     END {
         if (bad) exit 1
         if (!programs) { print "guard pages were not on in any test program"; exit 1 }
         printf "Guard pages: %d programs reported %d buffers guarded, at most %d at once in one\n",
                programs, total, most
     }' "$log"

# Wine's heap checking is a client setting (WINEDEBUG), so the script's
# wineserver serves this run too. Wine checks a block when it is freed;
# XPPRT1_HEAPCHECK=1 makes the runtime also validate every heap whenever a
# test reads its counts, which finds blocks written past their end. That is
# slow: the heaviest loops run a quarter of their rounds.
run 3 "Wine heap checking (WINEDEBUG=-all,err+heap,warn+heap)" \
    WINEDEBUG=-all,err+heap,warn+heap XPPRT1_HEAPCHECK=1 CSX_TEST_DIVISOR=4
if grep -E ':heap:' "$log"; then
    echo "=== Test run 3 of 3: Wine reported the heap faults above ===" >&2
    exit 1
fi

# Once, not per run: two release builds compared byte for byte, and the
# package made, unpacked and checked (tests/release).
echo "=== Release checks: reproducible build, package ==="
check_wine
ctest --test-dir "$build" "${release[@]}"
grep -E '^(same bytes: |.*every check passed)' "$log"
check_wine
