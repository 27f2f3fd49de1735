#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the small test tileset (content/tilesets/test_ground.png and .tsj).

Tile 0 is plain ground, tile 1 a one-way plank; tiles 8..31 are the shaped ground tiles
(height 1-3 layers, upper or lower half of the cell, lone / left end / middle / right end),
with their shape in the tile properties "height", "position" and "direction".
Python 3 standard library only.
"""
import json
import os
import sys

from pngfile import png

COLS, ROWS, T = 8, 4, 16
SOIL = [(120, 84, 52), (98, 66, 40), (78, 52, 32)]   # one colour per ground layer
GRASS = (92, 168, 64)
PLANK = (160, 120, 70)


def shaped(height, position, direction):
    """Pixels (x, y, colour) of a shaped tile: layers stacked under a grass line."""
    top = 0 if position == 0 else 8
    out = []
    for y in range(top, top + 8):
        for x in range(T):
            left_end = direction in (0, 1) and x < 2
            right_end = direction in (0, 3) and x > 13
            if (left_end or right_end) and y == top:
                continue  # rounded ends of a run
            band = min((y - top) * height // 8, height - 1)
            out.append((x, y, GRASS if y - top < 2 else SOIL[band]))
    return out


def main(out_dir):
    pixels = [(0, 0, 0, 0)] * (COLS * T * ROWS * T)

    def put(tile, x, y, c):
        tx, ty = tile % COLS, tile // COLS
        pixels[(ty * T + y) * COLS * T + tx * T + x] = c + (255,)

    tiles = []
    for y in range(T):
        for x in range(T):
            put(0, x, y, GRASS if y < 3 else SOIL[(x + y) % 3 // 2])
    tiles.append({"id": 0, "properties": [{"name": "name", "type": "string", "value": "ground"}]})
    for y in range(4):
        for x in range(T):
            put(1, x, y, PLANK)
    tiles.append({"id": 1, "properties": [{"name": "name", "type": "string", "value": "plank"}],
                  "objectgroup": {"type": "objectgroup", "draworder": "index", "name": "", "opacity": 1,
                                  "visible": True, "x": 0, "y": 0,
                                  "objects": [{"id": 1, "name": "", "type": "", "x": 0, "y": 0, "width": 16,
                                               "height": 4, "rotation": 0, "visible": True}]}})
    for position in (0, 1):
        for height in (1, 2, 3):
            for direction in range(4):
                tid = 8 + position * 12 + (height - 1) * 4 + direction
                for x, y, c in shaped(height, position, direction):
                    put(tid, x, y, c)
                top = 0 if position == 0 else 8
                tiles.append({
                    "id": tid,
                    "properties": [
                        {"name": "direction", "type": "int", "value": direction},
                        {"name": "height", "type": "int", "value": height},
                        {"name": "position", "type": "int", "value": position},
                    ],
                    "objectgroup": {"type": "objectgroup", "draworder": "index", "name": "", "opacity": 1,
                                    "visible": True, "x": 0, "y": 0,
                                    "objects": [{"id": 1, "name": "", "type": "", "x": 0, "y": top, "width": 16,
                                                 "height": 8, "rotation": 0, "visible": True}]},
                })
    png(os.path.join(out_dir, "test_ground.png"), COLS * T, ROWS * T, pixels)
    tileset = {
        "type": "tileset", "version": "1.8", "tiledversion": "1.8.2", "name": "test_ground",
        "tilewidth": T, "tileheight": T, "tilecount": COLS * ROWS, "columns": COLS, "margin": 0, "spacing": 0,
        "image": "test_ground.png", "imagewidth": COLS * T, "imageheight": ROWS * T, "tiles": tiles,
    }
    path = os.path.join(out_dir, "test_ground.tsj")
    with open(path + ".tmp", "w") as f:
        json.dump(tileset, f, indent=1)
        f.write("\n")
    os.replace(path + ".tmp", path)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content", "tilesets"))
