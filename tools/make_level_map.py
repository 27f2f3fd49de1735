#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the desktop level map (content/sprites/level_map.png and level_map.json) and writes
the menu scene that stands on it (content/scenes/Menu.json): the map, one lamp-lit
waypoint per level along the road, the hero figure that walks between them, the camera.

    python3 tools/make_level_map.py

Four lands left to right (forest, swamp, desert, ice peaks), three levels each, joined by one
road.
Python 3 standard library only; files are written atomically.
"""
import json
import math
import os
import sys

sys.dont_write_bytecode = True  # keep tools/ free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_tilesets import noise  # noqa: E402
from pngfile import png, write_atomic  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
W, H = 960, 320  # pixels; 16 per world unit
PPU = 16

# Waypoints in map pixels (x right, y down), in level order.
WAYPOINTS = [(70, 230), (140, 160), (210, 230), (300, 190), (360, 120), (420, 200),
             (510, 230), (580, 150), (650, 210), (760, 240), (830, 160), (900, 110)]
LANDS = [  # (x from, x to, base colour, dark colour, detail colour)
    (0, 250, (78, 150, 72), (52, 108, 58), (36, 86, 50)),
    (250, 470, (76, 112, 96), (56, 86, 78), (40, 66, 66)),
    (470, 720, (222, 190, 120), (196, 160, 96), (170, 130, 80)),
    (720, W, (226, 234, 246), (196, 208, 228), (120, 136, 170)),
]
SNOWCAP = (250, 252, 255)
WATER = (64, 118, 188)
SHORE = (232, 228, 200)
ROAD = (236, 214, 160)
ROAD_EDGE = (120, 86, 54)
OUTLINE = (26, 28, 44)


def land_at(x):
    for land in LANDS:
        if land[0] <= x < land[1]:
            return land
    return LANDS[-1]


def coast(x, y):
    """Distance into the land from a wavy coast around the map's border (negative = sea)."""
    wob = 6 * math.sin(x * 0.045) + 5 * math.sin(y * 0.07 + 1.3)
    return min(x - 14, W - 14 - x, y - 22, H - 18 - y) + wob


def road_points():
    """Points along a smooth road through the waypoints, a few pixels apart."""
    pts = []
    for (x0, y0), (x1, y1) in zip(WAYPOINTS, WAYPOINTS[1:]):
        n = int(math.hypot(x1 - x0, y1 - y0))
        for i in range(n):
            t = i / n
            bend = 10 * math.sin(t * math.pi) * (1 if (x0 + y0) % 2 else -1)
            nx, ny = -(y1 - y0) / n, (x1 - x0) / n
            pts.append((x0 + (x1 - x0) * t + nx * bend, y0 + (y1 - y0) * t + ny * bend))
    pts.append(WAYPOINTS[-1])
    return pts


def draw():
    px = [(0, 0, 0, 255)] * (W * H)
    road = road_points()
    near = {}
    for (rx, ry) in road:
        for dy in range(-4, 5):
            for dx in range(-4, 5):
                x, y = int(rx) + dx, int(ry) + dy
                if 0 <= x < W and 0 <= y < H:
                    d = math.hypot(dx, dy)
                    near[(x, y)] = min(near.get((x, y), 9), d)
    for y in range(H):
        for x in range(W):
            c = coast(x, y)
            n = noise(x, y, 7)
            if c < 0:
                col = WATER if (n > 20 or (x + y) % 9) else (120, 170, 220)
                if c > -3:
                    col = SHORE
            else:
                base, dark, detail = land_at(x)[2:]
                col = base
                if n < 40:
                    col = dark
                # trees in the forest, reeds in the swamp, dunes in the desert, peaks in the snow
                if x < 250 and noise(x // 6, y // 6, 3) < 50 and (x % 6, y % 6) in ((2, 2), (3, 2), (2, 3), (3, 3), (2, 4)):
                    col = detail
                if 250 <= x < 470 and noise(x // 5, y // 5, 5) < 45 and x % 5 == 2 and y % 5 < 3:
                    col = detail
                if 470 <= x < 720 and (y + int(6 * math.sin(x * 0.08))) % 14 == 0:
                    col = detail
                if x >= 720:
                    # little mountains on a grid: a grey triangle with a white cap
                    cx, cy = x % 24, y % 20
                    if noise(x // 24, y // 20, 9) < 120 and cy < 12 and abs(cx - 12) <= cy * 0.7:
                        col = SNOWCAP if cy < 5 else detail
                if c < 2:
                    col = SHORE
            d = near.get((x, y))
            if d is not None and c >= 0:
                if d <= 2.2:
                    col = ROAD if (x * 3 + y) % 11 else (214, 190, 136)
                elif d <= 3.3:
                    col = ROAD_EDGE
            px[y * W + x] = col + (255,)
    # land borders: a dark line where one land meets the next
    for bx in (250, 470, 720):
        for y in range(H):
            x = bx + int(3 * math.sin(y * 0.1))
            if coast(x, y) > 2 and (x, y) not in near:
                px[y * W + x] = OUTLINE + (255,)
    return px


def world(p):
    """Map pixel → world position (map centred on the origin, y up)."""
    return [round((p[0] - W / 2) / PPU, 3), round((H / 2 - p[1]) / PPU, 3), 0]


def level_count():
    """The levels of the desktop list: the scene gets a waypoint for each (the road on the
    map is drawn through all of WAYPOINTS, so levels still being built have their place)."""
    with open(os.path.join(ROOT, "content", "data", "LevelsPC.json")) as f:
        return min(len(WAYPOINTS), len(json.load(f)["levelsList"]))


def scene():
    waypoints = []
    for i, p in enumerate(WAYPOINTS[:level_count()]):
        waypoints.append({
            "template": "MapWaypoint", "name": "Waypoint%d" % (i + 1), "position": world(p)})
    return {"entities": [
        {"template": "MenuManager"},
        {"name": "MainCamera", "tag": "MainCamera",
         "components": [{"type": "Camera", "zoom": 1, "backgroundColor": "#30508a", "depth": 0},
                        {"type": "LevelsMenuPCAdjustCamera"}],
         "children": [{"name": "VirtualCamera", "components": [
             {"type": "FollowCamera", "priority": 10, "follow": "/MapHero",
              "framing": {"trackedObjectOffset": [0, 0, 0], "cameraDistance": 10, "damping": [0.4, 0.4]},
              "noise": {"amplitudeGain": 0, "frequencyGain": 0},
              "useBounds": True, "boundsMin": [-W / 2 / PPU, -H / 2 / PPU], "boundsMax": [W / 2 / PPU, H / 2 / PPU]}]}]},
        {"name": "Map", "components": [{"type": "SpriteRenderer", "sprite": "level_map", "orderInLayer": -20}],
         "children": [{"name": "Daylight", "components": [
             {"type": "Light2D", "lightType": "GLOBAL", "intensity": 0.8, "color": "#E8ECFF"}]}]},
        {"name": "Waypoints", "children": waypoints},
        # One figure per hero, in hero order; the level map shows the chosen one.
        {"name": "MapHero", "position": world(WAYPOINTS[0]),
         "children": [{"name": "Hero%d" % i, "position": [0, 0.1, 0], "components": [
             {"type": "SpriteRenderer", "sprite": sprite, "orderInLayer": 10}]}
             for i, sprite in enumerate(["hero_idle_0", "wren_idle_0", "ember_idle_0"])]},
        {"name": "MapWalker", "components": [
            {"type": "MoveOnMap", "hero": "/MapHero",
             "waypoints": ["Waypoints/Waypoint%d" % (i + 1) for i in range(level_count())],
             "lightMin": 0.75, "lightMax": 2.25, "speed": 4}]},
        {"name": "MapBadges", "components": [
            {"type": "MapLevelBadges",
             "waypoints": ["/Waypoint%d" % (i + 1) for i in range(level_count())]}]},
    ]}


if __name__ == "__main__":
    pixels = draw()
    sprites = os.path.join(ROOT, "content", "sprites")
    png(os.path.join(sprites, "level_map.png"), W, H, pixels)
    atlas = {"image": "level_map.png", "pixelsPerUnit": PPU,
             "sprites": [{"name": "level_map", "rect": [0, 0, W, H], "pivot": [0.5, 0.5]}]}
    write_atomic(os.path.join(sprites, "level_map.json"), (json.dumps(atlas, indent=1) + "\n").encode())
    # The scene's "MapWalker" names waypoints relative to itself; resolve from the root.
    s = scene()
    for e in s["entities"]:
        for c in e.get("components", []):
            if c.get("type") == "MoveOnMap":
                c["waypoints"] = ["/Waypoint%d" % (i + 1) for i in range(level_count())]
    write_atomic(os.path.join(ROOT, "content", "scenes", "Menu.json"), (json.dumps(s, indent=1) + "\n").encode())
