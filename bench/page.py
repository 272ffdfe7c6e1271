#!/usr/bin/python3
"""Writes the figures of docs/performance.md from the benchmark's JSON: every
part of the page between a line "<!-- figures: NAME -->" and the next line
"<!-- end of figures -->" is made afresh from the JSON, the rest of the page
is left as written. The same JSON always makes the same page.

usage: /usr/bin/python3 bench/page.py RESULTS.json PAGE.md
"""
import json
import re
import sys

START = re.compile(r"^<!-- figures: ([a-z-]+) -->$")
END = "<!-- end of figures -->"


def number(value, decimals=0):
    return f"{value:,.{decimals}f}"


def ns(value):
    """A time in ns, to the digits it carries."""
    return number(value, 1 if abs(value) < 10 else 0)


def spread(s, decimals=3):
    return (f"{number(s['median'], decimals)} "
            f"({number(s['low'], decimals)}–{number(s['high'], decimals)})")


def ratio(row, key="ratio"):
    """A ratio with its spread, marked when the row's control is out of bounds."""
    text = spread(row[key])
    return text if row["resolved"] else f"{text} *not resolved*"


def calls(value):
    return number(value, 0) if value == int(value) else number(value, 2)


def table(head, rows):
    lines = ["| " + " | ".join(head) + " |",
             "|" + "|".join("---" if i == 0 else "---:" for i in range(len(head))) + "|"]
    lines += ["| " + " | ".join(str(cell) for cell in row) + " |" for row in rows]
    return lines


def structures(results):
    return [r for r in results["operations"] if "lean" in r]


def others(results):
    return [r for r in results["operations"] if "lean" not in r]


def bounds(results):
    b = results["resolved_when"]
    return f"{b['control_low']:.2f}–{b['control_high']:.2f}"


def run(results):
    sources = ", ".join(f"`{folder}/` {h}" for folder, h in results["sources"].items())
    rounds = sorted({r["samples"] for r in results["operations"]})
    return [
        f"Build type: {results['build']}{' (a quick run)' if results['quick'] else ''}. "
        f"Processor: {results['processor']}. "
        f"Rounds per operation: {', '.join(str(r) for r in rounds)}, after "
        f"{results['warm_up_rounds']} unrecorded warm-up rounds. One reading of the clock: "
        f"{ns(results['clock_read_ns'])} ns. Made from the sources with these hashes "
        f"(`bench/sources.sh`): {sources}."
    ]


def member_calls(each):
    """'a + d(k−1)' for the k-th member, and the last member's count when it differs."""
    first = each[0]
    step = each[1] - each[0] if len(each) > 1 else 0
    text = f"{first} + {step}(k−1)" if step else f"{first}"
    last = first + step * (len(each) - 1)
    if each[-1] != last:
        text += f", {last - each[-1]} fewer for the last"
    return text


def call_counts(results):
    rows = []
    by_kind = {}
    for r in structures(results):
        operation, kind = r["name"].split(" ", 1)
        by_kind.setdefault(kind, {})[operation] = r
    for kind, ops in by_kind.items():
        s, e = ops["CSSTRUCT"], ops["CSEXTRACT"]
        each = e["calls_each_member"]
        rows.append([kind, calls(s["lean_calls"]), calls(s["baseline_calls"]), calls(s["calls"]),
                     member_calls(each["lean"]), member_calls(each["baseline"]),
                     member_calls(each["csx"]),
                     "yes" if s["same_calls"] and e["same_calls"] else "**no**"])
    return table(["Member kind", "CSSTRUCT lean", "lean + checks", "csx",
                  "CSEXTRACT lean", "lean + checks", "csx", "csx's calls = lean + checks"], rows)


def check_prices(results, operation):
    rows = []
    for r in structures(results):
        if not r["name"].startswith(operation + " "):
            continue
        cells = [r["name"].split(" ", 1)[1]]
        for check in r["checks"]:
            cells.append(f"{calls(check['calls'])}: {spread(check['ns'], 0)}")
        cells.append(f"{calls(r['baseline_calls'] - r['lean_calls'])}: "
                     f"{ns(r['baseline'] - r['lean'])}")
        rows.append(cells)
    names = [c["name"] for c in structures(results)[0 if operation == "CSSTRUCT" else 1]["checks"]]
    return table(["Member kind"] + names + ["all checks"], rows)


def structure_times(results):
    rows = [[r["name"], ns(r["lean"]), ns(r["baseline"]), ns(r["csx"]), ratio(r),
             spread(r["control"]), spread(r["ratio_lean"])] for r in structures(results)]
    return table(["Operation", "lean", "lean + checks", "csx", "csx / (lean + checks)",
                  "control", "csx / lean"], rows)


def other_times(results):
    rows = [[r["name"], ns(r["csx"]), ns(r["baseline"]), ratio(r), spread(r["control"]),
             calls(r["calls"]), "yes" if r["same_calls"] and r["same_result"] else "**no**"]
            for r in others(results)]
    return table(["Operation", "csx", "baseline", "ratio", "control", "calls",
                  "same calls and result"], rows)


def trampolines(results):
    rows = [[f"`{t['name']}`", ns(t["csx"]), ns(t["direct"]), ratio(t, "ratio_direct"),
             spread(t["control"]), ns(t["bare_concall"]), spread(t["ratio_bare_concall"]),
             ns(t["plain_c"]), spread(t["ratio_plain_c"], 0), calls(t["calls"])]
            for t in results["trampolines"]]
    return table(["Trampoline", "csx", "direct", "ratio", "control", "`__conCall` alone",
                  "ratio", "plain C", "ratio", "calls"], rows)


def scaling(results):
    rows = []
    for s in results["scaling"]:
        b, e = s["csstruct"], s["csextract"]
        per_row = ns(s["csextract_per_row"]) if s["csextract_per_row"] else ""
        rows.append([number(s["members"]), s["samples"], ns(b["csx"]), ratio(b),
                     spread(b["control"]), spread(b["ratio_lean"]), ns(e["csx"]), ratio(e),
                     spread(e["control"]), spread(e["ratio_lean"]), per_row,
                     ns(s["standin_array_get"]), ns(s["standin_handle_lookup"]),
                     ns(s["standin_image_trip"])])
    return table(["Members", "rounds", "CSSTRUCT", "to lean + checks", "control", "to lean",
                  "CSEXTRACT", "to lean + checks", "control", "to lean", "per row summed",
                  "element read", "handle lookup", "image trip"], rows)


def memory(results):
    rows = []
    for m in results["memory"]:
        grown = m["private_after"] - m["private_before"]
        committed = m["committed_after"] - m["committed_before"]
        rows.append([f"{number(m['cycles'])} {m['name']}", f"{m['seconds']:.1f} s",
                     f"{number(m['private_before'])} → {number(m['private_after'])}",
                     f"{grown:+,}", "unchanged" if committed == 0 else f"{committed:+,}",
                     f"{m['containers_before']}, {m['blocks_before']} → "
                     f"{m['containers_after']}, {m['blocks_after']}"])
    return table(["Run", "Time", "Private bytes before → after", "Growth", "Committed private",
                  "Live containers, blocks before → after"], rows)


def span(values, decimals=3):
    return (f"{number(min(values), decimals)} to {number(max(values), decimals)}"
            if values else "none")


def summary(results):
    goal = 1.03
    rows = list(results["operations"]) + [
        dict(s[op], name=f"{op.upper()} at {number(s['members'])} "
                              f"member{'s' if s['members'] > 1 else ''}")
        for s in results["scaling"] for op in ("csstruct", "csextract")]
    trampolines_ = [dict(t, ratio=t["ratio_direct"]) for t in results["trampolines"]]
    every = rows + trampolines_
    unresolved = [r["name"] for r in every if not r["resolved"]]
    lean_rows = [r for r in rows if "lean" in r and r["resolved"]]
    missed = [f"{r['name']} ({r['ratio']['median']:.3f})" for r in lean_rows
              if r["ratio"]["median"] > goal]
    same = all(r["same_calls"] for r in results["operations"] + results["trampolines"])
    lines = [
        f"- Rows with a control within {bounds(results)}: {len(every) - len(unresolved)} of "
        f"{len(every)}; not resolved: {', '.join(unresolved) if unresolved else 'none'}.",
        f"- CSSTRUCT and CSEXTRACT against the lean algorithm with csx's checks, on resolved "
        f"rows: {span([r['ratio']['median'] for r in lean_rows])}; above {goal:.2f}: "
        f"{', '.join(missed) if missed else 'none'}.",
        f"- Against the lean algorithm alone: "
        f"{span([r['ratio_lean']['median'] for r in lean_rows])}.",
        f"- Other operations against their baselines, on resolved rows: "
        f"{span([r['ratio']['median'] for r in others(results) if r['resolved']])}; "
        f"trampolines against their calls made directly: "
        f"{span([t['ratio']['median'] for t in trampolines_ if t['resolved']])}.",
        f"- Every baseline made exactly its operation's calls: {'yes' if same else '**no**'}.",
    ]
    for m in results["memory"]:
        grown = m["private_after"] - m["private_before"]
        lines.append(f"- {number(m['cycles'])} {m['name']}: private memory "
                     f"{'unchanged' if grown == 0 else f'{grown:+,} bytes'}.")
    return lines


PARTS = {
    "run": run,
    "calls": call_counts,
    "struct-checks": lambda r: check_prices(r, "CSSTRUCT"),
    "extract-checks": lambda r: check_prices(r, "CSEXTRACT"),
    "structure-times": structure_times,
    "other-times": other_times,
    "trampolines": trampolines,
    "scaling": scaling,
    "memory": memory,
    "summary": summary,
}


def write(results, page):
    out, part = [], None
    for line in page.splitlines():
        if part is None:
            out.append(line)
            found = START.match(line)
            if found:
                part = found.group(1)
                if part not in PARTS:
                    sys.exit(f"unknown figures: {part}")
                out += [""] + PARTS[part](results) + [""]
        elif line == END:
            out.append(line)
            part = None
    if part is not None:
        sys.exit(f"figures {part} have no end line")
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1]) as f:
        results = json.load(f)
    with open(sys.argv[2]) as f:
        page = f.read()
    with open(sys.argv[2], "w") as f:
        f.write(write(results, page))


if __name__ == "__main__":
    main()
