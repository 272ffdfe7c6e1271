#!/usr/bin/python3
"""Draws the benchmark's scaling figures (time per member against the member
count) from its JSON into a PNG with matplotlib (Debian's python3-matplotlib;
run it with /usr/bin/python3, which sees Debian's packages).

usage: /usr/bin/python3 scripts/plot.py RESULTS.json OUT.png
"""
import json
import sys

import matplotlib

matplotlib.use("Agg")  # no display needed
import matplotlib.pyplot as plt  # noqa: E402

# key in the JSON's scaling rows, legend, colour, line style
SERIES = [
    ("csextract", "CSEXTRACT", "tab:red", "-"),
    ("csextract_baseline", "CSEXTRACT baseline (same calls)", "lightcoral", "--"),
    ("csextract_bare", "CSEXTRACT bare algorithm (no refusal tests)", "darkred", ":"),
    ("csstruct", "CSSTRUCT", "tab:blue", "-"),
    ("csstruct_baseline", "CSSTRUCT baseline (same calls)", "lightsteelblue", "--"),
    ("csstruct_bare", "CSSTRUCT bare algorithm (no refusal tests)", "navy", ":"),
    ("csextract_per_row", "CSEXTRACT per member row summed", "tab:green", "-"),
    ("standin_image_trip", "stand-in: image out, grown, back in", "grey", "-."),
]


def plot(results, out):
    rows = results["scaling"]
    members = [r["members"] for r in rows]
    figure, axes = plt.subplots(figsize=(10, 7), dpi=100)
    for key, name, colour, style in SERIES:
        points = [(r["members"], r[key]) for r in rows if r.get(key, 0) > 0]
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
    figure.savefig(out)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1]) as f:
        plot(json.load(f), sys.argv[2])


if __name__ == "__main__":
    main()
