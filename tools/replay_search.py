#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks a hand-written replay headless, and repairs one that no longer wins by searching
for jump and wait timings from the point where it first goes wrong.

    python3 tools/replay_search.py check LEVEL REPLAY [--seed N]
    python3 tools/replay_search.py repair LEVEL REPLAY OUT [--seed N] [--keep FRAME]
                                          [--rounds N] [--jobs N]

`check` plays the replay and prints the coins, the finish, the hurts and the first frame where
the run goes wrong (a hurt, a death, or the hero stuck while walking). `repair` keeps the
replay's lines before the first such frame (or before --keep), then adds, one obstacle at a
time, the jump (held 4 to 16 frames, with or without a double jump) or the pause on the walk
key that takes the hero furthest with the most coins and no hurt. Each try is one headless
run of the game binary (build/frostleaf) with --trace-hero. The result still wants a look:
it is a starting point for hand tuning, not a proof. Python 3 standard library only.
"""
import json
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

BIN = os.path.join(os.path.dirname(__file__), "..", "build", "frostleaf")
WALK = "<Keyboard>/d"
JUMP = "<Keyboard>/space"


def load(path):
    head, events = [], []
    with open(path) as f:
        for line in f:
            s = line.strip()
            if not s or s.startswith("#") or s.startswith("frostleaf-replay"):
                if not events:
                    head.append(line.rstrip("\n"))
                continue
            if s.startswith("end") or s.startswith("dt"):
                continue
            frame, key, value = s.split()[:3]
            events.append((int(frame), key, value))
    return head, events


def write(path, head, events, end=None):
    with open(path, "w") as f:
        for h in head:
            f.write(h + "\n")
        for frame, key, value in sorted(events, key=lambda e: e[0]):
            f.write(f"{frame} {key} {value}\n")
        if end:
            f.write(f"end {end}\n")


def walk_frames(events):
    """The frames in which the walk key is held."""
    out, held, last = set(), False, 0
    for f, k, v in sorted(events, key=lambda e: e[0]) + [(10 ** 6, WALK, "0")]:
        if k != WALK:
            continue
        if held:
            out.update(range(last, f))
        held, last = v == "1", f
    return out


class Run:
    def __init__(self, summary, trace, events):
        self.summary, self.trace, self.events = summary, trace, events
        ev = summary.get("events", {})
        self.coins = ev.get("OnCollectCoin", 0)
        self.finished = ev.get("OnPlayerFinish", 0) > 0
        self.deaths = ev.get("OnPlayerDead", 0)
        self.errors = summary.get("log", {}).get("error", 0)

    def first_fault(self, stuck_frames=150):
        """The first frame of a hurt or death, or of a stretch where walking gets nowhere."""
        best_x, best_at = -1e9, 0
        walking = walk_frames(self.events)
        for frame, x, y, state in self.trace:
            if state in ("HURT", "DEATH"):
                return frame
            if self.finished:
                continue
            if frame not in walking:
                best_x, best_at = x, frame  # a pause on purpose (waiting for a lift)
            elif x > best_x + 0.3:
                best_x, best_at = x, frame
            elif frame - best_at > stuck_frames:
                return best_at
        return None

    def progress(self, upto=None):
        xs = [x for frame, x, y, s in self.trace if upto is None or frame <= upto]
        return max(xs) if xs else 0


def play(level, events, frames, seed, head=("frostleaf-replay 1",)):
    with tempfile.TemporaryDirectory() as tmp:
        replay = os.path.join(tmp, "r.replay")
        trace = os.path.join(tmp, "t.txt")
        write(replay, list(head[:1]), events)
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        out = subprocess.run([BIN, "--headless", "--level", level, "--replay", replay, "--frames", str(frames),
                              "--seed", str(seed), "--trace-hero", trace, "--data-dir", tmp],
                             capture_output=True, text=True, env=env)
        lines = [l for l in out.stdout.splitlines() if l.startswith("{")]
        summary = json.loads(lines[-1]) if lines else {}
        rows = []
        if os.path.exists(trace):
            with open(trace) as f:
                for l in f:
                    p = l.split()
                    if len(p) >= 4:
                        rows.append((int(p[0]), float(p[1]), float(p[2]), p[3]))
        return Run(summary, rows, events)


def coins_of(level):
    """Coin positions (x, y) of a level, in cells, from its map."""
    path = os.path.join(os.path.dirname(__file__), "..", "content", "scenes", level + ".tmj")
    with open(path) as f:
        m = json.load(f)
    out = []

    def walk(layers):
        for l in layers:
            if l["type"] == "group":
                walk(l["layers"])
            elif l["type"] == "objectgroup":
                for o in l["objects"]:
                    if (o.get("class") or o.get("type")) == "Coin":
                        # an object's cell is its top-left corner; the coin sits at the cell's centre
                        out.append((o["x"] / 16 + 0.5, m["height"] - o["y"] / 16 - 0.5))
    walk(m["layers"])
    return sorted(out)


def fault_of(level, events, run, seed, skip=()):
    """The first fault of a run, counting a coin walked past and not taken (but those in skip)."""
    fault = run.first_fault()
    for k, (cx, cy) in enumerate(coins_of(level)):
        if k in skip:
            break
        passed = next((f for f, x, y, s in run.trace if x > cx + 1.5), None)
        if passed is None or (fault is not None and passed >= fault):
            break
        if play(level, events, passed, seed).coins < k + 1:
            return passed
    return fault


def score(run, fault_cap, coins):
    """Better runs finish, take more coins, come closer to the next coin, get further."""
    fault = run.first_fault()
    at = fault if fault is not None else fault_cap
    near = 0.0
    if run.coins < len(coins):
        cx, cy = coins[run.coins]
        near = -min((((x - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5 for f, x, y, s in run.trace if f <= at),
                    default=1e9)
        near = round(near * 2) / 2  # half a cell is close enough; then progress decides
    return (run.finished and run.coins == 3, run.coins, near, run.progress(at), at)


def walk_state(events, frame):
    held = "0"
    for f, k, v in sorted(events, key=lambda e: e[0]):
        if f <= frame and k == WALK:
            held = v
    return held == "1"


def candidates(events, fault, start, waits):
    lo = max(start, fault - 100)
    if waits:
        if walk_state(events, lo):
            for t in range(lo, fault + 1, 6):
                for wait in (20, 40, 60, 90, 120):
                    yield [(t, WALK, "0"), (t + wait, WALK, "1")]
        return
    for t in range(lo, fault + 1, 3):
        for hold in (5, 10, 16):
            yield [(t, JUMP, "1"), (t + hold, JUMP, "0")]
            for gap in (6, 14):
                t2 = t + hold + gap
                yield [(t, JUMP, "1"), (t + hold, JUMP, "0"), (t2, JUMP, "1"), (t2 + 8, JUMP, "0")]


def repair(level, events, seed, keep, rounds, jobs, max_frames, save=lambda events: None):
    base = play(level, events, max_frames, seed)
    fault = fault_of(level, events, base, seed)
    if keep is None:
        keep = (fault - 60) if fault is not None else max_frames
    kept = [e for e in events if e[0] < keep]
    if not walk_state(kept, keep):
        kept.append((keep, WALK, "1"))
    print(f"keeping {len(kept)} lines before frame {keep}", flush=True)
    current = kept
    all_coins = coins_of(level)
    coins = list(all_coins)
    skip = set()
    seen = []

    def give_up_coin(run, fault):
        """A coin the search cannot reach is left out; the report shows where the run passes."""
        k = run.coins
        if k >= len(all_coins) or k in skip or fault_of(level, current, run, seed, skip) == run.first_fault():
            return False
        cx, cy = all_coins[k]
        near = min(((abs(x - cx) + abs(y - cy), f, x, y) for f, x, y, s in run.trace), default=None)
        print(f"  giving up coin {k} at {cx:.1f}, {cy:.1f}; the run passes {near}", flush=True)
        skip.add(k)
        coins[k:] = []
        return True

    added, tabu, pops = [], set(), 0
    for r in range(rounds):
        save(current)
        run = play(level, current, max_frames, seed)
        fault = fault_of(level, current, run, seed, skip)
        seen.append((run.coins, fault, len(current)))
        if len(seen) >= 4 and len(set(seen[-4:])) == 1:
            if give_up_coin(run, fault):
                continue
            print("  stuck at the same fault", flush=True)
            return current, run
        print(f"round {r}: coins {run.coins} finished {run.finished} fault {fault} x {run.progress(fault):.1f}",
              flush=True)
        if fault is None and run.finished and (run.coins == 3 or skip):
            return current, run
        if fault is None:
            fault = max(f for f, *_ in run.trace) if run.trace else max_frames
        start = max([f for f, *_ in current] + [0]) + 1
        horizon = min(max_frames, fault + 400)
        base = score(play(level, current, horizon, seed), horizon, coins)

        def try_one(c):
            trial = current + c
            return score(play(level, trial, horizon, seed), horizon, coins), c

        best = None
        for waits in (False, True):
            cands = [c for c in candidates(current, fault, start, waits) if tuple(c) not in tabu]
            with ThreadPoolExecutor(jobs) as pool:
                results = list(pool.map(try_one, cands))
            if not results:
                continue
            best, chosen = max(results, key=lambda rc: rc[0])
            print(f"  best of {len(cands)}{' waits' if waits else ''}: {chosen} -> {best}", flush=True)
            if best > base:
                break
        if best is None or best <= base:
            # Nothing here helps: the last step taken may have been the wrong one.
            if added and pops < 8:
                last = added.pop()
                tabu.add(tuple(last))
                pops += 1
                current = [e for e in current if e not in last]
                print(f"  taking back {last}", flush=True)
                continue
            if give_up_coin(run, fault):
                continue
            print("  nothing left to try", flush=True)
            return current, run
        added.append(chosen)
        current = current + chosen
    return current, play(level, current, max_frames, seed)


def main(argv):
    if len(argv) < 3 or argv[0] not in ("check", "repair"):
        print(__doc__)
        return 2
    mode, level, path = argv[0], argv[1], argv[2]
    opts = {"--seed": "1", "--keep": None, "--rounds": "30", "--jobs": "4", "--frames": "3000"}
    rest = argv[4:] if mode == "repair" else argv[3:]
    for i in range(0, len(rest), 2):
        opts[rest[i]] = rest[i + 1]
    seed, frames = int(opts["--seed"]), int(opts["--frames"])
    head, events = load(path)
    if mode == "check":
        run = play(level, events, frames, seed)
        fault = fault_of(level, events, run, seed)
        last = run.trace[-1] if run.trace else None
        print(f"coins {run.coins} finished {run.finished} deaths {run.deaths} errors {run.errors} "
              f"fault {fault} frames {last[0] if last else 0} last {last}")
        if fault is not None:
            for row in run.trace[max(0, fault - 3):fault + 3]:
                print("  ", row)
        return 0 if run.finished and run.coins == 3 else 1
    keep = int(opts["--keep"]) if opts["--keep"] else None
    events, run = repair(level, events, seed, keep, int(opts["--rounds"]), int(opts["--jobs"]), frames,
                         lambda partial: write(argv[3], head, partial))
    last = max(f for f, *_ in run.trace) if run.trace else frames
    write(argv[3], head, events)
    print(f"wrote {argv[3]}: coins {run.coins} finished {run.finished} frames {last}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
