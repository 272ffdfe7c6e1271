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


def value(row, operation, key):
    return (row[operation] if operation else row).get(key, 0)


def plot(results, out):
    rows = results["scaling"]
    members = [r["members"] for r in rows]
    figure, axes = plt.subplots(figsize=(10, 7), dpi=100)
    for operation, key, name, colour, style in SERIES:
        points = [(r["members"], value(r, operation, key)) for r in rows]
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
    # No software version or date in the file: a rerun of the same figures
    # makes the same bytes.
    figure.savefig(out, metadata={"Software": None})


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1]) as f:
        plot(json.load(f), sys.argv[2])


if __name__ == "__main__":
    main()
