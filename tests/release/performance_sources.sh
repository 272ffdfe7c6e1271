#!/usr/bin/env bash
# The figures of docs/performance.md were made from the sources being released:
# docs/performance-results.json records, for each folder of the library and of
# the benchmark, the hash bench/sources.sh gives it, and this check recomputes
# them. It also refuses figures of a quick run, and a page not made from this
# JSON (bench/page.py writes the JSON's sha256 into it).
#   performance_sources.sh SOURCE
set -euo pipefail
source=$1
json=$source/docs/performance-results.json
remake="remake them with: bash scripts/bench.sh --docs"

[ -f "$json" ] || { echo "FAILED: $json is missing; $remake" >&2; exit 1; }
# The JSON is written by the benchmark two spaces an indent, one key a line.
text=$(tr -d '\r' <"$json")
recorded=$(sed -n '/^  "sources": {/,/^  }/p' <<<"$text" |
    sed -n 's/^    "\([a-z]*\)": "\([0-9a-f]*\)",\{0,1\}$/\1 \2/p')
current=$(bash "$source/bench/sources.sh" "$source")
failures=0
while read -r folder hash; do
    was=$(awk -v f="$folder" '$1 == f { print $2 }' <<<"$recorded")
    if [ "$was" != "$hash" ]; then
        echo "FAILED: $folder/ is not what the figures were made from (recorded ${was:-nothing}, now $hash)" >&2
        failures=$((failures + 1))
    fi
done <<<"$current"
if grep -q '^  "quick": true,$' <<<"$text"; then
    echo "FAILED: the figures come from a quick run" >&2
    failures=$((failures + 1))
fi
made_from=$(sha256sum "$json" | cut -d' ' -f1)
if ! grep -q "JSON sha256: \`$made_from\`" "$source/docs/performance.md"; then
    echo "FAILED: docs/performance.md was not made from docs/performance-results.json" >&2
    failures=$((failures + 1))
fi
if [ "$failures" != 0 ]; then
    echo "docs/performance-results.json and docs/performance.md are stale; $remake" >&2
    exit 1
fi
echo "performance figures: made from these sources ($(wc -l <<<"$current") folders), every check passed"
