#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Paints the application icon from its pixel art (packaging/icon.px) at the hicolor sizes:
each size is the 16x16 art scaled by a whole number, so the pixels stay crisp.

    tools/make_icons.py packaging/icon.px OUT_DIR   ->  OUT_DIR/SIZExSIZE/apps/org.frostleaf.game.png
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pngfile  # noqa: E402

SIZES = (16, 32, 48, 64, 128, 256)
NAME = "org.frostleaf.game.png"


def read_px(path):
    """The first sprite of a .px file as rows of RGBA tuples."""
    palette = {".": (0, 0, 0, 0)}
    rows, section = [], None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.strip()
            if not text or text.startswith("#"):
                continue
            if text == "palette":
                section = "palette"
            elif text.startswith("sprite "):
                section = "sprite"
            elif text == "end":
                break
            elif section == "palette":
                key, colour = text.split()
                palette[key] = tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5)) + (255,)
            elif section == "sprite":
                try:
                    rows.append([palette[c] for c in text])
                except KeyError as e:
                    sys.exit(f"{path}:{number}: colour {e} is not in the palette")
    if not rows or any(len(r) != len(rows) for r in rows):
        sys.exit(f"{path}: the icon must be a square of pixels")
    return rows


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    art = read_px(sys.argv[1])
    base = len(art)
    for size in SIZES:
        if size % base:
            sys.exit(f"{sys.argv[1]}: {size} px is not a whole multiple of {base} px")
        k = size // base
        pixels = [art[y // k][x // k] for y in range(size) for x in range(size)]
        folder = os.path.join(sys.argv[2], f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        pngfile.png(os.path.join(folder, NAME), size, size, pixels)


if __name__ == "__main__":
    main()
