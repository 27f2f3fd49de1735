#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Grows the swamp's parallax backdrop into content/sprites/swamp_backdrop.px: a low horizon
of far reeds over still water, a row of weeping willows and dead trees, and a band of mist.

    python3 tools/make_swamp_backdrop.py [OUT.px]

Every strip is 240 pixels wide and tiles when repeated sideways (each wave fits a whole
number of times into the width, and the trees repeat with the strip). The colours are pale
and hazy so the hero, the enemies and the pickups stand out against them; the levels tint
them for mist, fog or dusk. Python 3 standard library only; the same input always writes
the same bytes; written atomically.
"""
import math
import os
import sys

WIDTH = 240
PALETTE = {
    # horizon: far reeds, their lit tips, water and its glints
    "r": "#9fb8a6", "R": "#b4cab6", "w": "#c6dad2", "W": "#e2eee8",
    # willows and dead trees: trunk, canopy, lit canopy, fronds
    "t": "#7c8f82", "c": "#8fa794", "C": "#a3bba4", "f": "#99b29c",
    # mist: three thicknesses
    "m": "#eef6f244", "M": "#eef6f277", "n": "#f4faf8a0",
}


def wave(x, waves):
    return sum(a * math.sin(2 * math.pi * n * x / WIDTH + p) for n, a, p in waves)


def horizon():
    """A low line of far reeds and islets with still water at its foot (40 high)."""
    h = 40
    water = 8  # rows of water at the bottom
    rows = []
    tops = [water + 6 + wave(x, ((2, 2.5, 0.4), (5, 1.5, 1.9), (12, 0.8, 0.2))) for x in range(WIDTH)]
    for y in range(h - 1, -1, -1):  # y counts up from the bottom
        row = ""
        for x in range(WIDTH):
            if y < water:
                # Still water: pale, with a glint line now and then.
                glint = (y == water - 2 and (x * 7) % 23 < 5) or (y == 2 and (x * 11) % 31 < 4)
                row += "W" if glint else "w"
            elif y <= tops[x]:
                # Reed tips stand out of the bank, every few pixels.
                row += "R" if y > tops[x] - 1.5 and x % 3 == 0 else "r"
            elif y <= tops[x] + 3 and x % 4 == 1 and (x // 4) % 3 != 0:
                row += "r"  # a reed stalk above the bank
            else:
                row += "."
        rows.append(row)
    return rows


def willows():
    """Weeping willows with hanging fronds and two dead trees between them (80 high)."""
    h = 80
    grid = [["."] * WIDTH for _ in range(h)]  # grid[y][x], y from the bottom

    def put(x, y, ch):
        if 0 <= y < h:
            grid[y][x % WIDTH] = ch

    # (trunk x, canopy centre height, canopy half width)
    for tx, top, half in ((24, 54, 20), (104, 60, 24), (186, 50, 18)):
        for y in range(0, top):
            for dx in (-1, 0, 1):
                put(tx + dx + (1 if y > top * 0.6 else 0), y, "t")
        for dy in range(-12, 13):
            for dx in range(-half, half + 1):
                if (dx / half) ** 2 + (dy / 12.0) ** 2 <= 1.0:
                    put(tx + dx, top + dy, "C" if dy > 6 and (dx + dy) % 3 else "c")
        # Fronds hang from the canopy's rim, longer towards the middle.
        for dx in range(-half, half + 1, 2):
            length = int(18 + 16 * (1 - abs(dx) / half) + 4 * math.sin(dx * 1.7))
            for dy in range(length):
                put(tx + dx + (1 if dy % 9 > 5 else 0), top - 6 - dy, "f")
    # Dead trees: a leaning trunk with bare forks.
    for tx, height in ((66, 46), (148, 38), (222, 42)):
        for y in range(height):
            x = tx + y // 9
            put(x, y, "t")
            if y > height * 0.4 and y % 7 == 0:
                for b in range(1, 7):
                    put(x + b, y + b // 2, "t")
                    put(x - b, y + b // 2 + 1, "t")
    return ["".join(grid[y]) for y in range(h - 1, -1, -1)]


def mist():
    """A band of mist, thick in the middle and frayed at its edges (24 high)."""
    h = 24
    rows = []
    for y in range(h - 1, -1, -1):
        row = ""
        for x in range(WIDTH):
            centre = 12 + wave(x, ((3, 3.0, 0.7), (8, 1.5, 2.2)))
            d = abs(y - centre)
            thin = 8 + wave(x, ((5, 2.5, 1.3), (11, 1.0, 0.5)))
            if d < thin * 0.35:
                row += "n"
            elif d < thin * 0.7:
                row += "M"
            elif d < thin and (x + y) % 2 == 0:
                row += "m"  # dithered edge
            else:
                row += "."
        rows.append(row)
    return rows


def main(out):
    lines = ["# Swamp backdrop: horizon, willows and mist, made by tools/make_swamp_backdrop.py (edit that, not this).",
             "ppu 16", "pivot 0.5 0", "palette"]
    lines += [f"  {k} {v}" for k, v in PALETTE.items()]
    for name, rows in (("swamp_bg_horizon", horizon()), ("swamp_bg_willows", willows()), ("swamp_bg_mist", mist())):
        lines += ["", f"sprite {name}"] + ["  " + r for r in rows] + ["end"]
    tmp = out + ".tmp"
    with open(tmp, "w") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(tmp, out)


if __name__ == "__main__":
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content", "sprites", "swamp_backdrop.px"))
