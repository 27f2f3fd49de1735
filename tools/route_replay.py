#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes a replay from a route: a list of moves keyed by where the hero is, played and
checked headless one move at a time, so a level's replay follows its layout instead of
hand-counted frames.

    python3 tools/route_replay.py LEVEL ROUTE OUT.replay [--seed N] [--frames N]

ROUTE is a text file, one move a line (# starts a comment):
    walk F                       hold the walk key from frame F
    jump X HOLD [DOUBLE GAP H2]  when the hero first reaches x >= X, hold jump HOLD frames;
                                 with DOUBLE, jump again GAP frames after letting go, for H2
    stop X                       let go of the walk key at x >= X
    go N                         hold it again N frames later
    until X [K]                  the moves so far must bring the hero to x >= X with no hurt
                                 and no death; if they do not, the K-th last move (the last
                                 one by default) is tried again with X shifted (a jump by up
                                 to four cells ahead or two behind, a stop by a cell), HOLD or
                                 N varied, the moves after it placed again, until one does
    end N                        the replay ends N frames after the hero reaches the last goal
Each check is one headless run of build/frostleaf with --trace-hero, from the start.
Python 3 standard library only.
"""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from replay_search import JUMP, WALK, play, write  # noqa: E402


def parse(path):
    moves = []
    with open(path) as f:
        for n, line in enumerate(f, 1):
            words = line.split("#", 1)[0].split()
            if words:
                moves.append((n, words[0], [float(w) for w in words[1:]]))
    return moves


def first_frame_at(run, x, after):
    return next((f for f, hx, hy, s in run.trace if f > after and hx >= x), None)


def faulty(run, upto=None):
    return any(s in ("HURT", "DEATH") for f, x, y, s in run.trace if upto is None or f <= upto)


class Router:
    def __init__(self, level, seed, frames):
        self.level, self.seed, self.frames = level, seed, frames
        self.events, self.last = [], 0  # the last frame a move used

    def run(self, events, frames=None):
        return play(self.level, events, frames or self.frames, self.seed)

    def place(self, kind, args, events, last):
        """The events of one move, given the replay so far; None when it cannot happen."""
        if kind == "walk":
            return [(int(args[0]), WALK, "1")], int(args[0])
        if kind == "go":
            f = last + int(args[0])
            return [(f, WALK, "1")], f
        run = self.run(events, last + 1200)
        f = first_frame_at(run, args[0], last)
        if f is None:
            return None
        if kind == "stop":
            return [(f, WALK, "0")], f
        if kind == "jump":
            hold = int(args[1])
            out = [(f, JUMP, "1"), (f + hold, JUMP, "0")]
            end = f + hold
            if len(args) >= 4:
                g = end + int(args[2])
                out += [(g, JUMP, "1"), (g + int(args[3]), JUMP, "0")]
                end = g + int(args[3])
            return out, end
        raise SystemExit(f"unknown move {kind}")

    def variants(self, kind, args):
        if kind == "jump":
            # Nearest first; further ahead than behind, for enemies that walk into the hero.
            for dx in sorted((k * 0.2 for k in range(-10, 21)), key=abs):
                for dh in (0, 2, -2, 4, -4):
                    a = list(args)
                    a[0] += dx
                    a[1] = max(2, a[1] + dh)
                    yield a
        elif kind == "stop":
            for dx in (0, -0.2, 0.2, -0.4, 0.4, -0.6, 0.6, -1.0, 1.0):
                yield [args[0] + dx]
        elif kind == "go":
            for dn in range(0, 400, 10):
                for sign in ((1,) if dn == 0 else (1, -1)):
                    if args[0] + sign * dn >= 1:
                        yield [args[0] + sign * dn]
        else:
            yield list(args)


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    level, route, out = argv[0], argv[1], argv[2]
    opts = {"--seed": "1", "--frames": "9000"}
    for i in range(3, len(argv), 2):
        opts[argv[i]] = argv[i + 1]
    r = Router(level, int(opts["--seed"]), int(opts["--frames"]))
    specs, placed = [], []  # moves so far; their (events, last frame)
    tail = 120

    def events_upto(i):
        return [e for p in placed[:i] for e in p[0]]

    def replace_from(i):
        """Places moves i.. again after the ones before; False when one cannot happen."""
        del placed[i:]
        for kind, args in specs[i:]:
            last = placed[-1][1] if placed else 0
            p = r.place(kind, args, events_upto(len(placed)), last)
            if p is None:
                return False
            placed.append(p)
        return True

    for n, kind, args in parse(route):
        if kind == "end":
            tail = int(args[0])
            continue
        if kind != "until":
            specs.append((kind, args))
            # A move that cannot happen may still be mended by the next "until".
            if len(placed) == len(specs) - 1 and not replace_from(len(specs) - 1):
                print(f"line {n}: the hero never reaches x {args[0]}", flush=True)
            continue
        goal, back = args[0], int(args[1]) if len(args) > 1 else 1

        def ok():
            if len(placed) < len(specs):
                return False
            run = r.run(events_upto(len(placed)), placed[-1][1] + 1500)
            reach = first_frame_at(run, goal, 0)
            return reach is not None and not faulty(run, reach)

        if ok():
            continue
        k = len(specs) - back
        kind_k, args_k = specs[k]
        for v in r.variants(kind_k, args_k):
            specs[k] = (kind_k, v)
            if replace_from(k) and ok():
                print(f"line {n}: {kind_k} {v} reaches {goal}", flush=True)
                break
        else:
            specs[k] = (kind_k, args_k)
            replace_from(k)
            run = r.run(events_upto(len(placed)))
            print(f"line {n}: nothing reaches x {goal}; the run stops at "
                  f"{max((x for f, x, y, s in run.trace), default=0):.1f}", flush=True)
            write(out, ["frostleaf-replay 1"], events_upto(len(placed)))
            return 1
    events = events_upto(len(placed))
    if len(placed) < len(specs):
        write(out, ["frostleaf-replay 1"], events)
        return 1
    run = r.run(events)
    # The replay ends a little after the hero reaches the last goal of the route.
    goals = [a[0] for n, k, a in parse(route) if k == "until"]
    end = (first_frame_at(run, goals[-1], 0) if goals else None) or max((f for f, *_ in run.trace), default=0)
    print(f"coins {run.coins} finished {run.finished} deaths {run.deaths} hurt {faulty(run)} "
          f"errors {run.errors} last frame {end}")
    write(out, ["frostleaf-replay 1"], events, end=end + tail)
    return 0 if run.finished and run.coins == 3 and not faulty(run) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
