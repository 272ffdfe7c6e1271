#!/usr/bin/python3
"""The benchmark's one page-and-plot module: from the JSON csx_bench writes it
makes the performance page whole (bench/page.md is its text, every line
"<!-- figures: NAME -->" there replaced by those figures), the verdict plot
that leads it and the scaling plot, all drawn with matplotlib (Debian's
python3-matplotlib; run it with /usr/bin/python3, which sees Debian's
packages). The same JSON always makes the same page and the same plots.

A benchmark of its own adds a section by writing a JSON file of this form and
naming it with --section (scripts/bench.sh passes every build/bench/sections/*.json):
  {"title": "...", "text": ["paragraph", ...], "command": "bash ...",
   "columns": ["...", ...], "rows": [["...", ...], ...]}

usage: /usr/bin/python3 bench/page.py RESULTS.json OUT_DIR [--section FILE]...
  writes OUT_DIR/performance.md, performance-verdicts.png, performance-members.png
"""
import hashlib
import json
import os
import re
import sys

import matplotlib

matplotlib.use("Agg")  # no display needed
import matplotlib.pyplot as plt  # noqa: E402

TEMPLATE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "page.md")
FIGURES = re.compile(r"^<!-- figures: ([a-z-]+) -->$")
VERDICT_PLOT = "performance-verdicts.png"
MEMBERS_PLOT = "performance-members.png"
COST, FREE = "tab:red", "tab:blue"


# --- numbers in words ---------------------------------------------------------

def number(value, decimals=0):
    return f"{value:,.{decimals}f}"


def ns(value):
    """A time in ns, to the digits it carries."""
    return number(value, 1 if abs(value) < 10 else 0)


def us(value_ns):
    """A time in µs, to about three digits."""
    v = value_ns / 1000
    return number(v, 3 if abs(v) < 1 else 2 if abs(v) < 10 else 1 if abs(v) < 100 else 0)


def spread(s, decimals=3):
    return (f"{number(s['median'], decimals)} "
            f"({number(s['low'], decimals)}–{number(s['high'], decimals)})")


def band(row):
    return f"{row['band']['low']:.3f}–{row['band']['high']:.3f}"


def percent(share):
    """A share in percent; a share under 0.1% in two decimals, so a cost is never "0.0%"."""
    value = 100 * share
    text = f"{value:+.{2 if 0 < abs(value) < 0.1 else 1}f}%"
    return "0%" if text in ("+0.0%", "-0.0%", "+0.00%", "-0.00%") else text.replace("-", "−")


def calls(value):
    return number(value, 0) if value == int(value) else number(value, 2)


def table(head, rows):
    lines = ["| " + " | ".join(head) + " |",
             "|" + "|".join("---" if i == 0 else "---:" for i in range(len(head))) + "|"]
    lines += ["| " + " | ".join(str(cell) for cell in row) + " |" for row in rows]
    return lines


# --- the rows every part shares -----------------------------------------------

def structures(results):
    return [r for r in results["operations"] if "lean" in r]


def others(results):
    return [r for r in results["operations"] if "lean" not in r]


def verdict_rows(results):
    """Every row with a verdict, in the page's order: (group, name, row)."""
    rows = [("operations", r["name"], r) for r in results["operations"]]
    rows += [("trampolines", t["name"], t) for t in results["trampolines"]]
    for s in results["scaling"]:
        for op in ("csstruct", "csextract"):
            rows.append(("scaling", f"{op.upper()} at {number(s['members'])} "
                                    f"member{'s' if s['members'] > 1 else ''}", s[op]))
    return rows


def measured(row):
    return row["verdict"]["cost_measured"]


def verdict(row, unit=us):
    """The verdict in words, with its bounds as shares and in the unit."""
    v = row["verdict"]
    bounds = f"{percent(v['low'])} to {percent(v['high'])}"
    if v["cost_measured"]:
        return f"**costs {unit(v['low_ns'])} to {unit(v['high_ns'])} µs** ({bounds})"
    if v["high"] < 0:
        return f"no cost measurable (faster than every placement: {bounds})"
    return f"no cost measurable (at most {unit(v['high_ns'])} µs, {percent(v['high'])})"


# --- the parts of the page ----------------------------------------------------

def summary(results):
    rows = verdict_rows(results)
    costly = [f"{name} ({percent(r['verdict']['low'])} to {percent(r['verdict']['high'])})"
              for _, name, r in rows if measured(r)]
    same = all(r["same_calls"] for r in results["operations"] + results["trampolines"])
    lines = [f"Of {len(rows)} rows, {len(rows) - len(costly)} show no cost measurable beyond "
             f"what placement alone does; {len(costly)} show a cost"
             + (f": {', '.join(costly)}." if costly else ".")]
    lines += ["", f"Every baseline made exactly its operation's runtime calls: "
                  f"{'yes' if same else '**no**'}."]
    for m in results["memory"]:
        grown = m["private_after"] - m["private_before"]
        lines.append(f"{number(m['cycles'])} {m['name']}: private memory "
                     f"{'unchanged' if grown == 0 else f'{grown:+,} bytes'}.")
    return lines


def costs(results):
    """What each operation costs in this run, in µs, with its verdict."""
    per = {"CSSTRUCT": " (per member)", "CSEXTRACT": " (per member, 16 members)"}
    out = []
    for group, name, r in verdict_rows(results):
        if group == "scaling":
            continue
        what = name if group == "operations" else f"callback `{name}` round trip"
        out.append([what + per.get(name.split(" ")[0], ""), us(r["csx"]), us(r["baseline"]),
                    calls(r["calls"]), verdict(r)])
    return table(["Operation", "csx µs", "baseline µs", "runtime calls",
                  "csx's own cost (bounds)"], out)


def machine(results):
    m = results.get("machine", {})
    loads = [load for load in m.get("load_averages", []) if "one_minute" in load]
    text = (f"Processor: {results['processor']}, {m.get('processors', 'not known')} processors "
            f"as Windows reports them. Build type: {results['build']}"
            f"{' (a quick run)' if results['quick'] else ''}.")
    if loads:
        first, last = loads[0], loads[-1]
        text += (f" Load averages over 1, 5 and 15 minutes (`/proc/loadavg`, the benchmark's own "
                 f"process among them): {first['one_minute']:.2f}, {first['five_minutes']:.2f}, "
                 f"{first['fifteen_minutes']:.2f} at the start; "
                 f"{last['one_minute']:.2f}, {last['five_minutes']:.2f}, "
                 f"{last['fifteen_minutes']:.2f} at the end; the highest 1-minute figure "
                 f"{max(load['one_minute'] for load in loads):.2f}.")
    else:
        text += " The load averages could not be read."
    return [text]


def run(results):
    sources = ", ".join(f"`{folder}/` {h}" for folder, h in results["sources"].items())
    rounds = sorted({r["samples"] for r in results["operations"] + results["trampolines"]
                     + results["scaling"]})
    return [
        f"Rounds per comparison: {', '.join(str(r) for r in rounds)}, after "
        f"{results['warm_up_rounds']} unrecorded warm-up rounds; {results['placements']} "
        f"placements of every baseline. One reading of the clock: "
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
    rows, by_kind = [], {}
    for r in structures(results):
        operation, kind = r["name"].split(" ", 1)
        by_kind.setdefault(kind, {})[operation] = r
    for kind, ops in by_kind.items():
        s, e = ops["CSSTRUCT"], ops["CSEXTRACT"]
        each = e["calls_each_member"]
        rows.append([kind, calls(s["lean_calls"]), calls(s["baseline_calls"]), calls(s["calls"]),
                     member_calls(each["lean"]), member_calls(each["csx"]),
                     "yes" if s["same_calls"] and e["same_calls"] else "**no**"])
    return table(["Member kind", "CSSTRUCT lean", "csx (= lean + checks)", "csx",
                  "CSEXTRACT lean", "csx", "csx's calls = lean + checks"], rows)


def check_prices(results, operation):
    rows = []
    for r in structures(results):
        if not r["name"].startswith(operation + " "):
            continue
        cells = [r["name"].split(" ", 1)[1]]
        cells += [f"{calls(c['calls'])}: {spread(c['ns'], 0)}" for c in r["checks"]]
        cells.append(f"{calls(r['baseline_calls'] - r['lean_calls'])}: "
                     f"{ns(r['baseline'] - r['lean'])}")
        rows.append(cells)
    names = [c["name"] for c in structures(results)[0 if operation == "CSSTRUCT" else 1]["checks"]]
    return table(["Member kind"] + names + ["all checks"], rows)


def times(results):
    rows = []
    for _, name, r in verdict_rows(results):
        lean = spread(r["ratio_lean"]) if "ratio_lean" in r else ""
        rows.append([name, ns(r["csx"]), ns(r["baseline"]), spread(r["ratio"]), band(r),
                     f"{percent(r['verdict']['low'])} to {percent(r['verdict']['high'])}"
                     + (" **cost**" if measured(r) else ""), lean])
    return table(["Row", "csx ns", "baseline ns", "csx / baseline", "placements", "cost bounds",
                  "csx / lean"], rows)


def trampolines(results):
    rows = [[f"`{t['name']}`", ns(t["csx"]), ns(t["bare_concall"]),
             spread(t["ratio_bare_concall"]), ns(t["plain_c"]), spread(t["ratio_plain_c"], 0),
             calls(t["calls"]), "yes" if t["same_calls"] and t["same_result"] else "**no**"]
            for t in results["trampolines"]]
    return table(["Trampoline", "csx ns", "`__conCall` alone", "ratio", "plain C", "ratio",
                  "calls", "same calls as direct"], rows)


def scaling(results):
    rows = []
    for s in results["scaling"]:
        per_row = ns(s["csextract_per_row"]) if s["csextract_per_row"] else ""
        rows.append([number(s["members"]), s["samples"], ns(s["csstruct"]["csx"]),
                     ns(s["csextract"]["csx"]), per_row, ns(s["standin_array_get"]),
                     ns(s["standin_handle_lookup"]), ns(s["standin_image_trip"])])
    return table(["Members", "rounds", "CSSTRUCT ns per member", "CSEXTRACT ns per member",
                  "per row summed", "element read", "handle lookup", "image trip"], rows)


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


def sections(extra):
    lines = []
    for s in extra:
        lines += [f"## {s['title']}", ""]
        for paragraph in s.get("text", []):
            lines += [paragraph, ""]
        if s.get("command"):
            lines += ["```sh", s["command"], "```", ""]
        if s.get("rows"):
            lines += table(s["columns"], s["rows"]) + [""]
    return lines


# --- the plots ----------------------------------------------------------------

def plot_verdicts(results, out):
    """Every row's ratio with its spread against the band of its baseline's placements."""
    rows = verdict_rows(results)
    figure, axes = plt.subplots(figsize=(10, 0.28 * len(rows) + 1.6), dpi=100)
    for y, (_, name, r) in enumerate(rows):
        axes.plot([r["band"]["low"], r["band"]["high"]], [y, y], color="0.82", linewidth=7,
                  solid_capstyle="butt", zorder=1)
        axes.plot(r["placements"], [y] * len(r["placements"]), "|", color="0.45",
                  markersize=7, zorder=2)
        colour = COST if measured(r) else FREE
        ratio = r["ratio"]
        axes.errorbar([ratio["median"]], [y], xerr=[[ratio["median"] - ratio["low"]],
                                                   [ratio["high"] - ratio["median"]]],
                      fmt="o", color=colour, markersize=5, capsize=2, zorder=3)
        v = r["verdict"]
        axes.annotate(f"{percent(v['low'])} to {percent(v['high'])}" if measured(r)
                      else f"≤ {percent(v['high'])}" if v["high"] >= 0 else "none, faster",
                      (1.01, y), xycoords=("axes fraction", "data"), va="center",
                      fontsize="small", color=colour)
    axes.axvline(1, color="0.3", linewidth=0.8, zorder=0)
    axes.set_yticks(range(len(rows)))
    axes.set_yticklabels([name for _, name, _ in rows], fontsize="small")
    for label, (_, _, r) in zip(axes.get_yticklabels(), rows):
        label.set_color(COST if measured(r) else "black")
    axes.invert_yaxis()
    axes.grid(True, axis="x", color="0.9")
    axes.set_xlabel("time over the typical placement of the baseline (the same runtime calls)")
    axes.set_title("csx against its baselines: grey band and ticks, the baseline's "
                   f"{results['placements']} placements;\n"
                   "dot and bar, csx's ratio and its 10th–90th percentiles; at the right, "
                   "csx's own cost\n(blue: no cost measurable, at most that; red: a cost, "
                   "within those bounds)", fontsize="medium")
    figure.tight_layout()
    # No software version or date in the file: the same JSON makes the same bytes.
    figure.savefig(out, metadata={"Software": None})
    plt.close(figure)


# operation and variant in the JSON's scaling rows, legend, colour, line style
SERIES = [
    ("csextract", "csx", "CSEXTRACT", "tab:red", "-"),
    ("csextract", "baseline", "CSEXTRACT lean with its checks", "lightcoral", "--"),
    ("csextract", "lean", "CSEXTRACT lean (no checks)", "darkred", ":"),
    ("csstruct", "csx", "CSSTRUCT", "tab:blue", "-"),
    ("csstruct", "baseline", "CSSTRUCT lean with its checks", "lightsteelblue", "--"),
    ("csstruct", "lean", "CSSTRUCT lean (no checks)", "navy", ":"),
    (None, "csextract_per_row", "CSEXTRACT per member row summed", "tab:green", "-"),
    (None, "standin_image_trip", "stand-in: image out, grown, back in", "grey", "-."),
]


def plot_members(results, out):
    rows = results["scaling"]
    members = [r["members"] for r in rows]
    figure, axes = plt.subplots(figsize=(10, 6), dpi=100)
    for operation, key, name, colour, style in SERIES:
        points = [(r["members"], (r[operation] if operation else r).get(key, 0)) for r in rows]
        points = [(m, v) for m, v in points if v > 0]
        if points:
            xs, ys = zip(*points)
            axes.plot(xs, ys, style, color=colour, marker="s", markersize=5, label=name)
    axes.set_xscale("log")
    axes.set_yscale("log")
    axes.set_xticks(members)
    axes.set_xticklabels([f"{m:,}" for m in members])
    axes.grid(True, which="major", color="0.85")
    axes.set_xlabel("members in the descriptor")
    axes.set_ylabel("ns per member")
    axes.set_title("Time per member against member count (Wine, stand-in runtime; log scales)")
    axes.legend(loc="upper left", fontsize="small")
    figure.tight_layout()
    figure.savefig(out, metadata={"Software": None})
    plt.close(figure)


# --- the page -----------------------------------------------------------------

def parts(results, json_hash, extra):
    return {
        "summary": lambda: summary(results),
        "costs": lambda: costs(results),
        "machine": lambda: machine(results),
        "run": lambda: run(results) + ["", f"JSON sha256: `{json_hash}`."],
        "calls": lambda: call_counts(results),
        "struct-checks": lambda: check_prices(results, "CSSTRUCT"),
        "extract-checks": lambda: check_prices(results, "CSEXTRACT"),
        "times": lambda: times(results),
        "trampolines": lambda: trampolines(results),
        "scaling": lambda: scaling(results),
        "memory": lambda: memory(results),
        "sections": lambda: sections(extra),
    }


def page(results, json_hash, extra, template):
    made = parts(results, json_hash, extra)
    out = []
    for line in template.splitlines():
        found = FIGURES.match(line)
        if not found:
            out.append(line)
        elif found.group(1) not in made:
            sys.exit(f"{TEMPLATE}: unknown figures: {found.group(1)}")
        else:
            out += made[found.group(1)]()
    # No run of blank lines where a part made nothing.
    return re.sub(r"\n{3,}", "\n\n", "\n".join(out).strip() + "\n")


def main():
    args = sys.argv[1:]
    extra_files = []
    while "--section" in args:
        at = args.index("--section")
        extra_files.append(args[at + 1])
        del args[at:at + 2]
    if len(args) != 2:
        sys.exit(__doc__)
    source, out_dir = args
    with open(source, "rb") as f:
        raw = f.read()
    results = json.loads(raw)
    extra = []
    for name in extra_files:
        with open(name) as f:
            extra.append(json.load(f))
    with open(TEMPLATE) as f:
        template = f.read()
    text = page(results, hashlib.sha256(raw).hexdigest(), extra, template)
    with open(os.path.join(out_dir, "performance.md"), "w") as f:
        f.write(text)
    plot_verdicts(results, os.path.join(out_dir, VERDICT_PLOT))
    plot_members(results, os.path.join(out_dir, MEMBERS_PLOT))


if __name__ == "__main__":
    main()
