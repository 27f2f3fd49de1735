#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the four tilesets, forest, swamp, desert and peaks (content/tilesets/NAME.png and
NAME.tsj). They share one layout, so a level sketch paints with the same ids in each; the
palette and the surface materials differ, and the peaks draw their own packed ice, snow
decoration and icicles.

    python3 tools/make_tilesets.py [OUT_DIR]

Ground tiles come in sixteen variants, one per set of open sides (top, left, right,
bottom), so edges get an outline and the top gets its grass; tools/forest_autotile.py picks
the variant of every cell of a sketch. Ids:
     0-15  grassy ground, id = open sides (top 1, left 2, right 4, bottom 8)
    16-23  bare dirt top for the dirt path: the variants with the top open, in order
    24-39  stone blocks, 24 + open sides
    40-42  mud on the ground top: left end, middle, right end
    43-46  one-way wooden plank: left end, middle, right end, single (6 px thick)
    47     plank post (no collision)
    48-59  decoration, no collision
    64-87  breakable shaped ground: 64 + position * 12 + (layers - 1) * 4 + direction, with
           position 0 high (ground hangs from the top of the cell) or 1 low (lies on its
           bottom), 1-3 layers of 5, 10 or 16 px, direction 0 lone, 1 left end, 2 middle,
           3 right end; each carries "height", "position" and "direction" properties
    88-89  plain breakable blocks (cracked earth, brittle brick)
    90     hard block, for ceilings that bump the hero's head
    91-92  peaks only: icicles hanging from a ceiling (a fringe and a long one), no collision
Every tile carries "name" and "material" properties; decoration has "collider": false and
planks "oneWay": true. Python 3 standard library only; files are written atomically.
"""
import json
import os
import sys

from pngfile import png, write_atomic

T = 16
COLS = 8
ROWS = 12

TOP, LEFT, RIGHT, BOTTOM = 1, 2, 4, 8

# The forest palette: a handful of greens, earth browns, mossy stone and warm wood.
INK = (36, 22, 26)             # terrain outline
GRASS_HI = (167, 240, 112)
GRASS = (56, 183, 100)
GRASS_LO = (37, 113, 121)
DIRT_HI = (156, 106, 60)
DIRT = (122, 78, 45)
DIRT_LO = (90, 58, 34)
DIRT_DEEP = (68, 44, 30)
PEBBLE = (170, 140, 110)
PATH_HI = (196, 150, 96)
PATH = (170, 118, 70)
STONE_HI = (148, 176, 194)
STONE = (104, 124, 146)
STONE_LO = (70, 84, 110)
MORTAR = (51, 60, 87)
MOSS = (90, 160, 90)
WOOD_HI = (255, 205, 117)
WOOD = (194, 139, 44)
WOOD_LO = (138, 90, 42)
MUD_HI = (168, 128, 96)
MUD = (110, 76, 56)
MUD_LO = (72, 48, 38)
RED = (228, 59, 68)
YELLOW = (255, 205, 117)
WHITE = (244, 244, 244)
CAP = (177, 62, 83)
STEM = (230, 220, 200)

COLOR_NAMES = ("INK", "GRASS_HI", "GRASS", "GRASS_LO", "DIRT_HI", "DIRT", "DIRT_LO", "DIRT_DEEP", "PEBBLE",
               "PATH_HI", "PATH", "STONE_HI", "STONE", "STONE_LO", "MORTAR", "MOSS", "WOOD_HI", "WOOD",
               "WOOD_LO", "MUD_HI", "MUD", "MUD_LO", "RED", "YELLOW", "WHITE", "CAP", "STEM")
FOREST = {n: globals()[n] for n in COLOR_NAMES}

# Each library keeps the forest's shapes and gets its own small palette: the swamp is
# murky moss over black peat with slimy teal stone, the desert sun-bleached sand over
# terracotta with pale sandstone.
PALETTES = {
    "forest": FOREST,
    "swamp": dict(FOREST, INK=(20, 26, 30), GRASS_HI=(150, 196, 96), GRASS=(86, 140, 70), GRASS_LO=(50, 92, 72),
                  DIRT_HI=(104, 86, 70), DIRT=(74, 60, 52), DIRT_LO=(54, 44, 40), DIRT_DEEP=(38, 32, 32),
                  PEBBLE=(128, 120, 100), PATH_HI=(140, 128, 92), PATH=(112, 98, 72),
                  STONE_HI=(120, 160, 150), STONE=(78, 112, 108), STONE_LO=(52, 78, 80), MORTAR=(34, 50, 56),
                  MOSS=(110, 150, 60), WOOD_HI=(180, 150, 100), WOOD=(128, 98, 62), WOOD_LO=(88, 64, 44),
                  MUD_HI=(110, 120, 80), MUD=(70, 80, 56), MUD_LO=(44, 52, 40), RED=(190, 80, 140),
                  YELLOW=(220, 220, 120), CAP=(150, 90, 160),
                  # Its own details: still water in the pools, lily pads on it, wet bank lips.
                  WATER_HI=(170, 214, 206), WATER=(64, 118, 122), WATER_LO=(40, 80, 90),
                  LILY_HI=(170, 220, 110), LILY=(92, 160, 78), BLOSSOM=(240, 190, 220)),
    "desert": dict(FOREST, INK=(58, 30, 26), GRASS_HI=(255, 236, 170), GRASS=(240, 200, 120), GRASS_LO=(206, 156, 88),
                   DIRT_HI=(226, 140, 90), DIRT=(192, 102, 64), DIRT_LO=(154, 76, 50), DIRT_DEEP=(118, 56, 42),
                   PEBBLE=(250, 214, 160), PATH_HI=(250, 224, 160), PATH=(228, 188, 120),
                   STONE_HI=(250, 228, 180), STONE=(214, 180, 130), STONE_LO=(170, 130, 90), MORTAR=(120, 84, 60),
                   MOSS=(150, 170, 90), WOOD_HI=(240, 200, 140), WOOD=(190, 136, 80), WOOD_LO=(134, 88, 52),
                   MUD_HI=(220, 170, 110), MUD=(180, 130, 80), MUD_LO=(130, 90, 56), RED=(230, 90, 60),
                   YELLOW=(255, 230, 120), CAP=(200, 90, 70)),
    # The peaks: wind-packed snow over blue-grey frozen rock, ice blocks for stone, slush
    # for mud, and frost-grey wood.
    "peaks": dict(FOREST, INK=(26, 32, 56), GRASS_HI=(250, 252, 255), GRASS=(222, 234, 246), GRASS_LO=(168, 190, 222),
                  DIRT_HI=(130, 142, 170), DIRT=(96, 106, 136), DIRT_LO=(72, 80, 110), DIRT_DEEP=(52, 58, 86),
                  PEBBLE=(180, 196, 220), PATH_HI=(236, 242, 250), PATH=(200, 214, 232),
                  STONE_HI=(226, 248, 255), STONE=(150, 214, 240), STONE_LO=(96, 164, 214), MORTAR=(70, 128, 190),
                  MOSS=(240, 248, 255), WOOD_HI=(214, 190, 150), WOOD=(156, 124, 92), WOOD_LO=(104, 82, 66),
                  MUD_HI=(190, 210, 226), MUD=(140, 164, 186), MUD_LO=(100, 122, 148), RED=(120, 190, 240),
                  YELLOW=(250, 240, 200), WHITE=(255, 255, 255), CAP=(90, 140, 200), STEM=(220, 228, 240)),
}
# Surface materials by library: forest tags stay as they are.
MATERIALS = {
    "forest": {},
    "swamp": {},
    "desert": {"grass": "sand", "dirt": "sand"},
    # snow crunches like gravel; frozen rock is stone; ice blocks are ice
    "peaks": {"grass": "gravel", "dirt": "stone", "stone": "ice"},
}


def swamp_bank(t, name, seed):
    """Swamp tops: the moss ends in a lip of wet mud with a shine, and reed stubs poke up."""
    if not name.startswith("ground_top"):
        return
    for x in range(T):
        y = next((y for y in range(5, 9) if t.get(x, y) == DIRT_LO), None)
        if y is not None:
            t.put(x, y, MUD_HI if noise(x, y, seed) < 90 else MUD)
            if y + 1 < T:
                t.put(x, y + 1, MUD_LO)
    # Reed stubs: short bright stalks standing in the moss.
    for i in range(2):
        x = 2 + noise(i, 13, seed) % 12
        if t.get(x, 1) == GRASS_HI:
            t.put(x, 1, LILY_HI)
            t.put(x, 2, LILY)


def swamp_pool(t, name, seed):
    """Swamp pools are still water, not mud: a dark surface with a reflected line and lily pads."""
    if not name.startswith("mud_"):
        return
    for x in range(T):
        if t.get(x, 2) not in (MUD_HI, MUD, MUD_LO):
            continue
        for y in range(2, 10):
            c = t.get(x, y)
            if c in (MUD_HI, MUD, MUD_LO):
                t.put(x, y, WATER_HI if y == 2 else WATER_LO if y >= 7 else WATER)
        if (x + seed) % 5 < 2:
            t.put(x, 4, WATER_HI)  # the sky in the water
    # One lily pad with a notch, and a blossom on the middle part.
    px = 3 + noise(1, 1, seed) % 8
    for dx in range(-2, 3):
        if t.get(px + dx, 3) in (WATER, WATER_HI):
            t.put(px + dx, 3, LILY if abs(dx) < 2 else LILY_HI)
    if t.get(px, 2) == WATER_HI:
        t.put(px, 2, LILY_HI)
    if name == "mud_middle":
        t.put(px + 1, 2, BLOSSOM)


# The swamp's own decorations in place of two of the forest's, on the same tile ids.
SWAMP_DECOR = {
    "fern": [  # a dead tree: a bare snag with broken forks
        "..k.....k.",
        "..ok...kO.",
        "...ok.kO..",
        "k...okO...",
        "Ok..oO....",
        ".Ok.oO..k.",
        "..OkoOkkO.",
        "....oO....",
        "....oO....",
        "...koOk...",
        "..kGoOGk.."],
    "red_flowers": [  # reeds: cattails with brown heads
        ".k....k...",
        "kDk..kDk..",
        "kDk..kDk.k",
        "kDk..kDkkD",
        ".gk..kg.kD",
        ".g.k.g..kD",
        ".g.kg...g.",
        ".gk.g..g..",
        ".g..g.g...",
        "kg.kgkg...",
        ".kgGgGk..."],
}


def swamp_decor(t, name, seed):
    """Swamp decorations: a dead tree for the fern, reeds for the red flowers."""
    if name in SWAMP_DECOR:
        t.px = sprite(SWAMP_DECOR[name], DECOR_PALETTE).px


# Each library's own details, drawn over its finished tiles: (tile, name, seed) -> None.
DETAILS = {
    "forest": (),
    "swamp": (swamp_bank, swamp_pool, swamp_decor),
    "desert": (),
}


def use_palette(library):
    """Points the drawing colours at one library's palette."""
    globals().update(PALETTES[library])
    global DECOR_PALETTE
    DECOR_PALETTE = make_decor_palette()


def noise(x, y, seed):
    """A fixed pseudo-random byte per pixel, so remaking the sheet gives the same art."""
    h = (x * 374761393 + y * 668265263 + seed * 2246822519) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return (h ^ (h >> 16)) & 0xFF


class Tile:
    def __init__(self):
        self.px = [[None] * T for _ in range(T)]

    def put(self, x, y, c):
        if 0 <= x < T and 0 <= y < T:
            self.px[y][x] = c

    def get(self, x, y):
        return self.px[y][x] if 0 <= x < T and 0 <= y < T else None

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)


def round_corners(t, sides):
    """Cuts the outer corners where two open sides meet and re-inks the cut."""
    for cx, cy, need in ((0, 0, TOP | LEFT), (15, 0, TOP | RIGHT), (0, 15, BOTTOM | LEFT), (15, 15, BOTTOM | RIGHT)):
        if sides & need != need:
            continue
        sx = 1 if cx == 0 else -1
        sy = 1 if cy == 0 else -1
        for dx, dy in ((0, 0), (1, 0), (0, 1)):
            t.put(cx + sx * dx, cy + sy * dy, None)
        for dx, dy in ((2, 0), (1, 1), (0, 2)):
            t.put(cx + sx * dx, cy + sy * dy, INK)


def earth(t, sides, seed):
    """Dirt with stones and roots, shaded towards open sides, inked on them."""
    for y in range(T):
        for x in range(T):
            n = noise(x, y, seed)
            c = DIRT
            if n < 18:
                c = DIRT_LO
            elif n < 26:
                c = DIRT_HI
            t.put(x, y, c)
    # A few pebbles, two pixels each, kept off the edges.
    for i in range(3):
        px = 2 + noise(i, 7, seed) % 11
        py = 3 + noise(i, 9, seed) % 10
        t.put(px, py, PEBBLE)
        t.put(px + 1, py, DIRT_LO)
        t.put(px, py + 1, DIRT_LO)
    if sides & LEFT:
        t.rect(1, 0, 1, 15, DIRT_LO)
        t.rect(0, 0, 0, 15, INK)
    if sides & RIGHT:
        t.rect(14, 0, 14, 15, DIRT_DEEP)
        t.rect(15, 0, 15, 15, INK)
    if sides & BOTTOM:
        t.rect(0, 14, 15, 14, DIRT_DEEP)
        t.rect(0, 15, 15, 15, INK)
        if sides & LEFT:
            t.put(1, 14, DIRT_DEEP)


def grass_cap(t, sides, seed, x0=0, x1=15):
    """The grass on an open top: a bright lip, blades hanging into the dirt."""
    for x in range(x0, x1 + 1):
        notch = noise(x, 0, seed) < 50 and 2 < x < 13
        if notch:
            t.put(x, 0, None)
            t.put(x, 1, INK)
        else:
            t.put(x, 0, INK)
            t.put(x, 1, GRASS_HI)
        t.put(x, 2, GRASS_HI if noise(x, 2, seed) < 120 else GRASS)
        t.put(x, 3, GRASS)
        t.put(x, 4, GRASS)
        drip = 5 + noise(x, 5, seed) % 3
        for y in range(5, drip + 1):
            t.put(x, y, GRASS_LO if y == drip else GRASS)
        t.put(x, drip + 1, DIRT_LO)
    if sides & LEFT and x0 == 0:
        t.rect(0, 0, 0, 7, INK)
        t.rect(1, 2, 1, 6, GRASS_LO)
    if sides & RIGHT and x1 == 15:
        t.rect(15, 0, 15, 7, INK)
        t.rect(14, 2, 14, 6, GRASS_LO)


def ground(sides, seed):
    t = Tile()
    earth(t, sides, seed)
    if sides & TOP:
        grass_cap(t, sides, seed)
    round_corners(t, sides)
    return t


def dirt_top(sides, seed):
    """A trodden path: light packed earth with pebbles instead of grass."""
    t = Tile()
    earth(t, sides, seed)
    for x in range(T):
        t.put(x, 0, INK)
        t.put(x, 1, PATH_HI)
        t.put(x, 2, PATH_HI if noise(x, 2, seed) < 90 else PATH)
        t.put(x, 3, PATH)
        t.put(x, 4, PATH if noise(x, 4, seed) < 140 else DIRT_HI)
        t.put(x, 5, DIRT_LO)
    for i in range(2):
        px = 2 + noise(i, 3, seed + 5) % 11
        t.put(px, 2, PEBBLE)
        t.put(px, 3, DIRT_LO)
    if sides & LEFT:
        t.rect(0, 0, 0, 5, INK)
    if sides & RIGHT:
        t.rect(15, 0, 15, 5, INK)
    round_corners(t, sides)
    return t


def stone(sides, seed):
    """Mossy stone bricks: two courses per tile, joints offset by half a brick."""
    t = Tile()
    for y in range(T):
        for x in range(T):
            n = noise(x, y, seed)
            t.put(x, y, STONE_LO if n < 20 else STONE)
    for row, y0 in enumerate((0, 8)):
        t.rect(0, y0 + 7, 15, y0 + 7, MORTAR)
        joint = 3 if row == 0 else 11
        t.rect(joint, y0, joint, y0 + 6, MORTAR)
        for x in range(T):
            if t.get(x, y0) != MORTAR:
                t.put(x, y0, STONE_HI)
        t.rect(joint + 1, y0, joint + 1, y0 + 6, STONE_HI)
    if sides & TOP:
        t.rect(0, 0, 15, 0, INK)
        for x in range(T):
            depth = 1 + noise(x, 1, seed) % 3
            for y in range(1, depth + 1):
                t.put(x, y, MOSS if y < depth else GRASS_LO)
    if sides & LEFT:
        t.rect(0, 0, 0, 15, INK)
    if sides & RIGHT:
        t.rect(15, 0, 15, 15, INK)
        t.rect(14, 1, 14, 14, STONE_LO)
    if sides & BOTTOM:
        t.rect(0, 15, 15, 15, INK)
        t.rect(0, 14, 15, 14, STONE_LO)
    round_corners(t, sides)
    return t


def packed_ice(sides, seed):
    """Packed ice: pale blocks with slanted shine streaks and a few trapped bubbles; a rim of
    snow where the top is open."""
    t = Tile()
    for y in range(T):
        for x in range(T):
            n = noise(x, y, seed)
            t.put(x, y, STONE_LO if n < 14 else STONE)
    # Two slanted streaks of shine, one long and one short.
    for k in range(9):
        t.put(3 + k, 12 - k, STONE_HI)
        t.put(4 + k, 12 - k, STONE_HI)
    for k in range(4):
        t.put(10 + k, 14 - k, STONE_HI)
    for i in range(2):
        bx = 2 + noise(i, 5, seed) % 11
        by = 3 + noise(i, 6, seed) % 10
        t.put(bx, by, STONE_HI)
        t.put(bx + 1, by + 1, MORTAR)
    # A faint seam where two blocks of ice were pressed together.
    if not sides & BOTTOM:
        for x in range(T):
            if noise(x, 15, seed) < 90:
                t.put(x, 15, STONE_LO)
    if sides & TOP:
        t.rect(0, 0, 15, 0, INK)
        for x in range(T):
            depth = 1 + noise(x, 1, seed) % 3
            for y in range(1, depth + 1):
                t.put(x, y, GRASS_HI if y < depth else GRASS_LO)
    if sides & LEFT:
        t.rect(0, 0, 0, 15, INK)
        t.rect(1, 1, 1, 14, STONE_HI)
    if sides & RIGHT:
        t.rect(15, 0, 15, 15, INK)
        t.rect(14, 1, 14, 14, STONE_LO)
    if sides & BOTTOM:
        t.rect(0, 15, 15, 15, INK)
        t.rect(0, 14, 15, 14, MORTAR)
    round_corners(t, sides)
    return t


def icicles(long):
    """Icicles hanging from the top of the cell: a fringe of short ones, or one long one."""
    t = Tile()
    spikes = ((3, 13),) if long else ((1, 5), (5, 8), (9, 4), (12, 7))
    for x0, length in spikes:
        width = 3 if long else 2
        for y in range(length):
            w = max(1, width - (y * width) // length)
            for dx in range(w):
                x = x0 + dx + (width - w) // 2
                t.put(x, y, STONE_HI if dx == 0 else STONE)
            t.put(x0 + (width - w) // 2 - 1, y, INK)
            t.put(x0 + (width - w) // 2 + w, y, INK)
        t.put(x0 + width // 2, length, INK)
    if long:
        for x0, length in ((9, 6), (12, 4)):
            for y in range(length):
                t.put(x0, y, STONE_HI if y < length - 2 else STONE)
                t.put(x0 - 1, y, INK)
                t.put(x0 + 1, y, INK)
            t.put(x0, length, INK)
    return t


def mud(part, seed):
    """Sticky mud in the ground top; the ends blend into grass."""
    t = ground(TOP, seed)
    x0 = 6 if part == "left" else 0
    x1 = 9 if part == "right" else 15
    for x in range(x0, x1 + 1):
        t.put(x, 0, None)
        t.put(x, 1, INK)
        for y in range(2, 9):
            t.put(x, y, MUD_HI if y == 2 else MUD_LO if y == 8 else MUD)
        if noise(x, 9, seed) < 110:
            t.put(x, 9, MUD_LO)
    # Bubbles and a wet shine.
    for bx in (x0 + 2, x0 + 8):
        if bx + 2 <= x1:
            t.put(bx, 4, MUD_HI)
            t.put(bx + 1, 4, MUD_HI)
            t.put(bx + 2, 5, MUD_HI)
            t.put(bx, 5, MUD_LO)
            t.put(bx + 1, 6, MUD_LO)
    if part == "left":
        t.put(x0, 1, INK)
        t.put(x0 - 1, 2, INK)
    if part == "right":
        t.put(x1 + 1, 2, INK)
    return t


def plank(left, right):
    t = Tile()
    for x in range(T):
        t.put(x, 0, INK)
        t.put(x, 1, WOOD_HI)
        t.put(x, 2, WOOD)
        t.put(x, 3, WOOD)
        t.put(x, 4, WOOD_LO)
        t.put(x, 5, INK)
    for seam in (7, 15):
        t.rect(seam, 1, seam, 4, WOOD_LO)
    for nail in (2, 10):
        t.put(nail, 2, INK)
    if left:
        t.rect(0, 0, 0, 5, INK)
        t.put(0, 0, None)
        t.put(0, 5, None)
    if right:
        t.rect(15, 0, 15, 5, INK)
        t.put(15, 0, None)
        t.put(15, 5, None)
    # A little brace under each end.
    if left:
        t.rect(2, 6, 3, 7, WOOD_LO)
        t.put(2, 8, WOOD_LO)
    if right:
        t.rect(12, 6, 13, 7, WOOD_LO)
        t.put(13, 8, WOOD_LO)
    return t


def post():
    t = Tile()
    for y in range(T):
        t.put(6, y, INK)
        t.put(7, y, WOOD_HI)
        t.put(8, y, WOOD)
        t.put(9, y, INK)
    for y in (4, 11):
        t.put(8, y, WOOD_LO)
    return t


def sprite(rows, palette, hanging=False):
    """A decoration drawn as text rows, standing on the bottom of the cell (or hanging
    from its top)."""
    t = Tile()
    top = 0 if hanging else T - len(rows)
    for y, row in enumerate(rows):
        left = (T - len(row)) // 2
        for x, ch in enumerate(row):
            if ch != ".":
                t.put(left + x, top + y, palette[ch])
    return t


def make_decor_palette():
    return {"k": INK, "g": GRASS, "G": GRASS_LO, "h": GRASS_HI, "r": RED, "y": YELLOW, "w": WHITE,
                 "c": CAP, "s": STEM, "p": PEBBLE, "d": DIRT_LO, "D": DIRT, "o": WOOD, "O": WOOD_LO,
            "H": WOOD_HI, "m": STONE, "M": STONE_LO, "n": STONE_HI}


DECOR_PALETTE = make_decor_palette()

DECOR = [
    ("tuft", "grass", [
        "..k...k..",
        ".khk.kgk.",
        ".kgkkgGk.",
        "kgGgkgGGk"]),
    ("tall_grass", "grass", [
        "....k.....",
        "...khk..k.",
        "k..kgk.khk",
        "hk.kgGkkgk",
        "kgkkgGkgGk",
        ".kgkgGgGk.",
        ".kGgGGgGk."]),
    ("red_flowers", "grass", [
        ".krk....",
        "krwrk.k.",
        ".krk.kyk",
        "..gk..gk",
        ".kgk.kgk",
        "kgGgkgGk"]),
    ("yellow_flowers", "grass", [
        "...k.k....",
        "..kykyk...",
        "...kyk..k.",
        "k...g..kwk",
        "yk.kg...g.",
        "kgkgGk.kgk",
        ".kgGgkkgGk"]),
    ("mushrooms", "grass", [
        "..kkkk.....",
        ".kcwccck...",
        "kcccwcck...",
        "kkkkkkkk.k.",
        "...ksk..kck",
        "...ksk.kkkk",
        "..kssk..ks."]),
    ("pebbles", "stone", [
        "...kkk....",
        "..knnmk.kk",
        "kkmmmMkkmk"]),
    ("fern", "grass", [
        "k.......k",
        "gk..k..kg",
        "kgk.g.kgk",
        ".kgkgkgk.",
        "..kgGgk..",
        "...kGk..."]),
    ("sign", "wood", [
        "kkkkkkkkk..",
        "kHHHHHHHok.",
        "kHkkkHHHook",
        "kHHHHHHHok.",
        "kkkkkkkkk..",
        "...kok.....",
        "...kok.....",
        "...kOk....."]),
    ("vines", "grass", [
        "kgk.kgk.kg",
        "kGk.kgk.kG",
        ".gk.kGk..g",
        ".Gk..gk..k",
        ".k...Gk...",
        ".....gk...",
        ".....k....",
    ]),
    ("sapling", "grass", [
        "..kk....",
        ".kghk...",
        "kgGhgk..",
        ".kkgGkk.",
        "...kDk..",
        "...kDk..",
        "..kddDk."]),
    ("stump", "wood", [
        ".kkkkkk.",
        "kHoHHoHk",
        "kOoooOOk",
        "kOOoOOOk",
        "kkOOoOkk"]),
    ("bush_small", "grass", [
        "..kkk.kk..",
        ".khggkgGk.",
        "khgggggGGk",
        "kgggggGGGk",
        ".kkkkkkkk."]),
]


# The peaks keep the slots of the decoration above but draw what grows on a snowfield: the
# flowers become ice crystals, the mushrooms a snow drift, the vines a fringe of icicles and
# the sapling a small fir.
PEAKS_DECOR = {
    "red_flowers": ("crystals", "ice", [
        "..k.....",
        ".kwk..k.",
        ".krk.kwk",
        "kkrkkkrk",
        "krwrkrrk",
        "kkkkkkkk"]),
    "yellow_flowers": ("frozen_shrub", "grass", [
        "..k..k..k.",
        "...k.k.k..",
        ".k.kkkk..k",
        "..kMmMmkk.",
        ".kkmMmMk..",
        "..kkMMkk.."]),
    "mushrooms": ("snow_drift", "grass", [
        "....kkkk...",
        "..kkhhhhkk.",
        ".khhhhhhhgk",
        "khhhhhhhggGk",
        "kkkkkkkkkkkk"]),
    "vines": ("icicle_fringe", "ice", [
        "knnnnnnnnk",
        "knmknmknmk",
        ".km.km.kmk",
        ".km..k.km.",
        "..k.....k.",
    ]),
    "sapling": ("fir", "wood", [
        "...kk...",
        "..khhk..",
        ".kgGhgk.",
        "..kGgk..",
        ".kgGhgGk",
        "kkkkkkkk",
        "...kok..",
        "..kOOOk."]),
}

SHAPE_BASE = 64
LAYER_PX = (5, 10, 16)  # thickness of one, two and three layers of ground
DIRECTIONS = ("SEPARATETILE", "LEFTTILE", "MIDTILE", "RIGHTTILE")
POSITIONS = ("HIGH", "LOW")
HEIGHTS = ("SINGLE", "DOUBLE", "TRIPLE")


def shape_id(position, layers, direction):
    return SHAPE_BASE + position * 12 + (layers - 1) * 4 + direction


def shape_band(position, layers):
    """Rows (top, bottom) of the cell the ground of a shaped tile fills."""
    px = LAYER_PX[layers - 1]
    return (0, px - 1) if position == 0 else (T - px, T - 1)


def shaped(position, layers, direction, seed):
    """Breakable ground in layers: a grassy top course over one or two earth courses, each
    course outlined so a blow visibly peels one off. Open ends are inked and rounded."""
    t = Tile()
    y0, y1 = shape_band(position, layers)
    open_left = direction in (0, 1)
    open_right = direction in (0, 3)
    for y in range(y0, y1 + 1):
        course = (y - y0) // 5 if y - y0 < 10 else 2
        for x in range(T):
            n = noise(x, y, seed)
            if course == 0:
                c = GRASS_HI if y - y0 == 1 else GRASS if n > 60 else GRASS_LO
            elif course == 1:
                c = DIRT if n > 30 else DIRT_HI
            else:
                c = DIRT_LO if n > 40 else DIRT_DEEP
            t.put(x, y, c)
    t.rect(0, y0, 15, y0, INK)
    t.rect(0, y1, 15, y1, INK)
    for k in range(1, layers):
        seam = y0 + 5 * k - 1 if k < 2 else y0 + 9
        for x in range(T):
            if noise(x, seam, seed) > 40:
                t.put(x, seam, DIRT_DEEP)
    for i in range(2):
        px = 2 + noise(i, 3, seed) % 12
        t.put(px, y0 + 2, PEBBLE)
    if open_left:
        t.rect(0, y0, 0, y1, INK)
        t.put(0, y0, None)
        t.put(0, y1, None)
        t.put(1, y0, INK)
    if open_right:
        t.rect(15, y0, 15, y1, INK)
        t.put(15, y0, None)
        t.put(15, y1, None)
        t.put(14, y0, INK)
    return t


def cracked(seed):
    """A plain breakable block: packed earth with a crack across it."""
    t = ground(TOP | LEFT | RIGHT | BOTTOM, seed)
    x = 4
    for y in range(3, 14):
        t.put(x, y, INK)
        x += 1 if noise(x, y, seed) > 120 else 0
        if y % 3 == 0:
            t.put(x + 1, y, DIRT_DEEP)
    return t


def brick(seed):
    """A brittle brick: stone courses with chipped corners."""
    t = stone(TOP | LEFT | RIGHT | BOTTOM, seed)
    for x, y in ((6, 5), (7, 6), (8, 6), (11, 11), (12, 12)):
        t.put(x, y, INK)
    return t


def hard_block(seed):
    """A hard block: dark riveted stone that does not break."""
    t = stone(TOP | LEFT | RIGHT | BOTTOM, seed)
    for y in range(2, 14):
        for x in range(2, 14):
            if noise(x, y, seed) < 100:
                t.put(x, y, STONE_LO)
    for x, y in ((3, 3), (12, 3), (3, 12), (12, 12)):
        t.put(x, y, STONE_HI)
        t.put(x + 1, y + 1, INK)
    return t


def build(library="forest"):
    tiles = {}
    props = {}

    use_palette(library)
    materials = MATERIALS[library]

    def prop(tid, name, material, **extra):
        props[tid] = dict(name=name, material=materials.get(material, material), **extra)

    side_names = {TOP: "top", LEFT: "left", RIGHT: "right", BOTTOM: "bottom"}

    def label(sides):
        return "_".join(side_names[s] for s in (TOP, LEFT, RIGHT, BOTTOM) if sides & s) or "inner"

    for sides in range(16):
        tiles[sides] = ground(sides, seed=sides + 1)
        prop(sides, "ground_" + label(sides), "grass" if sides & TOP else "dirt")
    for i, sides in enumerate(s for s in range(16) if s & TOP):
        tiles[16 + i] = dirt_top(sides, seed=40 + sides)
        prop(16 + i, "path_" + label(sides), "dirt")
    block = packed_ice if library == "peaks" else stone
    for sides in range(16):
        tiles[24 + sides] = block(sides, seed=80 + sides)
        prop(24 + sides, "stone_" + label(sides), "stone")
    for i, part in enumerate(("left", "middle", "right")):
        tiles[40 + i] = mud(part, seed=120 + i)
        prop(40 + i, "mud_" + part, "dirt", sticky=True)
    for i, (l, r, name) in enumerate(((True, False, "left"), (False, False, "middle"), (False, True, "right"),
                                      (True, True, "single"))):
        tiles[43 + i] = plank(l, r)
        prop(43 + i, "plank_" + name, "wood", oneWay=True)
    tiles[47] = post()
    prop(47, "plank_post", "wood", collider=False)
    for i, (name, material, rows) in enumerate(DECOR):
        hanging = name == "vines"
        if library == "peaks" and name in PEAKS_DECOR:
            name, material, rows = PEAKS_DECOR[name]
        tiles[48 + i] = sprite(rows, DECOR_PALETTE, hanging=hanging)
        prop(48 + i, name, material, collider=False)
    for position in (0, 1):
        for layers in (1, 2, 3):
            for direction in range(4):
                tid = shape_id(position, layers, direction)
                tiles[tid] = shaped(position, layers, direction, seed=200 + tid)
                name = "shaped_%s_%d_%s" % (POSITIONS[position].lower(), layers, DIRECTIONS[direction].lower())
                prop(tid, name, "grass", height=HEIGHTS[layers - 1], position=POSITIONS[position],
                     direction=DIRECTIONS[direction])
    tiles[88] = cracked(seed=300)
    prop(88, "breakable_earth", "dirt")
    tiles[89] = brick(seed=301)
    prop(89, "breakable_brick", "stone")
    tiles[90] = hard_block(seed=302)
    prop(90, "hard_block", "stone")
    if library == "peaks":
        for i, long in enumerate((False, True)):
            tiles[91 + i] = icicles(long)
            prop(91 + i, "icicles_long" if long else "icicles", "ice", collider=False)
    for detail in DETAILS.get(library, ()):
        for tid, t in tiles.items():
            detail(t, props[tid]["name"], tid + 1)
    return tiles, props


def tsj_properties(p):
    out = []
    for key in sorted(p):
        v = p[key]
        kind = "bool" if isinstance(v, bool) else "int" if isinstance(v, int) else "string"
        out.append({"name": key, "type": kind, "value": v})
    return out


def box(y0, y1):
    """A Tiled collision object covering rows y0..y1 of the cell."""
    return {"type": "objectgroup", "draworder": "index", "name": "", "opacity": 1, "visible": True, "x": 0, "y": 0,
            "objects": [{"id": 1, "name": "", "type": "", "x": 0, "y": y0, "width": 16, "height": y1 - y0 + 1,
                         "rotation": 0, "visible": True}]}


def write_library(out_dir, library):
    tiles, props = build(library)
    w, h = COLS * T, ROWS * T
    pixels = [(0, 0, 0, 0)] * (w * h)
    for tid, t in tiles.items():
        tx, ty = tid % COLS, tid // COLS
        for y in range(T):
            for x in range(T):
                c = t.px[y][x]
                if c is not None:
                    pixels[(ty * T + y) * w + tx * T + x] = c + (255,)
    png(os.path.join(out_dir, library + ".png"), w, h, pixels)

    entries = []
    for tid in sorted(tiles):
        entry = {"id": tid, "properties": tsj_properties(props[tid])}
        if props[tid].get("oneWay"):
            # Only the top boards are solid; the braces below are drawing.
            entry["objectgroup"] = {"type": "objectgroup", "draworder": "index", "name": "", "opacity": 1,
                                    "visible": True, "x": 0, "y": 0,
                                    "objects": [{"id": 1, "name": "", "type": "", "x": 0, "y": 0, "width": 16,
                                                 "height": 6, "rotation": 0, "visible": True}]}
        if SHAPE_BASE <= tid < SHAPE_BASE + 24:
            # The collider follows the drawn band, so a peeled tile is thinner underfoot too.
            k = tid - SHAPE_BASE
            entry["objectgroup"] = box(*shape_band(k // 12, (k % 12) // 4 + 1))
        entries.append(entry)
    tileset = {
        "type": "tileset", "version": "1.8", "tiledversion": "1.8.2", "name": library,
        "tilewidth": T, "tileheight": T, "tilecount": COLS * ROWS, "columns": COLS, "margin": 0, "spacing": 0,
        "image": library + ".png", "imagewidth": w, "imageheight": h, "tiles": entries,
    }
    write_atomic(os.path.join(out_dir, library + ".tsj"), (json.dumps(tileset, indent=1) + "\n").encode())


def write_shape_assets(data_dir, library):
    """One shape data asset per shaped tile: content/data/tiles/LIBRARY/NAME.json."""
    _, props = build(library)
    folder = os.path.join(data_dir, "tiles", library)
    os.makedirs(folder, exist_ok=True)
    for tid in range(SHAPE_BASE, SHAPE_BASE + 24):
        p = props[tid]
        asset = {"tile": library + "/" + p["name"], "height": p["height"], "position": p["position"],
                 "direction": p["direction"]}
        write_atomic(os.path.join(folder, p["name"] + ".json"), (json.dumps(asset, indent=2) + "\n").encode())


def shape_asset_names(library):
    """The shape assets of a library in tile order, as levels list them."""
    names = []
    for position in (0, 1):
        for layers in (1, 2, 3):
            for direction in range(4):
                names.append("tiles/%s/shaped_%s_%d_%s" % (library, POSITIONS[position].lower(), layers,
                                                            DIRECTIONS[direction].lower()))
    return names


def main(out_dir):
    for library in PALETTES:
        write_library(out_dir, library)
        write_shape_assets(os.path.join(out_dir, "..", "data"), library)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content", "tilesets"))
