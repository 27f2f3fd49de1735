#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Picks the edge variant of every forest tile in a level sketch, in place.

    python3 tools/forest_autotile.py tools/sketches/forest.txt

Draw solid cells of the "Ground", "Dirt" and "Stone" layers with any of their characters
and planks of the "Planks" layer with any plank character; this rewrites each cell with the
variant whose outline and grass match its open sides (a side is open when no solid layer
has a cell there; beyond the left, right and bottom edges of the map counts as solid).
Mud cells (x y z) keep their character. The character sets are the legend lines written by
tools/make_tilesets.py's numbering:
    Ground  '#' then A..O        (tile = open sides: top 1, left 2, right 4, bottom 8)
    Dirt    a..h for a top open, the Ground characters otherwise
    Stone   0..9 then P..U       (tile 24 + open sides)
    Planks  [ = ] -              (left end, middle, right end, single)
Then run tools/tmj_from_sketch.py on the sketch. Python 3 standard library only.
"""
import os
import sys

GROUND = "#ABCDEFGHIJKLMNO"
DIRT_TOP = "abcdefgh"  # the open-top variants 1, 3, 5, ... 15
STONE = "0123456789PQRSTU"
MUD = "xyz"
PLANKS = "[=]-"
SOLID_LAYERS = ("Ground", "Dirt", "Stone")


def read_layers(lines):
    """Layer name -> (line numbers of its rows, rows)."""
    layers, current = {}, None
    for i, line in enumerate(lines):
        if line.startswith("|"):
            if current is not None:
                layers[current][0].append(i)
                layers[current][1].append(line.rstrip())
            continue
        words = line.split()
        if words and words[0] in ("layer", "objects", "group", "endgroup"):
            current = words[1] if words[0] == "layer" else None
            if current is not None:
                layers[current] = ([], [])
    return layers


def cells(row):
    body = row[1:]
    return body[:-1] if body.endswith("|") else body


def main(path):
    with open(path) as f:
        lines = f.read().split("\n")
    layers = read_layers(lines)
    height = max(len(rows) for _, rows in layers.values())
    width = max(len(cells(r)) for _, rows in layers.values() for r in rows)

    def grid(name):
        if name not in layers:
            return None
        rows = [cells(r).ljust(width, ".") for r in layers[name][1]]
        return [["."] * width for _ in range(height - len(rows))] + [list(r) for r in rows]

    grids = {n: grid(n) for n in SOLID_LAYERS + ("Planks",)}

    def solid(x, y):
        if x < 0 or x >= width or y >= height:
            return True
        if y < 0:
            return False
        return any(g is not None and g[y][x] not in ". " for n, g in grids.items() if n in SOLID_LAYERS)

    for name in SOLID_LAYERS:
        g = grids[name]
        if g is None:
            continue
        for y in range(height):
            for x in range(width):
                ch = g[y][x]
                if ch in ". " or (name == "Ground" and ch in MUD):
                    continue
                sides = ((not solid(x, y - 1)) * 1 | (not solid(x - 1, y)) * 2 | (not solid(x + 1, y)) * 4
                         | (not solid(x, y + 1)) * 8)
                if name == "Stone":
                    g[y][x] = STONE[sides]
                elif name == "Dirt" and sides & 1:
                    g[y][x] = DIRT_TOP[sides // 2]
                else:
                    g[y][x] = GROUND[sides]
    g = grids["Planks"]
    if g is not None:
        for y in range(height):
            for x in range(width):
                if g[y][x] in ". ":
                    continue
                left = x > 0 and g[y][x - 1] not in ". "
                right = x + 1 < width and g[y][x + 1] not in ". "
                g[y][x] = "-" if not left and not right else "[" if not left else "]" if not right else "="

    for name, g in grids.items():
        if g is None:
            continue
        numbers, rows = layers[name]
        skip = height - len(rows)
        for k, n in enumerate(numbers):
            lines[n] = "|" + "".join(g[skip + k]) + "|"
    tmp = path + ".tmp"
    with open(tmp, "w") as f:
        f.write("\n".join(lines))
    os.replace(tmp, path)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    main(sys.argv[1])
