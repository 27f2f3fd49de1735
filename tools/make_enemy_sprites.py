#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the enemies into content/sprites/enemies.px (our pixel-art text format).

    python3 tools/make_enemy_sprites.py [OUT_FILE]

Each species is drawn once as text rows below; the tool derives the animation frames from
those drawings (hop heights, squash and stretch, wing strokes, shell turns, the frostling's
wind-up and throw, the white hurt flash, the upside-down death pose) and places every frame on a 16x16 cell standing on
its bottom-centre pivot. Same palette and outline as the rest of the built-in art.
Python 3 standard library only; the file is written atomically.
"""
import os
import sys

sys.dont_write_bytecode = True  # keep tools/ free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngfile import write_atomic  # noqa: E402

PALETTE = {
    "k": "#1a1c2c", "w": "#f4f4f4", "s": "#94b0c2", "m": "#566c86", "M": "#333c57",
    "g": "#38b764", "l": "#a7f070", "G": "#257179",
    "y": "#ffcd75", "o": "#c28b2c", "O": "#8a5a2a", "n": "#5a3a2a",
    "r": "#e43b44", "R": "#9e2835", "p": "#ef7d57", "P": "#b13e53", "v": "#5d275d",
    "b": "#41a6f6", "c": "#73eff7",
}
# The hurt flash: every colour but the outline turns pale.
FLASH = {c: ("w" if c in "lywcp" else "s") for c in PALETTE if c != "k"}

SIZE = 16
CENTRED = {"ice_shard"}  # projectiles turn about their middle, units stand on their feet

SLIME = [
    ".....kkkkkk.....",
    "...kkggggggkk...",
    "..kglggggggggk..",
    ".kglggwkggwkgGk.",
    ".kgggggkgggkgGk.",
    "kggggggggggggGGk",
    "kgggggggggggGGGk",
    ".kGGGGGGGGGGGGk.",
    "..kkkkkkkkkkkk..",
]
SLIME_SQUASH = [
    "....kkkkkkkk....",
    "..kkglggggggkk..",
    ".kglggwkggwkgGk.",
    "kggggggggggggGGk",
    "kgggggggggggGGGk",
    ".kGGGGGGGGGGGGk.",
    "..kkkkkkkkkkkk..",
]
SLIME_STRETCH = [
    "......kkkk......",
    ".....kggggk.....",
    "....kglgggGk....",
    "...kglgwkwkGk...",
    "...kggggkggGk...",
    "...kggggggggk...",
    "..kgggggggggGk..",
    "..kggggggggGGk..",
    "..kgggggggGGGk..",
    "...kGGGGGGGGk...",
    "....kkkkkkkk....",
]

SNAIL = [
    "......kkkkk.....",
    ".....koooyok....",
    "....kooOOOyok...",
    "...kooOnnOOyok..",
    "...koOnkkOoyok..",
    "...koOnkoOoyok..",
    "...kooOnnOooOk..",
    "k..kooOOOooOOk..",
    "mk.kkooooOOOk...",
    "smk..kkkkkkk....",
    "ssmkkkkkkkkkkk..",
    ".ssssssssssssmk.",
    "..kkkkkkkkkkkk..",
]
SNAIL_EYES = [  # the feelers, drawn above the head
    "w.w",
    "k.k",
    "k.k",
]

SHELL = [
    "....kkkkkk......",
    "...kooooyok.....",
    "..kooOOOOyok....",
    ".kooOnnnOOyok...",
    ".koOnkkknOoyk...",
    ".koOnkoonOoyk...",
    ".kooOnnnOooOk...",
    "..kooOOOooOOk...",
    "...kkkkkkkkk....",
]

FLYER_BODY = [
    "....kkkk....",
    "...kvvvPk...",
    "..kvwkvwkk..",
    "..kvkkvkkP..",
    "..kvvvvvPk..",
    "...kPPPPk...",
    "....kyyk....",
    ".....kk.....",
]
FLYER_WING_UP = [
    "kk......",
    "kbck....",
    ".kbcck..",
    "..kbbck.",
    "...kkbck",
]
FLYER_WING_MID = [
    "........",
    "........",
    "kkkkk...",
    "kcccbkk.",
    ".kkbbbck",
]
FLYER_WING_DOWN = [
    "......kk",
    "....kbck",
    "..kbbck.",
    ".kbcck..",
    "kkkk....",
]

STUMP = [
    "...kkkkkkkkkk...",
    "..kOoooooooOOk..",
    "..kokkkkkkkkOk..",
    ".kOkMMMMMMMMkOk.",
    ".kokMMMMMMMMkOk.",
    ".kOkkkkkkkkkkok.",
    ".koOnoOoonOoOnk.",
    ".kOonOoOnoOonOk.",
    ".koOnoOonoOoOnk.",
    ".kOonOoOnoOnoOk.",
    "kgkoOnoOonoOnkgk",
    "kglkkkkkkkkkkglk",
    ".kkk........kkk.",
]

MUSHROOM = [
    "....kkkkkk....",
    "..kkrrwrrrkk..",
    ".krwrrrrrwrRk.",
    "krrrrwrrrrrRRk",
    "kRrrrrrrwrRRRk",
    ".kkkkkkkkkkkk.",
    "....kwwwsk....",
    "....kwwwsk....",
    "...kwwwwssk...",
    "....kkkkkk....",
]

# The frostling: a snowball of a creature in a blue hood that keeps its distance and throws
# ice shards. Drawn facing right; the arm is a separate drawing so it can wind up and throw.
FROSTLING = [
    ".....kkkkk....",
    "....kbbbbbk...",
    "...kbcbbbbbk..",
    "..kbkkkkkkkbk.",
    "..kkwwwwwwwkk.",
    ".kwwwkwwwkwwk.",
    ".kwwwkwwwkwsk.",
    ".kwwwwwwwwwsk.",
    ".kswwwppwwssk.",
    ".kswwwwwwwssk.",
    "..kssssssssk..",
    "..kmk....kmk..",
    "..kk......kk..",
]
FROSTLING_STEP = [  # the feet mid-stride
    ".....kkkkk....",
    "....kbbbbbk...",
    "...kbcbbbbbk..",
    "..kbkkkkkkkbk.",
    "..kkwwwwwwwkk.",
    ".kwwwkwwwkwwk.",
    ".kwwwkwwwkwsk.",
    ".kwwwwwwwwwsk.",
    ".kswwwppwwssk.",
    ".kswwwwwwwssk.",
    "..kssssssssk..",
    "...kmk..kmk...",
    "...kk....kk...",
]
FROSTLING_ARM_BACK = [  # wound up behind the head, a shard in the mitten
    "kck.",
    "kbk.",
    ".kwk",
    ".kwk",
]
FROSTLING_ARM_OUT = [  # thrown forward
    "kkkk",
    "wwwk",
    "kkkk",
]
ICE_SHARD = [
    ".kk...",
    "kcck..",
    "kwccbk",
    ".kbbk.",
    "..kk..",
]


def width(rows):
    return max(len(r) for r in rows)


def cell(layers):
    """A 16x16 frame from (rows, dx, lift) layers: each drawing centred, shifted dx pixels
    right and lifted `lift` pixels off the bottom row; later layers paint over earlier ones."""
    grid = [["."] * SIZE for _ in range(SIZE)]
    for rows, dx, lift in layers:
        w = width(rows)
        x0 = (SIZE - w) // 2 + dx
        y0 = SIZE - lift - len(rows)
        for y, row in enumerate(rows):
            for x, ch in enumerate(row):
                gx, gy = x0 + x, y0 + y
                if ch != "." and 0 <= gx < SIZE and 0 <= gy < SIZE:
                    grid[gy][gx] = ch
    return ["".join(r) for r in grid]


def at(rows, x, lift):
    """A drawing placed with its left edge at column x (used for wings beside a body)."""
    w = width(rows)
    return (rows, x - (SIZE - w) // 2, lift)


def flip_h(rows):
    return [r[::-1] for r in rows]


def flip_v(rows):
    return list(reversed(rows))


def flash(rows):
    return ["".join(FLASH.get(c, c) for c in r) for r in rows]


def dead_eyes(rows):
    """Closed eyes: the white of the eyes becomes outline."""
    return [r.replace("w", "k") for r in rows]


def sprites():
    out = {}
    # Slime: breathing idle, a four-frame hop (squash, take-off, top, landing), hurt, death.
    out["slime_idle_0"] = cell([(SLIME, 0, 0)])
    out["slime_idle_1"] = cell([(SLIME_SQUASH, 0, 0)])
    out["slime_hop_0"] = cell([(SLIME_SQUASH, 0, 0)])
    out["slime_hop_1"] = cell([(SLIME_STRETCH, 0, 2)])
    out["slime_hop_2"] = cell([(SLIME, 0, 5)])
    out["slime_hop_3"] = cell([(SLIME_STRETCH, 0, 2)])
    out["slime_hurt_0"] = cell([(flash(SLIME_SQUASH), 0, 0)])
    out["slime_death_0"] = cell([(flip_v(dead_eyes(SLIME)), 0, 0)])

    # Snail: drawn facing left in the rows above, so flipped to face right like every unit.
    snail = flip_h(SNAIL)
    feelers_a = flip_h(SNAIL_EYES)
    out["snail_walk_0"] = cell([(snail, 0, 0), at(feelers_a, 12, 6)])
    out["snail_walk_1"] = cell([(snail, 1, 0), at(feelers_a, 13, 5)])
    out["snail_hurt_0"] = cell([(flash(snail), 0, 0)])
    out["snail_death_0"] = cell([(flip_v(snail), 0, 0)])

    # Shell: resting, four quarter turns while it slides, the bounce flash.
    out["shell_idle_0"] = cell([(SHELL, 0, 0)])
    turns = [SHELL, flip_h(SHELL), flip_v(flip_h(SHELL)), flip_v(SHELL)]
    for i, rows in enumerate(turns):
        out[f"shell_spin_{i}"] = cell([(rows, 0, 0)])
    out["shell_hurt_0"] = cell([(flash(SHELL), 0, 0)])

    # Flyer: body with two wings; the stroke goes up, level, down, level.
    def flyer(wing, bob, tint=lambda r: r):
        body = tint(FLYER_BODY)
        return cell([(body, 0, 4 + bob), at(tint(wing), 0, 7 + bob), at(tint(flip_h(wing)), 8, 7 + bob)])

    out["flyer_fly_0"] = flyer(FLYER_WING_UP, 0)
    out["flyer_fly_1"] = flyer(FLYER_WING_MID, 1)
    out["flyer_fly_2"] = flyer(FLYER_WING_DOWN, 2)
    out["flyer_fly_3"] = flyer(FLYER_WING_MID, 1)
    out["flyer_hurt_0"] = flyer(FLYER_WING_MID, 1, flash)
    out["flyer_death_0"] = cell([(flip_v(dead_eyes(FLYER_BODY)), 0, 0), at(flip_v(FLYER_WING_MID), 0, 0),
                                 at(flip_v(flip_h(FLYER_WING_MID)), 8, 0)])

    # Frostling: a two-step walk, the wind-up and the throw, hurt, death; its ice shard.
    out["frostling_idle_0"] = cell([(FROSTLING, 0, 0)])
    out["frostling_walk_0"] = cell([(FROSTLING_STEP, 0, 0)])
    out["frostling_walk_1"] = cell([(FROSTLING, 0, 1)])
    out["frostling_throw_0"] = cell([(FROSTLING, -1, 0), at(FROSTLING_ARM_BACK, 1, 9)])
    out["frostling_throw_1"] = cell([(FROSTLING, 1, 0), at(FROSTLING_ARM_OUT, 12, 5)])
    out["frostling_hurt_0"] = cell([(flash(FROSTLING), 0, 0)])
    out["frostling_death_0"] = cell([(flip_v(FROSTLING), 0, 0)])  # its eyes are outline already
    out["ice_shard"] = cell([(ICE_SHARD, 0, 6)])

    # Spawner stump and the mushroom that feeds it.
    out["stump_idle_0"] = cell([(STUMP, 0, 0)])
    out["mushroom_0"] = cell([(MUSHROOM, 0, 0)])
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "content", "sprites", "enemies.px")
    lines = ["# Enemies, drawn by tools/make_enemy_sprites.py (edit the tool, not this file).",
             "ppu 16", "pivot 0.5 0", "palette"]
    lines += [f"  {c} {v}" for c, v in PALETTE.items()]
    for name, rows in sprites().items():
        assert len(rows) == SIZE and all(len(r) == SIZE for r in rows), name
        pivot = ["  pivot 0.5 0.5"] if name in CENTRED else []
        lines += ["", f"sprite {name}"] + pivot + [f"  {r}" for r in rows] + ["end"]
    write_atomic(path, ("\n".join(lines) + "\n").encode())


if __name__ == "__main__":
    main()
