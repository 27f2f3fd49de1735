#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the forest level's own sprites into one sheet with its atlas
(content/sprites/forest_art.png and forest_art.json).

    python3 tools/make_forest_sprites.py [OUT_DIR]

Small things (crate, fruits, gems, the coin sparkle, the spawn sign, the finish shrine) are
drawn as text rows below; the far tree line of the background is grown from a seed.
Same palette and outline as the rest of the built-in art, 16 pixels per unit.
Python 3 standard library only; files are written atomically.
"""
import json
import os
import sys

sys.dont_write_bytecode = True  # keep tools/ free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_tilesets import noise  # noqa: E402
from pngfile import png, write_atomic  # noqa: E402

PALETTE = {
    "k": (26, 28, 44), "w": (244, 244, 244), "s": (148, 176, 194), "m": (86, 108, 134), "M": (51, 60, 87),
    "y": (255, 205, 117), "o": (194, 139, 44), "O": (138, 90, 42), "n": (90, 58, 42),
    "r": (228, 59, 68), "R": (158, 40, 53), "p": (239, 125, 87), "P": (177, 62, 83),
    "g": (56, 183, 100), "G": (37, 113, 121), "l": (167, 240, 112),
    "b": (65, 166, 246), "B": (59, 93, 201), "c": (115, 239, 247), "v": (93, 39, 93),
}

# name: (pivot, rows)
SPRITES = {
    "forest_crate": ((0.5, 0.5), None),  # drawn by crate()
    "fruit_cherry": ((0.5, 0.5), [
        "......kk..",
        ".....kgGk.",
        "....kgkk..",
        "...kgk.k..",
        "..kgk..gk.",
        ".kkk..kkkk",
        "krwrk.krwr",
        "krrRk.krrR",
        ".kRk..kRRk",
        "..k....kk."]),
    "fruit_pear": ((0.5, 0.5), [
        "....kk....",
        "....kn.kk.",
        "...kkkklk.",
        "...kllkk..",
        "..kllllk..",
        ".klwllllk.",
        "klwlllllGk",
        "kllllllGGk",
        ".kGlllGGk.",
        "..kkkkkk.."]),
    "fruit_orange": ((0.5, 0.5), [
        "....kgk...",
        "..kkkgkk..",
        ".kpwppppk.",
        "kpwpppppPk",
        "kpppppyppk",
        "kpppppppPk",
        "kppyppppPk",
        ".kpppppPk.",
        "..kPPPPk..",
        "...kkkk..."]),
    "fruit_plum": ((0.5, 0.5), [
        ".....kk...",
        "....kgk...",
        "..kkkkkk..",
        ".kbcbbbBk.",
        "kbcbbbbBBk",
        "kbbbbbbBBk",
        "kbbbbbBBBk",
        ".kbbbBBBk.",
        "..kBBBBk..",
        "...kkkk..."]),
    "forest_gem": ((0.5, 0.5), [
        "..kkkk..",
        ".kwlggk.",
        "kwlggggk",
        "klgggggk",
        "kggggGGk",
        ".kggGGk.",
        "..kGGk..",
        "...kk..."]),
    "forest_sparkle_0": ((0.5, 0.5), [
        "...........",
        "...........",
        "...........",
        ".....w.....",
        "....wyw....",
        "...wyyyw...",
        "....wyw....",
        ".....w.....",
        "...........",
        "...........",
        "..........."]),
    "forest_sparkle_1": ((0.5, 0.5), [
        "...........",
        ".....w.....",
        ".....y.....",
        "..w..y..w..",
        "...wywyw...",
        ".yyywwwyyy.",
        "...wywyw...",
        "..w..y..w..",
        ".....y.....",
        ".....w.....",
        "..........."]),
    "forest_sparkle_2": ((0.5, 0.5), [
        ".....w.....",
        ".w...y...w.",
        "..y.....y..",
        "...........",
        ".....w.....",
        "wy..w.w..yw",
        ".....w.....",
        "...........",
        "..y.....y..",
        ".w...y...w.",
        ".....w....."]),
    "forest_sparkle_3": ((0.5, 0.5), [
        "w.........w",
        "...........",
        "...........",
        "...........",
        "...........",
        "y.........y",
        "...........",
        "...........",
        "...........",
        "...........",
        "w.........w"]),
    # Map objects sit on cell centres, so things standing on the ground have their pivot
    # half a cell (8 px) above their feet.
    "forest_spawn_sign": ((0.5, 8 / 18), [
        "....kk....",
        "...kyyk...",
        "..kyllyk..",
        ".kylgglyk.",
        "kylgggglyk",
        ".kylgglyk.",
        "..kyllyk..",
        "...kyyk...",
        "....kk....",
        "....ko....",
        "....ko....",
        "...kOok...",
        "....ko....",
        "....ko....",
        "...kOok...",
        "..kkkkkk..",
        ".knnnnnnk.",
        "kkkkkkkkkk"]),
}

def crate():
    """A 16 x 16 crate: a frame of boards round a braced panel."""
    inner = []
    for r in range(8):
        row = ["O" if r in (3, 4) else "o"] * 8
        row[r] = "y"
        if r + 1 < 8:
            row[r + 1] = "O"
        inner.append("".join(row))
    return (["k" * 16, "kyyyyyyyyyyyyyok", "kyoooooooooooOOk", "kyo" + "k" * 10 + "oOk"]
            + ["kyok" + r + "koOk" for r in inner]
            + ["kyo" + "k" * 10 + "oOk", "kyoooooooooooOOk", "kOOOOOOOOOOOOOOk", "k" * 16])


def shrine():
    """The finish shrine, 48 x 48: roof, beam with three sockets, posts, stone feet."""
    w, h = 48, 48
    grid = [["."] * w for _ in range(h)]

    def put(x, y, ch):
        if 0 <= x < w and 0 <= y < h:
            grid[y][x] = ch

    def rect(x0, y0, x1, y1, ch):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                put(x, y, ch)

    # Roof: a red curved board, wider than the gate.
    rect(1, 4, 46, 4, "k")
    rect(0, 5, 47, 8, "r")
    rect(0, 9, 47, 9, "R")
    rect(0, 10, 47, 10, "k")
    for x in range(0, 48):
        put(x, 5, "k" if x in (0, 47) else "r")
    rect(2, 6, 9, 6, "w")
    put(0, 4, "."), put(47, 4, ".")
    rect(0, 5, 0, 9, "k")
    rect(47, 5, 47, 9, "k")
    put(0, 3, "k"), put(47, 3, "k"), put(1, 3, "k"), put(46, 3, "k")
    # Beam with the three sockets the gems sit in.
    rect(5, 14, 42, 20, "o")
    rect(5, 14, 42, 14, "y")
    rect(5, 20, 42, 20, "O")
    rect(4, 13, 43, 13, "k")
    rect(4, 21, 43, 21, "k")
    rect(4, 13, 4, 21, "k")
    rect(43, 13, 43, 21, "k")
    for cx in (13, 24, 35):
        rect(cx - 4, 15, cx + 3, 19, "M")
        rect(cx - 5, 15, cx - 5, 19, "k")
        rect(cx + 4, 15, cx + 4, 19, "k")
        rect(cx - 4, 15, cx + 3, 15, "k")
        rect(cx - 4, 19, cx + 3, 19, "k")
    # Short struts between roof and beam.
    for x0 in (9, 36):
        rect(x0, 11, x0 + 3, 12, "O")
        rect(x0 - 1, 11, x0 - 1, 12, "k")
        rect(x0 + 4, 11, x0 + 4, 12, "k")
    # Posts: red wood on stone feet.
    for x0 in (6, 37):
        rect(x0, 22, x0 + 4, 41, "r")
        rect(x0 + 3, 22, x0 + 4, 41, "R")
        put(x0 + 1, 23, "w"), put(x0 + 1, 24, "w")
        rect(x0 - 1, 22, x0 - 1, 41, "k")
        rect(x0 + 5, 22, x0 + 5, 41, "k")
        rect(x0 - 2, 42, x0 + 6, 46, "s")
        rect(x0 - 2, 45, x0 + 6, 46, "m")
        rect(x0 - 3, 42, x0 - 3, 46, "k")
        rect(x0 + 7, 42, x0 + 7, 46, "k")
        rect(x0 - 3, 41, x0 + 7, 41, "k")
        rect(x0 - 3, 47, x0 + 7, 47, "k")
    return [("".join(r)) for r in grid]


def tree_line(width=256, height=128, seed=7):
    """Far forest: overlapping pines in two shades over a dark floor, tiling sideways."""
    far, near, ink = (47, 110, 96), (36, 86, 84), (28, 60, 66)
    px = [[None] * width for _ in range(height)]

    def pine(cx, base, h, colour, shade):
        half = max(4, h // 3)
        for y in range(h):
            row = base - y
            if row < 0 or row >= height:
                continue
            # Layers of branches: the width steps back every few rows.
            tier = (y % (h // 4 + 1)) / (h // 4 + 1)
            span = int(half * (1 - y / h) * (0.75 + 0.5 * (1 - tier))) + 1
            for dx in range(-span, span + 1):
                x = (cx + dx) % width
                edge = abs(dx) == span
                px[row][x] = ink if edge else (shade if dx > span // 3 else colour)

    for layer, (colour, shade, lo, hi, step) in enumerate(((far, near, 40, 70, 13), (near, ink, 30, 55, 17))):
        x = noise(layer, 1, seed) % step
        while x < width:
            h = lo + noise(x, layer, seed) % (hi - lo)
            pine(x, height - 33 - (layer * 4), h, colour, shade)
            x += step + noise(x, 9 + layer, seed) % 9
    # A deep floor, so pits and low views never see past the bottom of the layer.
    for y in range(height - 42, height):
        for x in range(width):
            px[y][x] = ink
    return px


def rows_to_pixels(rows):
    w = max(len(r) for r in rows)
    return [[None if ch == "." else PALETTE[ch] for ch in r.ljust(w, ".")] for r in rows]


def main(out_dir):
    images = []  # (name, pivot, pixel rows)
    for name, (pivot, rows) in SPRITES.items():
        rows = rows or crate()
        widths = {len(r) for r in rows}
        if len(widths) != 1:
            raise SystemExit(f"{name}: rows of different widths {sorted(widths)}")
        images.append((name, pivot, rows_to_pixels(rows)))
    images.append(("forest_shrine", (0.5, 8 / 48), rows_to_pixels(shrine())))
    images.append(("forest_bg_trees", (0.5, 0.0), tree_line()))

    # Shelf packing: one row per image height band, 1 pixel apart.
    sheet_w = 256
    x = y = shelf = 0
    placed = []
    for name, pivot, px in sorted(images, key=lambda i: -len(i[2])):
        w, h = len(px[0]), len(px)
        if x + w > sheet_w:
            x, y, shelf = 0, y + shelf + 1, 0
        placed.append((name, pivot, px, x, y))
        x += w + 1
        shelf = max(shelf, h)
    sheet_h = y + shelf
    pixels = [(0, 0, 0, 0)] * (sheet_w * sheet_h)
    atlas = []
    for name, pivot, px, x0, y0 in placed:
        for yy, row in enumerate(px):
            for xx, c in enumerate(row):
                if c is not None:
                    pixels[(y0 + yy) * sheet_w + x0 + xx] = c + (255,)
        atlas.append({"name": name, "rect": [x0, y0, len(px[0]), len(px)], "pivot": list(pivot)})
    atlas.sort(key=lambda a: a["name"])
    png(os.path.join(out_dir, "forest_art.png"), sheet_w, sheet_h, pixels)
    doc = {"image": "forest_art.png", "pixelsPerUnit": 16, "sprites": atlas}
    write_atomic(os.path.join(out_dir, "forest_art.json"), (json.dumps(doc, indent=1) + "\n").encode())


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content", "sprites"))
