#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Grows the far dune lines of the desert backdrop into content/sprites/desert_backdrop.px.

    python3 tools/make_desert_backdrop.py [OUT.px]

Each line is a 240 x 48 pixel strip whose crest is a sum of slow waves, so it tiles when
repeated sideways (every wave fits a whole number of times into the width); the lit side
of each crest is one shade lighter. Python 3 standard library only; written atomically.
"""
import math
import os
import sys

WIDTH, HEIGHT = 240, 48
PALETTE = {"a": "#f2d29a", "b": "#e0b474", "c": "#d69a5a", "d": "#b87a44", "e": "#f8e4b8"}
# name: (lit colour, body colour, base height, waves of (count over the width, amplitude, phase))
STRIPS = {
    "desert_bg_dunes_far": ("a", "b", 22, ((2, 7, 0.3), (5, 3, 1.1), (9, 1.2, 2.0))),
    "desert_bg_dunes_near": ("b", "c", 16, ((3, 9, 1.7), (7, 3, 0.4), (13, 1, 2.5))),
}


def crest(waves, base, x):
    return base + sum(a * math.sin(2 * math.pi * n * x / WIDTH + p) for n, a, p in waves)


def strip(lit, body, base, waves):
    tops = [crest(waves, base, x) for x in range(WIDTH)]
    rows = []
    for y in range(HEIGHT - 1, -1, -1):  # top row first; y counts up from the bottom
        row = ""
        for x in range(WIDTH):
            top = tops[x]
            rising = tops[(x + 1) % WIDTH] > tops[x - 1]
            if y > top:
                row += "."
            elif y > top - 2 and rising:
                row += "e"
            elif rising:
                row += lit
            else:
                row += body
        rows.append(row)
    return rows


def main(out):
    lines = ["# Desert backdrop dune lines, made by tools/make_desert_backdrop.py (edit that, not this).",
             "ppu 16", "pivot 0.5 0", "palette"]
    lines += [f"  {k} {v}" for k, v in PALETTE.items()]
    for name, (lit, body, base, waves) in STRIPS.items():
        lines += ["", f"sprite {name}"] + ["  " + r for r in strip(lit, body, base, waves)] + ["end"]
    tmp = out + ".tmp"
    with open(tmp, "w") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(tmp, out)


if __name__ == "__main__":
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content", "sprites", "desert_backdrop.px"))
