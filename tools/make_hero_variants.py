#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Makes the other heroes from the first one's art, clips and animator controller.

Every hero shares the first hero's poses and timings, so one set of drawings keeps all
three in step: each variant recolours the palette, adds its own mark to the silhouette
(a feather on the hood, a bobble on the hat) and renames sprites, clips and controller.

    python3 tools/make_hero_variants.py        # after changing content/sprites/hero*.px

Writes content/sprites/<variant>*.px (one per hero*.px), content/anim/clips/<variant>_*.json and
content/anim/controllers/<Variant>.json. Python 3 standard library only.
"""
import glob
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngfile import write_atomic  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")

# Palette letters of hero.px: b/c/d parka, r/R scarf, n boots. Marks are drawn with
# letters the base art does not use, added to the variant's palette.
VARIANTS = {
    "wren": {
        "controller": "Wren",
        "about": "Wren: a light-footed child in a purple parka with a feather on the hood.",
        "colours": {"b": "#8e4fb5", "c": "#c98be0", "d": "#5d275d", "r": "#f4b41b", "R": "#a0612a"},
        "extra": {"G": "#f4b41b"},
        # Above the hood's top edge: an outlined feather, offsets from the hood's centre.
        "mark": [(-1, -1, "k"), (0, -1, "G"), (1, -1, "k")],
    },
    "ember": {
        "controller": "Ember",
        "about": "Ember: a quick child in a red coat and white bobble hat who throws acorns.",
        "colours": {"b": "#b13e53", "c": "#ef7d57", "d": "#5d275d", "r": "#73eff7", "R": "#3b5dc9"},
        "extra": {"W": "#f4f4f4"},
        "mark": [(-1, -1, "k"), (0, -1, "W"), (1, -1, "W"), (2, -1, "k")],
    },
}


def read_sprites(path):
    """Returns the palette lines and the sprites (name, directive lines, rows) of a .px file."""
    palette, sprites = {}, []
    in_palette, current = False, None
    with open(path) as f:
        for raw in f:
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            if current is not None:
                if line == "end":
                    sprites.append(current)
                    current = None
                elif " " in line:
                    current[1].append(line)
                else:
                    current[2].append(line)
                continue
            if line == "palette":
                in_palette = True
            elif line.startswith("sprite "):
                in_palette = False
                current = (line.split()[1], [], [])
            elif in_palette and " " in line:
                key, value = line.split(None, 1)
                palette[key] = value
    return palette, sprites


def add_mark(rows, mark):
    """Draws the variant's mark above the topmost outlined row, centred on its outline run."""
    rows = [list(r) for r in rows]
    top = next((y for y, r in enumerate(rows) if "k" in r), None)
    if top is None:
        return ["".join(r) for r in rows]
    xs = [x for x, c in enumerate(rows[top]) if c == "k"]
    cx = (xs[0] + xs[-1]) // 2
    for dx, dy, c in mark:
        x, y = cx + dx, top + dy
        if 0 <= y < len(rows) and 0 <= x < len(rows[y]) and rows[y][x] == ".":
            rows[y][x] = c
    return ["".join(r) for r in rows]


def make_sprites(name, spec):
    """One variant file per source file: each .px file has a palette of its own."""
    count = 0
    for path in sorted(glob.glob(os.path.join(CONTENT, "sprites", "hero*.px"))):
        palette, sprites = read_sprites(path)
        palette.update(spec["colours"])
        palette.update(spec["extra"])
        out = [f"# {spec['about']}",
               f"# Made by tools/make_hero_variants.py from {os.path.basename(path)}: edit that, then run it.",
               "ppu 16", "pivot 0.5 0", "palette"]
        out += [f"  {k} {v}" for k, v in palette.items()]
        for sprite, directives, rows in sprites:
            out.append("")
            out.append("sprite " + name + sprite[len("hero"):])
            out += ["  " + d for d in directives]
            # The death dust has no hood to mark.
            marked = rows if "deathdust" in sprite else add_mark(rows, spec["mark"])
            out += ["  " + r for r in marked]
            out.append("end")
        target = os.path.join(CONTENT, "sprites", name + os.path.basename(path)[len("hero"):])
        write_atomic(target, ("\n".join(out) + "\n").encode())
        count += len(sprites)
    return count


def make_animations(name, spec):
    clips = sorted(glob.glob(os.path.join(CONTENT, "anim", "clips", "hero_*.json")))
    for path in clips:
        with open(path) as f:
            text = f.read()
        target = os.path.join(os.path.dirname(path), name + os.path.basename(path)[len("hero"):])
        write_atomic(target, re.sub(r'"hero_', '"' + name + "_", text).encode())
    with open(os.path.join(CONTENT, "anim", "controllers", "Hero.json")) as f:
        text = f.read()
    controller = os.path.join(CONTENT, "anim", "controllers", spec["controller"] + ".json")
    write_atomic(controller, re.sub(r'"clip": "hero_', '"clip": "' + name + "_", text).encode())
    return len(clips)


def main():
    for name, spec in VARIANTS.items():
        sprites = make_sprites(name, spec)
        clips = make_animations(name, spec)
        print(f"{name}: {sprites} sprites, {clips} clips, controller {spec['controller']}")


if __name__ == "__main__":
    main()
