#!/usr/bin/env bash
# Builds everything and runs the benchmark under Wine: every csx operation
# against a baseline that makes the same runtime calls (CSSTRUCT and CSEXTRACT
# also against their bare algorithm, without refusal tests), the calls each makes,
# scaling with the member count, and private memory over a million cycles.
# Prints the tables and writes build/bench/results.json and, drawn from it,
# build/bench/members.png. Takes several minutes.
#
#   bash scripts/bench.sh           # run, write build/bench/
#   bash scripts/bench.sh --docs    # also copy the JSON and the plot into docs/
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

# The plot is drawn with matplotlib, by Debian's own python3.
bash scripts/setup.sh python3
# shellcheck source=scripts/build.sh
source scripts/build.sh
mkdir -p "$build/bench"
(cd "$build/bin" && wine csx_bench.exe --json ../bench/results.json ${pass[@]+"${pass[@]}"}) |
    tee "$build/bench/output.txt"
/usr/bin/python3 scripts/plot.py "$build/bench/results.json" "$build/bench/members.png"
echo "Plot written to $build/bench/members.png"
if [ "$docs" = 1 ]; then
    cp "$build"/bench/results.json docs/performance-results.json
    cp "$build"/bench/members.png docs/performance-members.png
    echo "Copied into docs/performance-results.json and docs/performance-members.png"
fi
