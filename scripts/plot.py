#!/usr/bin/env python3
"""Draws the benchmark's scaling figures (time per member against the member
count) from its JSON into a PNG, with Python's standard library alone, so a
fresh machine needs nothing beyond python3.

usage: python3 scripts/plot.py RESULTS.json OUT.png
"""
import json
import math
import struct
import sys
import zlib

# A 5x7 bitmap font: each glyph is seven rows of five columns.
FONT_ROWS = """
A .###. #...# #...# ##### #...# #...# #...#
B ####. #...# #...# ####. #...# #...# ####.
C .###. #...# #.... #.... #.... #...# .###.
D ####. #...# #...# #...# #...# #...# ####.
E ##### #.... #.... ####. #.... #.... #####
F ##### #.... #.... ####. #.... #.... #....
G .###. #...# #.... #.### #...# #...# .####
H #...# #...# #...# ##### #...# #...# #...#
I .###. ..#.. ..#.. ..#.. ..#.. ..#.. .###.
J ..### ...#. ...#. ...#. ...#. #..#. .##..
K #...# #..#. #.#.. ##... #.#.. #..#. #...#
L #.... #.... #.... #.... #.... #.... #####
M #...# ##.## #.#.# #.#.# #...# #...# #...#
N #...# #...# ##..# #.#.# #..## #...# #...#
O .###. #...# #...# #...# #...# #...# .###.
P ####. #...# #...# ####. #.... #.... #....
Q .###. #...# #...# #...# #.#.# #..#. .##.#
R ####. #...# #...# ####. #.#.. #..#. #...#
S .#### #.... #.... .###. ....# ....# ####.
T ##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..
U #...# #...# #...# #...# #...# #...# .###.
V #...# #...# #...# #...# #...# .#.#. ..#..
W #...# #...# #...# #.#.# #.#.# #.#.# .#.#.
X #...# #...# .#.#. ..#.. .#.#. #...# #...#
Y #...# #...# .#.#. ..#.. ..#.. ..#.. ..#..
Z ##### ....# ...#. ..#.. .#... #.... #####
a ..... ..... .###. ....# .#### #...# .####
b #.... #.... #.##. ##..# #...# #...# ####.
c ..... ..... .###. #.... #.... #...# .###.
d ....# ....# .##.# #..## #...# #...# .####
e ..... ..... .###. #...# ##### #.... .###.
f ..##. .#..# .#... ###.. .#... .#... .#...
g ..... .#### #...# #...# .#### ....# .###.
h #.... #.... #.##. ##..# #...# #...# #...#
i ..#.. ..... .##.. ..#.. ..#.. ..#.. .###.
j ...#. ..... ..##. ...#. ...#. #..#. .##..
k #.... #.... #..#. #.#.. ##... #.#.. #..#.
l .##.. ..#.. ..#.. ..#.. ..#.. ..#.. .###.
m ..... ..... ##.#. #.#.# #.#.# #...# #...#
n ..... ..... #.##. ##..# #...# #...# #...#
o ..... ..... .###. #...# #...# #...# .###.
p ..... ..... ####. #...# ####. #.... #....
q ..... ..... .##.# #..## .#### ....# ....#
r ..... ..... #.##. ##..# #.... #.... #....
s ..... ..... .###. #.... .###. ....# ####.
t .#... .#... ###.. .#... .#... .#..# ..##.
u ..... ..... #...# #...# #...# #..## .##.#
v ..... ..... #...# #...# #...# .#.#. ..#..
w ..... ..... #...# #...# #.#.# #.#.# .#.#.
x ..... ..... #...# .#.#. ..#.. .#.#. #...#
y ..... ..... #...# #...# .#### ....# .###.
z ..... ..... ##### ...#. ..#.. .#... #####
0 .###. #...# #..## #.#.# ##..# #...# .###.
1 ..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###.
2 .###. #...# ....# ...#. ..#.. .#... #####
3 ##### ...#. ..#.. ...#. ....# #...# .###.
4 ...#. ..##. .#.#. #..#. ##### ...#. ...#.
5 ##### #.... ####. ....# ....# #...# .###.
6 ..##. .#... #.... ####. #...# #...# .###.
7 ##### ....# ...#. ..#.. .#... .#... .#...
8 .###. #...# #...# .###. #...# #...# .###.
9 .###. #...# #...# .#### ....# ...#. .##..
. ..... ..... ..... ..... ..... .##.. .##..
, ..... ..... ..... ..... .##.. ..#.. .#...
- ..... ..... ..... ##### ..... ..... .....
( ...#. ..#.. .#... .#... .#... ..#.. ...#.
) .#... ..#.. ...#. ...#. ...#. ..#.. .#...
/ ..... ....# ...#. ..#.. .#... #.... .....
: ..... .##.. .##.. ..... .##.. .##.. .....
; ..... .##.. .##.. ..... .##.. ..#.. .#...
= ..... ..... ##### ..... ##### ..... .....
+ ..... ..#.. ..#.. ##### ..#.. ..#.. .....
_ ..... ..... ..... ..... ..... ..... #####
"""

FONT = {}
for line in FONT_ROWS.strip().splitlines():
    char, *rows = line.split()
    FONT[char] = rows
FONT[" "] = ["....."] * 7

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
GRID = (225, 225, 225)


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = bytearray(WHITE * (width * height))

    def dot(self, x, y, colour):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.width and 0 <= y < self.height:
            i = 3 * (y * self.width + x)
            self.pixels[i:i + 3] = bytes(colour)

    def box(self, x0, y0, x1, y1, colour):
        for y in range(int(y0), int(y1) + 1):
            for x in range(int(x0), int(x1) + 1):
                self.dot(x, y, colour)

    def line(self, x0, y0, x1, y1, colour, width=1, dash=0):
        steps = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for s in range(steps + 1):
            if dash and (s // dash) % 2:
                continue
            x = x0 + (x1 - x0) * s / steps
            y = y0 + (y1 - y0) * s / steps
            half = width // 2
            self.box(round(x) - half, round(y) - half, round(x) - half + width - 1,
                     round(y) - half + width - 1, colour)

    def text(self, x, y, words, colour=BLACK, scale=2, vertical=False):
        """Writes words with the top left corner at x, y (upwards when vertical)."""
        for n, char in enumerate(words):
            rows = FONT.get(char, FONT[" "])
            for r, row in enumerate(rows):
                for c, bit in enumerate(row):
                    if bit != "#":
                        continue
                    for dy in range(scale):
                        for dx in range(scale):
                            px = (n * 6 + c) * scale + dx
                            py = r * scale + dy
                            if vertical:
                                self.dot(x + py, y - px, colour)
                            else:
                                self.dot(x + px, y + py, colour)

    def png(self):
        raw = b"".join(b"\0" + bytes(self.pixels[3 * y * self.width:3 * (y + 1) * self.width])
                       for y in range(self.height))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def text_width(words, scale=2):
    return len(words) * 6 * scale


# What is drawn: JSON field, legend, colour, dashed.
SERIES = [
    ("csextract", "CSEXTRACT", (200, 40, 40), 0),
    ("csextract_baseline", "CSEXTRACT baseline (same calls)", (240, 150, 150), 6),
    ("csstruct", "CSSTRUCT", (30, 80, 200), 0),
    ("csstruct_baseline", "CSSTRUCT baseline (same calls)", (140, 170, 240), 6),
    ("csextract_per_row", "CSEXTRACT per member row summed", (30, 150, 60), 0),
    ("standin_image_trip", "stand-in: image out, grown, back in", (120, 120, 120), 3),
]


def plot(results, out):
    rows = results["scaling"]
    members = [r["members"] for r in rows]
    values = [r[key] for r in rows for key, *_ in SERIES if r[key] > 0]
    width, height = 1000, 700
    left, right, top, bottom = 150, 50, 60, 150
    canvas = Canvas(width, height)
    x_lo, x_hi = math.log10(min(members)), math.log10(max(members))
    y_lo = math.floor(math.log10(min(values)))
    y_hi = math.ceil(math.log10(max(values)))

    def px(m):
        return left + (math.log10(m) - x_lo) / (x_hi - x_lo) * (width - left - right)

    def py(v):
        return height - bottom - (math.log10(v) - y_lo) / (y_hi - y_lo) * (height - top - bottom)

    for e in range(y_lo, y_hi + 1):
        canvas.line(left, py(10 ** e), width - right, py(10 ** e), GRID)
        label = f"{10 ** e:,}"
        canvas.text(left - 10 - text_width(label), py(10 ** e) - 7, label)
    for m in members:
        canvas.line(px(m), top, px(m), height - bottom, GRID)
        label = f"{m:,}"
        canvas.text(px(m) - text_width(label) / 2, height - bottom + 10, label)
    canvas.line(left, top, left, height - bottom, BLACK, 2)
    canvas.line(left, height - bottom, width - right, height - bottom, BLACK, 2)

    for key, _, colour, dash in SERIES:
        points = [(px(r["members"]), py(r[key])) for r in rows if r[key] > 0]
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            canvas.line(x0, y0, x1, y1, colour, 3, dash)
        for x, y in points:
            canvas.box(x - 4, y - 4, x + 4, y + 4, colour)

    title = "Time per member against member count (Wine, stand-in runtime; log scales)"
    canvas.text((width - text_width(title)) / 2, 20, title)
    xlabel = "members in the descriptor"
    canvas.text((width - text_width(xlabel)) / 2, height - bottom + 40, xlabel)
    ylabel = "ns per member"
    canvas.text(16, (height - bottom + top + text_width(ylabel)) / 2, ylabel, vertical=True)

    # The legend, two columns below the axis label.
    for n, (_, name, colour, dash) in enumerate(SERIES):
        x = 40 + (n % 2) * 480
        y = height - bottom + 70 + (n // 2) * 24
        canvas.line(x, y + 5, x + 30, y + 5, colour, 3, dash)
        canvas.text(x + 40, y, name, scale=1 if len(name) > 60 else 2)
    with open(out, "wb") as f:
        f.write(canvas.png())


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1]) as f:
        plot(json.load(f), sys.argv[2])


if __name__ == "__main__":
    main()
