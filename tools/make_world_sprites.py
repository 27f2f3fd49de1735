#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the moving world's sprites (rafts, lifts, clouds, the rune gate, the teleport
swirl, wind streaks, cloud puffs) as pixel-art text: content/sprites/world.px.

    python3 tools/make_world_sprites.py [OUT_FILE]

Shapes are drawn on small grids with a dark outline added round every filled pixel, in the
palette of the rest of the built-in art. Python 3 standard library only; written atomically.
"""
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_tilesets import noise  # noqa: E402

PALETTE = {
    "k": "#1a1c2c", "w": "#f4f4f4", "s": "#94b0c2", "m": "#566c86", "M": "#333c57",
    "o": "#c28b2c", "O": "#8a5a2a", "n": "#5a3a2a", "g": "#38b764", "G": "#257179",
    "l": "#a7f070", "v": "#5d275d", "p": "#b13e53", "c": "#73eff7", "b": "#41a6f6",
    "u": "#9b6bd6", "U": "#6a3f9e", "x": "#f4f4f4aa", "y": "#f4f4f466",
}


class Grid:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [["."] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def get(self, x, y):
        return self.px[y][x] if 0 <= x < self.w and 0 <= y < self.h else "."

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def outline(self):
        """Ink on every empty pixel that touches a filled one (4-neighbours)."""
        edge = []
        for y in range(self.h):
            for x in range(self.w):
                if self.px[y][x] != ".":
                    continue
                if any(self.get(x + dx, y + dy) not in (".", "k")
                       for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                    edge.append((x, y))
        for x, y in edge:
            self.px[y][x] = "k"

    def rows(self):
        return ["".join(r) for r in self.px]


def raft():
    """A mossy log raft, 48 x 12: three lashed logs with moss on top."""
    g = Grid(48, 12)
    g.rect(1, 2, 46, 9, "O")
    for x in range(1, 47):
        g.put(x, 2, "o")
        g.put(x, 9, "n")
        if noise(x, 0, 5) < 90:
            g.put(x, 1, "g")
        if noise(x, 1, 5) < 40:
            g.put(x, 0, "l")
    for x in (15, 31):  # log joints
        g.rect(x, 3, x, 8, "n")
    for x in (7, 24, 40):  # rope lashings
        g.rect(x, 2, x + 1, 9, "s")
    for x in range(2, 46, 5):
        g.put(x, 5 + (x % 3), "n")
    g.outline()
    return g


def lift():
    """A stone lift slab, 32 x 10, with a glowing rune in the middle."""
    g = Grid(32, 10)
    g.rect(1, 1, 30, 8, "m")
    g.rect(1, 1, 30, 1, "s")
    g.rect(1, 8, 30, 8, "M")
    for x in range(2, 30):
        if noise(x, 3, 9) < 50:
            g.put(x, 2 + noise(x, 4, 9) % 5, "M")
    g.rect(14, 3, 17, 6, "c")
    g.rect(15, 4, 16, 5, "w")
    g.outline()
    return g


def cloud(w, h, seed):
    """A soft cloud: overlapping discs, lit from the top, grey underside."""
    g = Grid(w, h)
    blobs = []
    n = max(3, w // 12)
    for i in range(n):
        cx = 5 + (w - 10) * i / (n - 1)
        cy = h * 0.55 - (noise(i, 0, seed) % 4)
        r = h * 0.32 + noise(i, 1, seed) % 3
        blobs.append((cx, cy, r))
    for y in range(h):
        for x in range(w):
            inside = [b for b in blobs if (x - b[0]) ** 2 + ((y - b[1]) * 1.2) ** 2 <= b[2] ** 2]
            if not inside and not (4 <= x < w - 4 and h * 0.55 <= y < h - 2):
                continue
            shade = "w"
            if y >= h - 4:
                shade = "s"
            elif any(y - b[1] < -b[2] * 0.55 for b in inside):
                shade = "w"
            g.put(x, y, shade)
    for x in range(w):
        for y in range(h - 1, 0, -1):
            if g.get(x, y) != ".":
                g.put(x, y, "m")
                break
    g.outline()
    return g


def gate():
    """The rune gate, 24 x 48, pivot at its feet: stone posts, a lintel, a violet veil."""
    g = Grid(24, 48)
    g.rect(2, 6, 5, 47, "m")
    g.rect(18, 6, 21, 47, "m")
    g.rect(0, 2, 23, 7, "m")
    g.rect(0, 2, 23, 2, "s")
    g.rect(2, 6, 2, 47, "s")
    g.rect(18, 6, 18, 47, "s")
    for y in range(8, 48, 7):
        g.rect(2, y, 5, y, "M")
        g.rect(18, y + 3, 21, y + 3, "M")
    g.rect(10, 3, 13, 6, "c")
    g.rect(11, 4, 12, 5, "w")
    for y in range(8, 47):
        for x in range(6, 18):
            t = (noise(x, y, 21) % 3)
            g.put(x, y, "U" if t == 0 else "u")
        g.put(6 + (y * 3) % 12, y, "c")
    g.rect(0, 46, 23, 47, "M")
    g.outline()
    return g


def gate_exit():
    """The landing stone of the gate, 24 x 8, pivot at its feet."""
    g = Grid(24, 8)
    g.rect(1, 3, 22, 7, "m")
    g.rect(1, 3, 22, 3, "s")
    g.rect(8, 4, 15, 5, "u")
    g.rect(11, 4, 12, 5, "c")
    g.outline()
    return g


def swirl(frame):
    """The teleport swirl, 24 x 24: a violet ring opening and fading in four frames."""
    g = Grid(24, 24)
    r = 3 + frame * 2.6
    for y in range(24):
        for x in range(24):
            d = math.hypot(x - 11.5, y - 11.5)
            a = math.atan2(y - 11.5, x - 11.5) + frame * 0.9
            if abs(d - r) < 1.2 and (math.sin(a * 3) > -0.3 or frame == 0):
                g.put(x, y, "c" if frame < 2 else "u")
            elif d < r - 1.5 and frame < 2 and noise(x, y, 30 + frame) < 40:
                g.put(x, y, "w")
    for i in range(6):
        a = i * math.pi / 3 + frame * 0.5
        x = int(11.5 + math.cos(a) * (r + 2))
        y = int(11.5 + math.sin(a) * (r + 2))
        g.put(x, y, "w")
    return g


def streak(frame):
    """Wind streaks, 48 x 16: thin curling lines that move right across three frames."""
    g = Grid(48, 16)
    for line, (y0, length, seed) in enumerate(((3, 18, 1), (8, 26, 2), (12, 14, 3))):
        start = (frame * 9 + line * 13) % 30
        for i in range(length):
            x = start + i
            y = y0 + round(math.sin((x + line * 5) / 5.0) * 1.2)
            g.put(x, y, "x" if i > length // 3 else "y")
        tail = start + length
        g.put(tail, y0 - 1, "x")
    return g


def puff(frame):
    """A cloud puff, 20 x 14, growing and thinning over three frames."""
    g = Grid(20, 14)
    r = 3 + frame * 1.8
    for y in range(14):
        for x in range(20):
            for cx in (6, 13):
                if math.hypot(x - cx, (y - 7) * 1.3) < r and noise(x, y, 40 + frame) > frame * 70:
                    g.put(x, y, "w" if y < 7 else "s")
    return g


def marker():
    """The route and waypoint marker shown in the editor view only, 8 x 8."""
    g = Grid(8, 8)
    g.rect(2, 2, 5, 5, "c")
    g.outline()
    return g


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "content", "sprites", "world.px")
    sprites = [("swamp_raft", (0.5, 0.5), raft()), ("swamp_lift", (0.5, 0.5), lift()),
               ("cloud_0", (0.5, 0.5), cloud(48, 18, 3)), ("cloud_1", (0.5, 0.5), cloud(40, 16, 8)),
               ("gate_arch", (0.5, 8 / 48), gate()), ("gate_exit", (0.5, 1.0), gate_exit()),
               ("world_marker", (0.5, 0.5), marker())]
    sprites += [(f"teleport_swirl_{i}", (0.5, 0.5), swirl(i)) for i in range(4)]
    sprites += [(f"wind_streak_{i}", (0.5, 0.5), streak(i)) for i in range(3)]
    sprites += [(f"cloud_puff_{i}", (0.5, 0.5), puff(i)) for i in range(3)]
    lines = ["# The moving world: rafts, lifts, clouds, the rune gate, teleport swirl, wind.",
             "# Made by tools/make_world_sprites.py; edit there and run it again.",
             "ppu 16", "pivot 0.5 0.5", "palette"]
    lines += [f"  {k} {v}" for k, v in PALETTE.items()]
    for name, pivot, grid in sprites:
        # The pivot's y counts from the bottom of the sprite.
        lines += ["", f"sprite {name}", f"  pivot {pivot[0]} {pivot[1]}"]
        lines += ["  " + r for r in grid.rows()]
        lines.append("end")
    tmp = out + ".tmp"
    with open(tmp, "w") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
