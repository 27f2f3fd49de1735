#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Lays out the three Ice Peaks levels (Crag, Ridge, Peak) as text sketches, from the plans
at the bottom of this file: tools/sketches/crag.txt, ridge.txt and peak.txt.

    python3 tools/make_peaks_sketches.py
    for l in crag ridge peak; do
        python3 tools/forest_autotile.py tools/sketches/$l.txt
        python3 tools/tmj_from_sketch.py tools/sketches/$l.txt content/scenes/${l^}.tmj
    done

A plan walks left to right with a cursor: flat stretches of snow at a height, spiked pits,
packed ice, snow ledges (shaped tiles that crumble underfoot) over pits, rock ceilings with
icicles that fall when the hero passes under, planks, lifts, wind; objects are placed at the
cursor or at marks. Every pit gets spike strips on its floor. Python 3 standard library only;
the sketches are written atomically.
"""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_tilesets import noise, shape_asset_names  # noqa: E402
from pngfile import write_atomic  # noqa: E402

H = 24
PIT_FLOOR = 2
# Characters of the shaped tiles (the legend below): high 1-3 layers lone/left/mid/right.
SHAPED_HIGH = ("ijkl", "mnop", "qrst")
DECOR_TOP = ",;*+^%>"  # tuft, tall tuft, crystals, frozen shrub, snow drift, pebbles, fern
LEGEND = """# snow over frozen rock, by open sides (top 1, left 2, right 4, bottom 8)
legend # 0
legend A 1
legend B 2
legend C 3
legend D 4
legend E 5
legend F 6
legend G 7
legend H 8
legend I 9
legend J 10
legend K 11
legend L 12
legend M 13
legend N 14
legend O 15
# packed ice, by open sides
legend 0 24
legend 1 25
legend 2 26
legend 3 27
legend 4 28
legend 5 29
legend 6 30
legend 7 31
legend 8 32
legend 9 33
legend P 34
legend Q 35
legend R 36
legend S 37
legend T 38
legend U 39
# one-way planks: left end, middle, right end, single
legend [ 43
legend = 44
legend ] 45
legend - 46
# decoration, no collision: tufts, crystals, shrub, drift, pebbles, fern, icicle fringe, fir
legend , 48
legend ; 49
legend * 50
legend + 51
legend ^ 52
legend % 53
legend > 54
legend v 56
legend f 57
legend w 91
legend W 92
# snow ledges (breakable shaped ground): high 1-3 layers (lone, left, middle, right)
legend i 64
legend j 65
legend k 66
legend l 67
legend m 68
legend n 69
legend o 70
legend p 71
legend q 72
legend r 73
legend s 74
legend t 75
"""


class Level:
    def __init__(self, name, width, title, route):
        self.name, self.width, self.title, self.route = name, width, title, route
        self.surface = [0] * width  # solid rows from the bottom; 0 = nothing
        self.ice = set()            # columns whose top two rows are packed ice
        self.rock = set()           # extra solid cells (ceilings, pillars)
        self.ledges = {}            # (x, y) -> layers (1-3) of snow ledge
        self.planks = set()
        self.hang = {}              # (x, y) -> icicle decoration char
        self.pits = []
        self.objects = {}           # layer -> lines
        self.marks = {}
        self.x = 1
        self.fruits = 0

    # -- the ground, left to right --------------------------------------------------
    def flat(self, n, h, ice=False):
        for x in range(self.x, self.x + n):
            self.surface[x] = h
            if ice:
                self.ice.add(x)
        self.x += n
        return self

    def pit(self, n):
        x0 = self.x
        for x in range(x0, x0 + n):
            self.surface[x] = PIT_FLOOR
        self.pits.append((x0, x0 + n - 1))
        self.x += n
        return x0

    def ledge_bridge(self, n, y, layers=None):
        """A pit spanned by a row of snow ledges at height y (their top is y + 1)."""
        x0 = self.pit(n)
        for k, x in enumerate(range(x0, x0 + n)):
            self.ledges[(x, y)] = layers[k] if layers else 1
        return x0

    def mark(self, name):
        self.marks[name] = self.x
        return self.x

    # -- pieces over the ground -------------------------------------------------------
    def ceiling(self, x0, x1, y0, y1, icicles=()):
        for x in range(x0, x1 + 1):
            for y in range(y0, y1 + 1):
                self.rock.add((x, y))
            if x not in icicles:
                self.hang[(x, y0 - 1)] = "v" if (x + y0) % 3 else "w"
        for x in icicles:
            self.obj("Hazards", f"object Icicle Icicle{len(self.objects.get('Hazards', []))} {x} {y0 - 1}")

    def plank(self, x0, x1, y):
        for x in range(x0, x1 + 1):
            self.planks.add((x, y))

    def obj(self, layer, line):
        self.objects.setdefault(layer, []).append(line)

    def fruit(self, x, y):
        self.fruits += 1
        self.obj("Pickups", f"object FruitSpawner Fruit{self.fruits:02d} {x} {y}")

    def coin(self, k, x, y):
        self.obj("Pickups", f"object Coin Coin{k} {x} {y} CoinItem.coinNum={k}")

    def checkpoint(self, x):
        """The checkpoint lamp, standing on the ground of the route at column x. In a layer of
        its own after every other, so the objects before it keep their order and ids."""
        self.obj("Checkpoints", f"object Checkpoint Checkpoint {x} {self.surface[x]}")

    # -- writing ---------------------------------------------------------------------
    def grids(self):
        W = self.width
        ground = [["."] * W for _ in range(H)]
        stone = [["."] * W for _ in range(H)]
        planks = [["."] * W for _ in range(H)]
        ledges = [["."] * W for _ in range(H)]
        decor = [["."] * W for _ in range(H)]

        def put(g, x, y, c):
            if 0 <= x < W and 0 <= y < H:
                g[H - 1 - y][x] = c

        for x in (0, W - 1):  # the walls at the ends of the map
            for y in range(H):
                put(ground, x, y, "#")
        for x in range(1, W - 1):
            s = self.surface[x]
            for y in range(s):
                put(stone if x in self.ice and y >= s - 2 else ground, x, y, "0" if x in self.ice and y >= s - 2 else "#")
        for (x, y) in self.rock:
            put(ground, x, y, "#")
        for (x, y) in self.planks:
            put(planks, x, y, "=")
        for (x, y), layers in self.ledges.items():
            left = (x - 1, y) in self.ledges and self.ledges[(x - 1, y)] == layers
            right = (x + 1, y) in self.ledges and self.ledges[(x + 1, y)] == layers
            put(ledges, x, y, SHAPED_HIGH[layers - 1][(0 if not left and not right else 1 if not left else
                                                      3 if not right else 2)])
        for (x, y), c in self.hang.items():
            put(decor, x, y, c)
        # A few tufts, crystals and drifts on the open snow, the same every time.
        for x in range(2, W - 2):
            s = self.surface[x]
            if s <= PIT_FLOOR or x in self.ice or (x, s) in self.rock:
                continue
            n = noise(x, s, 17)
            if n < 70:
                put(decor, x, s, DECOR_TOP[n % len(DECOR_TOP)])
            elif n > 248:
                put(decor, x, s, "f")
        return ground, stone, planks, ledges, decor

    def spikes(self):
        out = []
        for k, (x0, x1) in enumerate(self.pits):
            xs = list(range(x0 + 1, x1, 2)) or [x0]
            if x1 - xs[-1] > 1:
                xs.append(x1 - 1)
            for j, x in enumerate(xs):
                out.append(f"object SpikeStrip PitSpikes{k + 1}_{j + 1} {x} {PIT_FLOOR}")
        return out

    def sketch(self):
        ground, stone, planks, ledges, decor = self.grids()
        rows = lambda g: ["|" + "".join(r) + "|" for r in g]  # noqa: E731
        shapes = ",".join('"%s"' % n for n in shape_asset_names("peaks"))
        lines = [f"# Frostleaf {self.name.lower()}, {self.title}: {self.width} x {H} cells, left to right.",
                 "# Made by tools/make_peaks_sketches.py from its plan (edit that, then run it); then",
                 f"#   python3 tools/forest_autotile.py tools/sketches/{self.name.lower()}.txt",
                 f"#   python3 tools/tmj_from_sketch.py tools/sketches/{self.name.lower()}.txt "
                 f"content/scenes/{self.name}.tmj",
                 "# (the tileset path below is relative to the map, not to this file)"]
        lines += ["# Route: " + self.route]
        lines += ["tileset ../tilesets/peaks.tsj", "property tileLibrary string PEAKS", "property music string ice_peaks"]
        lines += LEGEND.strip("\n").split("\n")
        lines += ["layer Decor"] + rows(decor)
        lines += ["layer Ground collider=true tag=gravel layer=Ground UnitSFX=true GroundTilesManager=true "
                  "GroundTilesManager.touchSFX=event:/world/bump GroundTilesManager.shakeSettings=ShakeSmall"] + rows(ground)
        lines += ["layer Stone collider=true tag=ice layer=Ground UnitSFX=true GroundTilesManager=true "
                  "GroundTilesManager.touchSFX=event:/world/bump GroundTilesManager.shakeSettings=ShakeSmall"] + rows(stone)
        lines += ["layer Planks collider=true TilemapCollider.oneWay=true tag=wood layer=Platform"] + rows(planks)
        lines += ["layer Destructable collider=true tag=gravel layer=Ground UnitSFX=true "
                  "DestructableAdjustableTilesManager=true "
                  f"'DestructableAdjustableTilesManager.tilesDataList=[{shapes}]' "
                  "DestructableAdjustableTilesManager.destroySFX=event:/world/ground_break/peaks "
                  "'DestructableAdjustableTilesManager.groundSmallPiece=[\"Debris_Peaks_Small\"]' "
                  "'DestructableAdjustableTilesManager.groundMediumPiece=[\"Debris_Peaks_Medium\"]' "
                  "'DestructableAdjustableTilesManager.groundHugePiece=[\"Debris_Peaks_Huge\"]' "
                  "'DestructableAdjustableTilesManager.piecesNumForSmallGround=[3,0,0]' "
                  "'DestructableAdjustableTilesManager.piecesNumForMediumGround=[3,2,0]' "
                  "'DestructableAdjustableTilesManager.piecesNumForHugeGround=[3,2,2]' "
                  "'DestructableAdjustableTilesManager.enemyLayer=[\"Enemy\"]' "
                  "'DestructableAdjustableTilesManager.miscLayer=[\"Block\"]' "
                  "'DestructableAdjustableTilesManager.spikesLayer=[\"Hazard\"]' "
                  "DestructableAdjustableTilesManager.shakeSettings=ShakeSmall "
                  "CrumblingTiles=true CrumblingTiles.delay=0.45"] + rows(ledges)
        lines += ["objects Level"] + self.objects.get("Level", [])
        for layer in ("Pickups", "Movers", "Props", "Hazards", "Enemies"):
            lines += [f"objects {layer}"] + self.objects.get(layer, [])
            if layer == "Hazards":
                lines += self.spikes()
        lines += ["objects Dressing",
                  f"object FloorItems_Peaks PeaksFloor 0 5 FloorItemsSet.floorXMin=1 "
                  f"FloorItemsSet.floorXMax={self.width - 1} FloorItemsSet.floorYMin=2 FloorItemsSet.floorYMax=16"]
        if self.objects.get("Checkpoints"):
            lines += ["objects Checkpoints"] + self.objects["Checkpoints"]
        return "\n".join(lines) + "\n"

    def level_objects(self, spawn_x, spawn_y, finish_x, finish_y):
        self.obj("Level", f"object {self.name}Camera MainCamera {spawn_x + 1} {spawn_y + 1}")
        self.obj("Level", f"object PeaksBackground Background {self.width // 2} 4")
        self.obj("Level", "# the spawner must come before the level start, which finds it by name")
        self.obj("Level", f"object PlayerSpawner PlayerSpawner {spawn_x} {spawn_y}")
        self.obj("Level", f"object LevelStart LevelStart {spawn_x - 1} {spawn_y + 3}")
        self.obj("Level", f"object Finish Finish {finish_x} {finish_y}")


def lift(level, name, x0, x1, y):
    level.obj("Movers", f"object SwampLift {name} {x0} {y} 'MovingToWaypoint.waypoints=[\"/{name}A\", \"/{name}B\"]'")
    level.obj("Movers", f"object - {name}A {x0} {y}")
    level.obj("Movers", f"object - {name}B {x1} {y}")


def crag():
    L = Level("Crag", 320, "the first Ice Peaks level",
              "snowfield (1-14), a spike pit, a step up and a wide pit with coin 0 over it, an icicle "
              "gallery under a rock ceiling, a bridge of snow ledges over a spike pit (the gallery's last "
              "icicle breaks through it and settles into a block of snow), a slime, a lift over "
              "a long spike pit, packed ice with a snail, a pit with coin 1 over it, up to the ridge, a "
              "spike pit under a tail wind, down again, a second icicle gallery, planks up to coin 2, a "
              "long bridge of snow ledges, a second lift over a long spike pit, a slime, the finish shrine.")
    L.flat(14, 5)
    L.fruit(8, 5)
    L.pit(3)
    L.flat(6, 5)
    L.fruit(20, 5)
    a = L.mark("step")
    L.flat(7, 7)
    L.fruit(a + 3, 7)
    p = L.pit(4)
    L.coin(0, p + 1, 9)
    g = L.mark("gallery1")
    L.flat(16, 5)
    # The ceiling reaches over the start of the ledge bridge: its last icicle falls behind a
    # hero walking on, breaks through the ledge and settles into a block of snow in the bridge.
    L.ceiling(g + 2, g + 18, 10, 11, icicles=(g + 5, g + 9, g + 13, g + 17))
    L.fruit(g + 7, 5)
    L.fruit(g + 11, 5)
    b = L.ledge_bridge(8, 4)
    L.fruit(b + 4, 5)
    s = L.mark("slime")
    L.flat(12, 5)
    L.obj("Enemies", f"object Slime Slime1 {s + 8} 5")
    L.fruit(s + 3, 5)
    lp = L.pit(14)
    lift(L, "Lift", lp, lp + 12, 4.25)
    L.fruit(lp + 6, 6)
    i = L.mark("ice")
    L.flat(16, 5, ice=True)
    L.obj("Enemies", f"object Snail Snail1 {i + 11} 5")
    L.fruit(i + 4, 5)
    p = L.pit(4)
    L.coin(1, p + 1, 8)
    L.flat(3, 5)
    L.flat(4, 7)
    r = L.mark("ridge")
    L.flat(18, 9)
    L.fruit(r + 6, 9)
    L.fruit(r + 12, 9)
    w = L.pit(6)
    L.obj("Movers", f"object WindZone TailWind {w} 9")
    L.fruit(w + 3, 11)
    L.flat(11, 9)
    L.flat(4, 7)
    g = L.mark("gallery2")
    L.flat(26, 5)
    L.ceiling(g + 3, g + 23, 9, 10, icicles=(g + 6, g + 10, g + 14, g + 18, g + 22))
    L.fruit(g + 8, 5)
    L.fruit(g + 16, 5)
    L.pit(4)
    pl = L.mark("planks")
    L.flat(26, 5)
    L.plank(pl + 3, pl + 7, 7)
    L.plank(pl + 9, pl + 13, 10)
    L.coin(2, pl + 11, 11)
    L.fruit(pl + 5, 8)
    L.fruit(pl + 20, 5)
    L.pit(4)
    L.flat(10, 5)
    b = L.ledge_bridge(14, 4, layers=[1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1])
    L.fruit(b + 7, 5)
    L.flat(10, 5)
    lp = L.pit(16)
    lift(L, "Lift2", lp, lp + 14, 4.25)
    L.fruit(lp + 8, 6)
    s = L.mark("slime2")
    L.flat(12, 5)
    L.obj("Enemies", f"object Slime Slime2 {s + 9} 5")
    f = L.mark("finish")
    L.flat(L.width - 1 - L.x, 5)
    L.fruit(f + 6, 5)
    L.level_objects(3, 5, f + 38, 5)
    for k, x in enumerate((6, 45, 95, 140, 200, f + 34)):
        L.obj("Props", f"object Lamp Lamp{k + 1:02d} {x} {L.surface[x]}")
    L.checkpoint(L.marks["ridge"] + 32)  # on the ridge, past its windy pit
    return L


def ridge():
    L = Level("Ridge", 330, "the second Ice Peaks level",
              "a climb from the snowfield to the high ridge, a pit with coin 0 over it, a bridge of snow "
              "ledges along the ridge, a spike pit under a tail wind, a snail, down the far side, an icicle "
              "gallery, a lift over a long spike pit, a slime, coin 1 over a pit, up to a second ridge and "
              "across a windy spike pit with coin 2 over it, down again, a bridge of snow ledges, a second "
              "lift, the finish shrine.")
    L.flat(12, 5)
    L.fruit(7, 5)
    for h in (7, 9, 11):
        a = L.mark("up%d" % h)
        L.flat(5, h)
        L.fruit(a + 2, h)
    r = L.mark("ridge")
    L.flat(16, 11)
    L.fruit(r + 8, 11)
    p = L.pit(4)
    L.coin(0, p + 1, 14)
    L.flat(8, 11)
    b = L.ledge_bridge(10, 10)
    L.fruit(b + 5, 11)
    L.flat(8, 11)
    w = L.pit(6)
    L.obj("Movers", f"object WindZone TailWind1 {w} 11")
    L.fruit(w + 3, 13)
    s = L.mark("snail")
    L.flat(14, 11)
    L.obj("Enemies", f"object Snail Snail1 {s + 10} 11")
    L.pit(4)
    L.flat(8, 11)
    for h in (9, 7, 5):
        L.flat(4, h)
    g = L.mark("gallery")
    L.flat(22, 5)
    L.ceiling(g + 2, g + 20, 9, 10, icicles=(g + 5, g + 9, g + 13, g + 17))
    L.fruit(g + 7, 5)
    L.fruit(g + 15, 5)
    L.flat(4, 5)
    lp = L.pit(14)
    lift(L, "Lift", lp, lp + 12, 4.25)
    L.fruit(lp + 6, 6)
    s = L.mark("slime")
    L.flat(18, 5)
    L.obj("Enemies", f"object Slime Slime1 {s + 14} 5")
    p = L.pit(4)
    L.coin(1, p + 1, 8)
    L.flat(8, 5)
    for h in (7, 9):
        a = L.mark("up%d" % h)
        L.flat(5, h)
    r = L.mark("ridge2")
    L.flat(12, 9)
    L.fruit(r + 6, 9)
    w = L.pit(6)
    L.obj("Movers", f"object WindZone TailWind2 {w} 9")
    L.coin(2, w + 3, 14)
    L.flat(10, 9)
    L.fruit(L.x - 4, 9)
    for h in (7, 5):
        L.flat(4, h)
    L.flat(6, 5)
    b = L.ledge_bridge(12, 4, layers=[1, 1, 1, 2, 2, 2, 2, 2, 2, 1, 1, 1])
    L.fruit(b + 6, 5)
    L.flat(8, 5)
    lp = L.pit(16)
    lift(L, "Lift2", lp, lp + 14, 4.25)
    L.fruit(lp + 8, 6)
    f = L.mark("finish")
    L.flat(L.width - 1 - L.x, 5)
    L.fruit(f + 8, 5)
    # A frostling on the last flats: in view well before it sees the hero, with room to
    # jump its shards and stomp it.
    L.obj("Enemies", f"object Frostling Frostling1 {f + 24} 5")
    L.level_objects(3, 5, f + 46, 5)
    for k, x in enumerate((6, r - 20, g + 1, s + 2, f + 42)):
        L.obj("Props", f"object Lamp Lamp{k + 1:02d} {x} {L.surface[x]}")
    L.checkpoint(L.marks["slime"] + 6)  # off the first lift, before the slime
    return L


def peak():
    L = Level("Peak", 330, "the last Ice Peaks level, up to the summit",
              "a spike pit, packed ice, a climb to the ridge, a pit with coin 0 over it, a bridge of snow "
              "ledges under icicles that break through it and settle where they land, a spike pit under a "
              "tail wind, down to a lift over a long spike pit, packed ice with a snail, coin 1 over a pit, "
              "a climb to the summit ridge, a windy spike pit with coin 2 over it, a bridge of snow ledges "
              "along the summit, down the far side, an icicle gallery, a slime, a second lift, the finish "
              "shrine.")
    L.flat(10, 5)
    L.fruit(6, 5)
    L.pit(3)
    i = L.mark("ice")
    L.flat(8, 5, ice=True)
    L.fruit(i + 4, 5)
    for h in (7, 9):
        a = L.mark("up%d" % h)
        L.flat(5, h)
        L.fruit(a + 2, h)
    r = L.mark("ridge")
    L.flat(12, 9)
    p = L.pit(4)
    L.coin(0, p + 1, 12)
    L.flat(8, 9)
    b = L.ledge_bridge(12, 8)
    L.ceiling(b + 1, b + 10, 13, 14, icicles=(b + 3, b + 6, b + 9))
    L.fruit(b + 6, 9)
    L.flat(8, 9)
    w = L.pit(6)
    L.obj("Movers", f"object WindZone TailWind1 {w} 9")
    L.fruit(w + 3, 11)
    L.flat(8, 9)
    for h in (7, 5):
        L.flat(4, h)
    L.flat(4, 5)
    lp = L.pit(14)
    lift(L, "Lift", lp, lp + 12, 4.25)
    L.fruit(lp + 6, 6)
    i = L.mark("ice2")
    L.flat(16, 5, ice=True)
    L.obj("Enemies", f"object Snail Snail1 {i + 12} 5")
    L.fruit(i + 4, 5)
    p = L.pit(4)
    L.coin(1, p + 1, 8)
    L.flat(8, 5)
    for h in (7, 9, 11):
        a = L.mark("up%d" % h)
        L.flat(5, h)
        L.fruit(a + 2, h)
    r2 = L.mark("summit")
    L.flat(12, 11)
    w = L.pit(6)
    L.obj("Movers", f"object WindZone TailWind2 {w} 11")
    L.coin(2, w + 3, 16)
    L.flat(10, 11)
    b = L.ledge_bridge(10, 10)
    L.fruit(b + 5, 11)
    L.flat(8, 11)
    for h in (9, 7, 5):
        L.flat(4, h)
    g = L.mark("gallery")
    L.flat(22, 5)
    L.ceiling(g + 2, g + 20, 9, 10, icicles=(g + 5, g + 9, g + 13, g + 17))
    L.fruit(g + 7, 5)
    L.fruit(g + 15, 5)
    s = L.mark("slime")
    L.flat(18, 5)
    L.obj("Enemies", f"object Slime Slime1 {s + 14} 5")
    L.flat(4, 5)
    lp = L.pit(16)
    lift(L, "Lift2", lp, lp + 14, 4.25)
    L.fruit(lp + 8, 6)
    f = L.mark("finish")
    L.flat(L.width - 1 - L.x, 5)
    L.fruit(f + 8, 5)
    L.obj("Enemies", f"object Frostling Frostling1 {f + 24} 5")
    L.level_objects(3, 5, f + 46, 5)
    for k, x in enumerate((5, r + 2, r2 + 3, g + 1, f + 42)):
        L.obj("Props", f"object Lamp Lamp{k + 1:02d} {x} {L.surface[x]}")
    L.checkpoint(L.marks["summit"] + 7)  # on the summit, before its windy pit
    return L


LEVELS = [crag, ridge, peak]


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sketches")
    only = sys.argv[1:]
    for make in LEVELS:
        level = make()
        if only and level.name not in only:
            continue
        path = os.path.join(root, level.name.lower() + ".txt")
        write_atomic(path, level.sketch().encode())
        print(f"{path}: {level.width} cells, {level.fruits} fruits, ends at x {level.x}")


if __name__ == "__main__":
    main()
