#!/usr/bin/env bash
# Measures which of the library's lines and branches the test suite reaches.
# Builds everything in its own tree (build/coverage-build, Debug, the
# library's objects with gcov counters), runs the suite's three passes as
# scripts/test.sh does, and writes the report under build/coverage/:
# index.html (every file, line by line), lines.txt and branches.txt. It only
# reports: no figure fails it. The release checks are left out: they build
# other objects than these. (The floating-point instruction check runs on
# these Debug objects too.)
#   bash scripts/coverage.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh gcovr
export CSX_BUILD=$PWD/build/coverage-build
report=$PWD/build/coverage
cmake -S . -B "$CSX_BUILD" -DCMAKE_BUILD_TYPE=Debug -DCSX_COVERAGE=ON >/dev/null
cmake --build "$CSX_BUILD" -j8
# shellcheck source=scripts/wine.sh
source scripts/wine.sh

# Counters add up across runs: start from none. The runs go one program at a
# time, since gcov's runtime under Wine takes no lock on its data files.
find "$CSX_BUILD" -name '*.gcda' -delete
pass() {
    echo "=== Coverage pass: $1 ==="
    shift
    check_wine
    env "$@" ctest --test-dir "$CSX_BUILD" -j1 --timeout 300 --output-on-failure \
        -LE '^release$' || echo "(some tests failed; the report counts what ran)"
}
pass "normal"
pass "guard pages" XPPRT1_GUARD=1
pass "Wine heap checking" WINEDEBUG=-all,err+heap,warn+heap XPPRT1_HEAPCHECK=1 CSX_TEST_DIVISOR=4
check_wine

# The data files come from the cross compiler, so its own gcov reads them.
rm -rf "$report"
mkdir -p "$report"
# Only the library's objects are searched: the build tree also holds the
# Wine prefix, whose drive z: is the whole file system.
report() {
    gcovr --root . --object-directory "$CSX_BUILD" --gcov-executable i686-w64-mingw32-gcov \
        --filter '(frame|values|structs|memory|callbacks)/' --exclude-unreachable-branches \
        "$@" "$CSX_BUILD/CMakeFiles/csx_objects.dir"
}
report --html-details "$report/index.html" --txt "$report/lines.txt" --print-summary
report --branches --txt "$report/branches.txt"
echo "Coverage report: $report/index.html, $report/lines.txt, $report/branches.txt"
