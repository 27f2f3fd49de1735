#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Builds a Tiled map (.tmj, Tiled 1.8 JSON) from a text sketch, so a level can be laid out
in a text editor and then opened and polished in Tiled.

    python3 tools/tmj_from_sketch.py SKETCH.txt OUT.tmj

Sketch lines (a line starting with # is a comment):
    tileset PATH                      external .tsj, relative to the output file
    property NAME TYPE VALUE          map property (string, int, float, bool, color)
    legend C ID [h] [v] [d]           character C draws tile ID of the tileset, flipped
    layer NAME [key=value ...]        a tile layer; the rows below it are its cells
    |....##..|                        one row of cells, top row first ('.' and ' ' empty)
    objects NAME [key=value ...]      an object layer; object lines below belong to it
    object CLASS NAME X Y [key=value ...]
                                      a 16x16 object on cell (X, Y), counted from the
                                      bottom-left cell, y up (fractions allowed); CLASS "-"
                                      for a plain marker
    group NAME / endgroup             layers in between go into a group layer
Values of key=value: true/false become bools, integers ints, numbers floats, else strings.
The map is as wide as the longest row and as tall as the tallest tile layer.
Python 3 standard library only; the output is written atomically.
"""
import json
import os
import shlex
import sys

FLIPS = {"h": 0x80000000, "v": 0x40000000, "d": 0x20000000}


def typed(value):
    if value in ("true", "false"):
        return "bool", value == "true"
    try:
        return "int", int(value)
    except ValueError:
        pass
    try:
        return "float", float(value)
    except ValueError:
        return "string", value


def cell(text):
    """A cell coordinate; a fraction places the object between cells (a lift's stop)."""
    value = float(text)
    return int(value) if value.is_integer() else value


def properties(pairs, where):
    out = []
    for pair in pairs:
        if "=" not in pair:
            raise SystemExit(f"{where}: expected key=value, found {pair!r}")
        key, value = pair.split("=", 1)
        kind, v = typed(value)
        out.append({"name": key, "type": kind, "value": v})
    return out


def convert(sketch_path):
    tilesets, map_props, legend = [], [], {}
    root, stack = [], []
    current_rows = None
    current_objects = None
    next_id = [1]

    def layers():
        return stack[-1]["layers"] if stack else root

    def new_id():
        next_id[0] += 1
        return next_id[0] - 1

    with open(sketch_path) as f:
        lines = f.read().splitlines()
    for number, line in enumerate(lines, 1):
        where = f"{sketch_path}:{number}"
        if line.startswith("|"):
            if current_rows is None:
                raise SystemExit(f"{where}: a row outside a tile layer")
            current_rows.append(line.strip()[1:-1] if line.rstrip().endswith("|") else line[1:])
            continue
        if line.lstrip().startswith("#"):
            continue
        words = shlex.split(line)
        if not words:
            continue
        head, args = words[0], words[1:]
        if head == "tileset":
            tilesets.append({"firstgid": 1 + 10000 * len(tilesets), "source": args[0]})
        elif head == "property":
            name, kind, value = args[0], args[1], " ".join(args[2:])
            v = {"int": int, "float": float, "bool": lambda s: s == "true"}.get(kind, str)(value)
            map_props.append({"name": name, "type": kind, "value": v})
        elif head == "legend":
            gid = 1 + int(args[1])
            for flag in args[2:]:
                gid |= FLIPS[flag]
            legend[args[0]] = gid
        elif head == "layer":
            current_rows = []
            current_objects = None
            layers().append({"type": "tilelayer", "name": args[0], "id": new_id(), "rows": current_rows,
                             "properties": properties(args[1:], where)})
        elif head == "objects":
            current_rows = None
            current_objects = []
            layers().append({"type": "objectgroup", "name": args[0], "id": new_id(), "draworder": "topdown",
                             "objects": current_objects, "properties": properties(args[1:], where)})
        elif head == "object":
            if current_objects is None:
                raise SystemExit(f"{where}: an object outside an object layer")
            cls, name, x, y = args[0], args[1], cell(args[2]), cell(args[3])
            current_objects.append({"cls": "" if cls == "-" else cls, "name": name, "cx": x, "cy": y,
                                    "properties": properties(args[4:], where)})
        elif head == "group":
            current_rows = current_objects = None
            group = {"type": "group", "name": args[0], "id": new_id(), "layers": [],
                     "properties": properties(args[1:], where)}
            layers().append(group)
            stack.append(group)
        elif head == "endgroup":
            current_rows = current_objects = None
            stack.pop()
        else:
            raise SystemExit(f"{where}: unknown line {head!r}")

    def walk(ls):
        for l in ls:
            yield l
            if l["type"] == "group":
                yield from walk(l["layers"])

    tile_layers = [l for l in walk(root) if l["type"] == "tilelayer"]
    width = max((len(r) for l in tile_layers for r in l["rows"]), default=1)
    height = max((len(l["rows"]) for l in tile_layers), default=1)

    object_id = [1]

    def finish(ls):
        for l in ls:
            common = {"visible": True, "opacity": 1, "x": 0, "y": 0}
            l.update(common)
            if not l["properties"]:
                del l["properties"]
            if l["type"] == "tilelayer":
                rows = l.pop("rows")
                rows = [""] * (height - len(rows)) + rows  # short layers sit on the bottom
                data = []
                for r in rows:
                    for c in r.ljust(width, "."):
                        if c in ". ":
                            data.append(0)
                        elif c in legend:
                            data.append(legend[c])
                        else:
                            raise SystemExit(f"{sketch_path}: layer {l['name']}: no legend for {c!r}")
                l.update({"width": width, "height": height, "data": data})
            elif l["type"] == "objectgroup":
                objs = []
                for o in l["objects"]:
                    obj = {"id": object_id[0], "name": o["name"], "type": o["cls"], "x": o["cx"] * 16,
                           "y": (height - 1 - o["cy"]) * 16, "width": 16, "height": 16, "rotation": 0,
                           "visible": True}
                    if o["properties"]:
                        obj["properties"] = o["properties"]
                    object_id[0] += 1
                    objs.append(obj)
                l["objects"] = objs
            elif l["type"] == "group":
                finish(l["layers"])

    finish(root)
    out = {"type": "map", "version": "1.8", "tiledversion": "1.8.2", "orientation": "orthogonal",
           "renderorder": "right-down", "infinite": False, "compressionlevel": -1, "width": width,
           "height": height, "tilewidth": 16, "tileheight": 16, "nextlayerid": next_id[0],
           "nextobjectid": object_id[0], "tilesets": tilesets, "layers": root}
    if map_props:
        out["properties"] = map_props
    return out


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    result = convert(sys.argv[1])
    tmp = sys.argv[2] + ".tmp"
    with open(tmp, "w") as f:
        json.dump(result, f, indent=1)
        f.write("\n")
        f.flush()
        os.fsync(f.fileno())
    os.replace(tmp, sys.argv[2])


if __name__ == "__main__":
    main()
