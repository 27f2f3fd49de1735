#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the Ice Peaks backdrop into content/sprites/peaks_backdrop.px: two ranges of
jagged, snow-capped peaks and a veil of snowflakes to fall in front of them.

    python3 tools/make_peaks_backdrop.py [OUT.px]

A range is a 240 x 64 pixel strip whose ridge is a sum of slow waves plus sharp folds, so it
tiles when repeated sideways (every wave fits a whole number of times into the width); the
top rows under the ridge are snow, and the side of each slope facing the light is lit. The
snowfall is a 240 x 192 sheet of scattered flakes that tiles both ways. Python 3 standard
library only; written atomically.
"""
import math
import os
import sys

WIDTH, HEIGHT = 240, 64
FLAKES_H = 192
PALETTE = {"a": "#c8d4ec", "b": "#9aa8cc", "c": "#7c88b4", "d": "#5e6898", "s": "#f4f8ff", "t": "#dde6f6",
           "f": "#ffffff", "g": "#dce8f8"}
# name: (lit colour, shaded colour, base height, waves of (count over the width, amplitude, phase), folds)
RANGES = {
    "peaks_bg_far": ("a", "b", 30, ((2, 9, 0.6), (5, 6, 1.9), (11, 2, 0.2)), 6),
    "peaks_bg_near": ("c", "d", 20, ((3, 8, 2.4), (7, 5, 0.7), (13, 1.5, 1.1)), 9),
}


def ridge(waves, folds, base, x):
    """Height of the ridge at x: smooth waves and a saw of sharp folds for the peaks."""
    smooth = base + sum(a * math.sin(2 * math.pi * n * x / WIDTH + p) for n, a, p in waves)
    saw = abs(((x * folds / WIDTH) % 1.0) - 0.5) * 2  # 0 at a summit, 1 in a notch
    return smooth + 10 * (0.5 - saw)


def strip(lit, shade, base, waves, folds):
    tops = [ridge(waves, folds, base, x) for x in range(WIDTH)]
    rows = []
    for y in range(HEIGHT - 1, -1, -1):  # top row first; y counts up from the bottom
        row = ""
        for x in range(WIDTH):
            top = tops[x]
            rising = tops[(x + 1) % WIDTH] > tops[x - 1]
            if y > top:
                row += "."
            elif y > top - 3 - 2 * math.sin(x * 0.7):
                row += "s" if rising else "t"  # the snow cap
            else:
                row += lit if rising else shade
        rows.append(row)
    return rows


def noise(x, y, seed):
    h = (x * 374761393 + y * 668265263 + seed * 2246822519) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return (h ^ (h >> 16)) & 0xFF


def flakes():
    """Single-pixel and little cross flakes, sparse enough to see the peaks through."""
    grid = [["."] * WIDTH for _ in range(FLAKES_H)]
    for k in range(260):
        x = noise(k, 1, 5) * WIDTH // 256
        y = (noise(k, 2, 5) * 256 + noise(k, 3, 5)) % FLAKES_H
        if k % 5 == 0:
            for dx, dy in ((0, 0), (1, 0), (-1, 0), (0, 1), (0, -1)):
                grid[(y + dy) % FLAKES_H][(x + dx) % WIDTH] = "f" if (dx, dy) == (0, 0) else "g"
        else:
            grid[y][x] = "f" if k % 3 else "g"
    return ["".join(r) for r in grid]


def main(out):
    lines = ["# Ice Peaks backdrop: peak ranges and snowfall, made by tools/make_peaks_backdrop.py (edit that).",
             "ppu 16", "pivot 0.5 0", "palette"]
    lines += [f"  {k} {v}" for k, v in PALETTE.items()]
    for name, (lit, shade, base, waves, folds) in RANGES.items():
        lines += ["", f"sprite {name}"] + ["  " + r for r in strip(lit, shade, base, waves, folds)] + ["end"]
    lines += ["", "sprite peaks_snowfall"] + ["  " + r for r in flakes()] + ["end"]
    tmp = out + ".tmp"
    with open(tmp, "w") as f:
        f.write("\n".join(lines) + "\n")
        f.flush()
        os.fsync(f.fileno())
    os.replace(tmp, out)


if __name__ == "__main__":
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content", "sprites", "peaks_backdrop.px"))
