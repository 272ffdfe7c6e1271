#!/usr/bin/env bash
# Builds everything and runs the benchmark under Wine: every csx operation
# against a baseline that makes the same runtime calls, timed at 8 placements
# of its code, so every row gets a verdict (a cost, or none measurable, with
# bounds); CSSTRUCT and CSEXTRACT also against their lean algorithm with the
# price of each check; scaling with the member count, and private memory over
# a million cycles. Writes build/bench/results.json (with the hashes of the
# source folders it was made from, bench/sources.sh, and the load averages of
# the run), and from it, with bench/page.py, the page and its two plots into
# build/bench/. A benchmark of its own may add a section to the page by
# leaving a JSON file in build/bench/sections/ (bench/page.py says its form).
# A full run takes 2 to 5 minutes on an idle machine, by its processor; --quick
# under half a minute.
#
#   bash scripts/bench.sh           # run, write build/bench/
#   bash scripts/bench.sh --docs    # the same, then into docs/: the page
#                                   # docs/performance.md, its JSON and plots
#                                   # (a full run only)
#   bash scripts/bench.sh --quick   # fewer samples and cycles: a smoke run
set -euo pipefail
cd "$(dirname "$0")/.."

docs=0
pass=()
for arg in "$@"; do
    case $arg in
    --docs) docs=1 ;;
    --quick) pass+=(--quick) ;;
    *) echo "usage: bash scripts/bench.sh [--docs] [--quick]" >&2; exit 2 ;;
    esac
done
if [ "$docs" = 1 ] && [ ${#pass[@]} -gt 0 ]; then
    echo "--docs takes a full run: the page's figures never come from --quick" >&2
    exit 2
fi

# The plot is drawn with matplotlib, by Debian's own python3.
bash scripts/setup.sh python3
sources=()
while read -r folder hash; do
    sources+=(--source "$folder=$hash")
done < <(bash bench/sources.sh)
# The processor's model as Linux names it, for the page's first line.
processor=$(sed -n 's/^model name[[:space:]]*: *//p' /proc/cpuinfo 2>/dev/null | head -n 1)
bash scripts/build.sh
# shellcheck source=scripts/wine.sh
source scripts/wine.sh
mkdir -p "$build/bench/sections"
start=$SECONDS
(cd "$build/bin" && wine csx_bench.exe --json ../bench/results.json "${sources[@]}" \
    --processor "${processor:-not known}" ${pass[@]+"${pass[@]}"}) |
    tee "$build/bench/output.txt"
# Building a string one character at a time, a section of the page of its own.
(cd "$build/bin" && wine csx_bench_append.exe --section ../bench/sections/appending.json \
    ${pass[@]+"${pass[@]}"}) | tee "$build/bench/appending.txt"
# The page and plots, from the JSON and any sections other benchmarks left.
page() {
    local args=("$1" "$2") section
    for section in "$build"/bench/sections/*.json; do
        [ -f "$section" ] && args+=(--section "$section")
    done
    /usr/bin/python3 bench/page.py "${args[@]}"
}
page "$build/bench/results.json" "$build/bench"
echo "Page and plots written to $build/bench/; the run took $((SECONDS - start)) s"
if [ "$docs" = 1 ]; then
    cp "$build/bench/results.json" docs/performance-results.json
    page docs/performance-results.json docs
    echo "Written: docs/performance.md, docs/performance-results.json and its plots"
fi
