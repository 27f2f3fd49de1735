#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the breakable terrain's small sprites as pixel-art text (content/sprites/terrain.px):
ground debris in three sizes for each tile library, wood splinters and pot shards, the pot,
the ground blocks and their spawners per library, the ice of frozen things and the peaks'
falling icicle.

    python3 tools/make_terrain_sprites.py [OUT_FILE]

Debris colours come from the tilesets' palettes (tools/make_tilesets.py), so a clod thrown
off swamp ground looks like swamp ground. Python 3 standard library only.
"""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_tilesets import PALETTES  # noqa: E402
from pngfile import write_atomic  # noqa: E402


def hexc(c):
    return "#%02x%02x%02x" % c


# Pieces drawn with a: outline, b: top colour, c: body, d: shade.
PIECES = {
    "small": [["ab", "cd"], [".a.", "abc", ".cd"], ["ac", "ca"]],
    "medium": [[".aa.", "abbc", "accd", ".dd."], ["aab.", "abcc", ".cdd", "..d."]],
    "huge": [["..aa..", ".abbc.", "abccca", "accccd", ".acdd.", "..dd.."],
             [".aaa..", "abbbca", "acccca", "acccdd", ".addd.", "..dd.."]],
}

# A breakable pot, standing on its pivot; shards of it; splinters of a crate.
POT = ["..kkkk..", ".kwoook.", "..kook..", ".kooook.", "kooooook", "koowoook", "kooooook", ".kooook.",
       "..kkkk.."]
SHARDS = [["ko", "oO"], ["k.", "oO", ".O"], ["kko", ".oO"]]
SPLINTERS = [["kHo"], ["k", "H", "o"], ["kH.", ".oO"]]

# Ground blocks: a full unit of layered earth with a grassy top; spawners: a dark funnel.
BLOCK_ROWS = 16


def block_rows():
    rows = []
    for y in range(BLOCK_ROWS):
        if y == 0 or y == BLOCK_ROWS - 1:
            rows.append("." + "a" * 14 + ".")
        elif y < 4:
            rows.append("a" + "b" * 14 + "a")
        elif y < 10:
            rows.append("a" + "".join("c" if (x * 7 + y * 3) % 11 else "d" for x in range(14)) + "a")
        else:
            rows.append("a" + "".join("d" if (x * 5 + y) % 9 else "c" for x in range(14)) + "a")
    return rows


def spawner_rows():
    return ["aaaaaaaaaaaaaaaa", "abbbbbbbbbbbbbba", "acccccccccccccca", ".adddddddddddda.", "..adddddddddda..",
            "...aaaaaaaaaa..."]


ICE_BLOCK = ["..kkkkkkkkkkkk..", ".kwwsssssssssssk", "kwwssssssssssssk", "kwsssssssssbsssk", "ksssssssssbsssbk",
             "kssssssssbsssbsk", "ksssssssbsssbssk", "kssssssssssbsssk", "kssbssssssbssssk", "ksbssssssssssssk",
             "kbssssssssssssbk", "kssssssssssssbbk", "ksssssssssssbbbk", "kssssssssssbbbbk", ".kbbbbbbbbbbbbk.",
             "..kkkkkkkkkkkk.."]
ICE_CHUNK = ["..kkkk..", ".kwwssk.", "kwssssbk", "kssssbbk", "ksssbbbk", ".kbbbbk.", "..kkkk.."]
# An icicle: a lump of ice frozen to the ceiling with three points hanging from it; as a
# falling block it fills its unit, so the lump spans the width and the points the rest.
ICICLE = ["kkkkkkkkkkkkkkkk", "kwwwsssssssssssk", "kwsssssssssbsssk", "kssssssbssssbbsk", ".kssssbbsssbbbk.",
          ".kwssk.kwssk.kk.", "..kssk.kwsk..kk.", "..kwsk.kssk.....", "..kssk..kwk.....", "...ksk..ksk.....",
          "...kwk..kk......", "...ksk...k......", "....kk..........", "....k...........", "................",
          "................"]
ICE_SHARDS = [["kw", "sb"], [".k.", "ksb", ".b."], ["kws", ".bb"]]


def sprite(name, rows, pivot=None):
    out = ["sprite " + name]
    if pivot:
        out.append("  pivot %s %s" % pivot)
    out += ["  " + r for r in rows]
    out.append("end")
    return out


def main(path):
    lines = ["# Breakable terrain: debris, the pot, ground blocks and spawners per tile library, ice.",
             "# Written by tools/make_terrain_sprites.py; edit that instead.", "ppu 16", "pivot 0.5 0.5"]
    for lib, pal in PALETTES.items():
        lines += ["palette", "  a " + hexc(pal["INK"]), "  b " + hexc(pal["GRASS"]), "  c " + hexc(pal["DIRT"]),
                  "  d " + hexc(pal["DIRT_DEEP"])]
        for size, shapes in PIECES.items():
            for i, rows in enumerate(shapes):
                lines += sprite("debris_%s_%s_%d" % (lib, size, i), rows)
        lines += sprite("block_%s" % lib, block_rows())
        lines += sprite("spawner_%s" % lib, spawner_rows(), ("0.5", "1"))
    lines += ["palette", "  k #3a2a2a", "  w #f4e4c4", "  o #c06a3a", "  O #7a3a2a", "  H #ffcd75"]
    lines += sprite("pot", POT, ("0.5", "0.89"))
    for i, rows in enumerate(SHARDS):
        lines += sprite("debris_pot_%d" % i, rows)
    lines += ["palette", "  o #c28b2c", "  O #8a5a2a"]
    for i, rows in enumerate(SPLINTERS):
        lines += sprite("debris_wood_%d" % i, rows)
    lines += ["palette", "  k #29366f", "  w #f4f4f4", "  s #73eff7", "  b #41a6f6"]
    lines += sprite("ice_block", ICE_BLOCK, ("0.5", "0"))
    lines += sprite("ice_chunk", ICE_CHUNK)
    lines += sprite("icicle", ICICLE)
    for i, rows in enumerate(ICE_SHARDS):
        lines += sprite("debris_ice_%d" % i, rows)
    write_atomic(path, ("\n".join(lines) + "\n").encode())


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else
         os.path.join(os.path.dirname(__file__), "..", "content", "sprites", "terrain.px"))
