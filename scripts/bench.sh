#!/usr/bin/env bash
# Builds everything and runs the benchmark under Wine: every csx operation
# against a baseline that makes the same runtime calls, CSSTRUCT and CSEXTRACT
# also against their lean algorithm with the price of each check, every
# comparison beside a placement control; the calls each makes, scaling with the
# member count, and private memory over a million cycles. Prints the tables and
# writes build/bench/results.json (with the hashes of the source folders it was
# made from, bench/sources.sh) and, drawn from it, build/bench/members.png.
# A full run takes 2 to 5 minutes on an idle machine, by its processor; --quick
# under half a minute.
#
#   bash scripts/bench.sh           # run, write build/bench/
#   bash scripts/bench.sh --docs    # also write the JSON, the plot and the page's
#                                   # tables into docs/ (a full run only)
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
mkdir -p "$build/bench"
start=$SECONDS
(cd "$build/bin" && wine csx_bench.exe --json ../bench/results.json "${sources[@]}" \
    --processor "${processor:-not known}" ${pass[@]+"${pass[@]}"}) |
    tee "$build/bench/output.txt"
/usr/bin/python3 scripts/plot.py "$build/bench/results.json" "$build/bench/members.png"
echo "Plot written to $build/bench/members.png; the run took $((SECONDS - start)) s"
if [ "$docs" = 1 ]; then
    cp "$build/bench/results.json" docs/performance-results.json
    cp "$build/bench/members.png" docs/performance-members.png
    /usr/bin/python3 bench/page.py docs/performance-results.json docs/performance.md
    echo "Written: docs/performance-results.json, docs/performance-members.png and the tables of docs/performance.md"
fi
