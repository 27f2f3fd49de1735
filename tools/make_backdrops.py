#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the menu backdrops, one sky per tile library (forest dawn, swamp mist, desert
dusk), as pixel-art text: content/sprites/backdrops.px. Each is 48 x 27 pixels, stretched
over the whole menu screen, with a band of far hills along its foot.

    python3 tools/make_backdrops.py [OUT_FILE]

Python 3 standard library only; written atomically.
"""
import math
import os
import sys

W, H = 48, 27
# name: (sky top to bottom, hills far and near, sun or moon colour, sun x, sun y)
SKIES = {
    "menu_backdrop_0": (["#29366f", "#3b5dc9", "#41a6f6", "#73eff7", "#a7f070"], ["#38b764", "#257179"], "#ffcd75", 34, 8),
    "menu_backdrop_1": (["#333c57", "#566c86", "#94b0c2", "#a7c4b0", "#c2d8c8"], ["#3c7a5e", "#2b4f43"], "#f4f4f4", 12, 6),
    "menu_backdrop_2": (["#5d275d", "#b13e53", "#ef7d57", "#ffcd75", "#ffe3a8"], ["#c28b2c", "#8a5a2a"], "#f4f4f4", 24, 12),
}


def draw(bands, hills, sun, sx, sy):
    keys = "abcdefghij"
    palette = {}
    for i, c in enumerate(bands):
        palette[keys[i]] = c
    palette["h"], palette["H"], palette["s"] = hills[0], hills[1], sun
    rows = []
    for y in range(H):
        band = min(len(bands) - 1, int(y / H * len(bands) * 1.15))
        row = []
        for x in range(W):
            # Dithered band edges, so the gradient reads as pixel art rather than stripes.
            b = band
            if band + 1 < len(bands) and (y * len(bands) * 1.15 / H) % 1 > 0.75 and (x + y) % 2 == 0:
                b = band + 1
            ch = keys[b]
            if math.hypot(x - sx, (y - sy) * 1.1) < 3.2:
                ch = "s"
            far = H - 8 - 3 * math.sin(x / 6.0) - 2 * math.sin(x / 2.7 + 1)
            near = H - 4 - 2 * math.sin(x / 4.0 + 2) - math.sin(x / 1.7)
            if y >= near:
                ch = "H"
            elif y >= far:
                ch = "h"
            row.append(ch)
        rows.append("".join(row))
    return palette, rows


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "content", "sprites", "backdrops.px")
    lines = ["# Menu backdrops, one sky per tile library. Made by tools/make_backdrops.py.", "ppu 16",
             "pivot 0.5 0.5"]
    for name, (bands, hills, sun, sx, sy) in SKIES.items():
        palette, rows = draw(bands, hills, sun, sx, sy)
        lines += ["palette"] + [f"  {k} {v}" for k, v in palette.items()]
        lines += [f"sprite {name}"] + ["  " + r for r in rows] + ["end", ""]
    tmp = out + ".tmp"
    with open(tmp, "w") as f:
        f.write("\n".join(lines))
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
