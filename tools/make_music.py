#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the game's music: every text score content/music/NAME.score becomes the
FastTracker 2 module content/music/NAME.xm, and content/music/music.json lists the tracks
(file, theme or jingle, length in seconds) for the game.

    python3 tools/make_music.py [--check] [SCORE_DIR [OUT_DIR]]

The instruments are samples this tool synthesises (band-limited waves looped one period at
a time, detuned pads, plucked strings, bells, drums); content/music/instruments.txt holds
the ones every land shares, a score may add its own. The same scores always give the same
bytes, so a change is reviewed as text and the modules are never edited by hand (they open
in any XM tracker, milkytracker among them, to listen). --check writes nothing and fails
when a module on disk differs from what its score gives. Python 3 standard library only;
files are written atomically.

Score lines (# and a space start a comment):
    song TITLE...                module title
    bpm N / speed N              tempo: BPM and ticks per row (4 rows make a beat)
    loop yes|no                  a theme loops, a jingle plays once
    gain G                       scales every volume of this song (loudness between songs)
    inst NAME KIND key=value...  an instrument (see Instrument below for the keys)
    chan NAME INST               a channel and the instrument it starts with
    part NAME [rows=N]           starts a pattern (64 rows unless told): 4 bars of 16 rows
      chords C | Am | F G | G7   chord per bar (several share a bar), repeated to fill
      CHAN notes...              g4:2 a note held 2 rows, r:2 a release, -:2 a tie,
                                 @inst switches instrument, | a bar line (checked)
      CHAN deg "1.5.8.5." oct=2  chord tones in a rhythm: 1 3 5 7 root third fifth seventh,
                                 8 9 an octave above root/second, 0 the fifth below,
                                 . hold, ^ release, - nothing; a chord change retriggers
      CHAN hits "x...o..."       drums: x a hit, o a soft one, l h low/high pitch
      pad CH1,CH2,CH3 "x..." oct=4  the chord voiced close on three channels
      Any line may start with vol=N (0-64) for its notes.
    order A A B ...              the parts in play order
"""
import json
import math
import os
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngfile import write_atomic  # noqa: E402

# Looped waves are one period of 128 samples at this rate; with the relative note below, a
# played C-4 sounds C-4 (the finetune takes up the 1.9 cents 128 samples leave).
RATE = 33452          # 8363 Hz * 2^(24/12): what FT2 plays a C-4 at with relative note +24
PERIOD = 128
REL_NOTE = 24
FINETUNE = 2
NOTE_NAMES = {"c": 0, "d": 2, "e": 4, "f": 5, "g": 7, "a": 9, "b": 11}
KEY_OFF = 97


class ScoreError(Exception):
    pass


# ---- deterministic noise -----------------------------------------------------------

class Noise:
    """A small LCG so the same seed gives the same drums on every machine."""

    def __init__(self, seed):
        self.state = (seed * 2654435761 + 12345) & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return (self.state >> 8) / float(1 << 23) - 1.0


def one_pole(samples, cutoff, rate=RATE, high=False):
    """A one-pole low-pass (or the high-pass left over), enough to shape noise."""
    a = math.exp(-2.0 * math.pi * cutoff / rate)
    out, y = [], 0.0
    for x in samples:
        y = (1.0 - a) * x + a * y
        out.append(x - y if high else y)
    return out


# ---- instruments -------------------------------------------------------------------

class Instrument:
    def __init__(self, name, kind, opts, where):
        self.name, self.kind, self.opts, self.where = name, kind, opts, where
        self.samples = None
        self.loop = None  # (start, length) in samples, or None

    def f(self, key, default):
        v = self.opts.get(key)
        if v is None:
            return default
        try:
            return float(v)
        except ValueError:
            raise ScoreError(f"{self.where}: instrument {self.name}: {key}={v} is not a number")


def harmonic_wave(amps, n=PERIOD, phase=None):
    out = []
    for i in range(n):
        t = 2.0 * math.pi * i / n
        s = 0.0
        for k, a in enumerate(amps, start=1):
            if a:
                s += a * math.sin(k * t + (phase[k - 1] if phase else 0.0))
        out.append(s)
    return out


def wave_amps(kind, inst, harmonics):
    if kind == "sine":
        return [1.0]
    if kind == "triangle":
        return [(8 / math.pi ** 2) * ((-1) ** ((k - 1) // 2)) / (k * k) if k % 2 else 0.0
                for k in range(1, harmonics + 1)]
    if kind == "saw":
        return [(2 / math.pi) * ((-1) ** (k + 1)) / k for k in range(1, harmonics + 1)]
    if kind in ("square", "pulse"):
        duty = inst.f("duty", 0.5)
        return [(4 / math.pi) * math.sin(math.pi * k * duty) / k for k in range(1, harmonics + 1)]
    if kind == "organ":
        # Drawbar-like: fundamental, octave, twelfth, second octave, a touch of the third.
        return [1.0, 0.6, 0.35, 0.25, 0.0, 0.12, 0.0, 0.08][:harmonics]
    raise ScoreError(f"{inst.where}: instrument {inst.name}: unknown kind {kind}")


def render(inst):
    kind = inst.kind
    harmonics = int(inst.f("harmonics", 16))
    soft = inst.f("soft", 0.0)  # rolls the upper harmonics off: 0 bright .. 1 mellow
    if kind in ("sine", "triangle", "saw", "square", "pulse", "organ"):
        amps = wave_amps(kind, inst, harmonics)
        amps = [a * (1.0 / (1.0 + soft * (k - 1) * (k - 1) * 0.05)) for k, a in enumerate(amps, start=1)]
        one = harmonic_wave(amps)
        periods = int(inst.f("periods", 2))
        inst.loop = (0, PERIOD * periods)
        return one * periods
    if kind == "pad":
        # Two detuned waves that meet again after the loop: a slow chorus that loops cleanly.
        base = inst.opts.get("wave", "saw")
        amps = wave_amps(base, inst, harmonics)
        amps = [a * (1.0 / (1.0 + soft * (k - 1) * (k - 1) * 0.05)) for k, a in enumerate(amps, start=1)]
        cycles = int(inst.f("cycles", 128))
        n = PERIOD * cycles
        out = [0.0] * n
        for voice, ratio in ((0, 1.0), (1, (cycles + 1) / cycles)):
            for k, a in enumerate(amps, start=1):
                if not a or k * ratio * 261.6 > 9000:
                    continue
                w = 2.0 * math.pi * k * ratio * cycles / n
                ph = 0.7 * voice * k
                for i in range(n):
                    out[i] += a * math.sin(w * i + ph)
        inst.loop = (0, n)
        return out
    if kind == "pluck":
        # Karplus-Strong: a burst of noise through a delay line of one period.
        noise = Noise(int(inst.f("seed", 7)))
        damp = inst.f("damp", 0.5)
        length = int(inst.f("length", 1.2) * RATE)
        buf = [noise.next() for _ in range(PERIOD)]
        buf = one_pole(buf, inst.f("tone", 6000))
        out = []
        for i in range(length):
            j = i % PERIOD
            prev = buf[j - 1] if j else buf[PERIOD - 1]
            v = buf[j]
            out.append(v)
            buf[j] = (damp * v + (1.0 - damp) * prev) * 0.996
        return fade_tail(out, 0.05)
    if kind == "bell":
        # Partials of a small bell: bright, and the upper ones die first.
        length = int(inst.f("length", 1.8) * RATE)
        decay = inst.f("decay", 1.2)
        partials = [(1.0, 1.0, 1.0), (2.0, 0.5, 1.6), (3.0, 0.28, 2.4), (4.16, 0.2, 3.2), (5.43, 0.12, 4.5)]
        if inst.opts.get("ratios") == "glass":
            partials = [(1.0, 1.0, 1.0), (2.76, 0.45, 1.8), (5.40, 0.22, 3.0), (8.93, 0.1, 4.0)]
        if inst.opts.get("ratios") == "marimba":  # a wooden bar: the fourth and tenth partials
            partials = [(1.0, 1.0, 1.0), (3.99, 0.3, 3.5), (9.9, 0.08, 7.0)]
        out = []
        for i in range(length):
            t = i / RATE
            s = 0.0
            for ratio, amp, speed in partials:
                s += amp * math.exp(-t * speed / decay) * math.sin(2 * math.pi * 261.6256 * ratio * t)
            out.append(s)
        return fade_in(fade_tail(out, 0.05), 0.002)
    if kind == "kick":
        length = int(inst.f("length", 0.35) * RATE)
        f0, f1 = inst.f("pitch", 150), inst.f("floor", 48)
        out, ph = [], 0.0
        for i in range(length):
            t = i / RATE
            f = f1 + (f0 - f1) * math.exp(-t * 28)
            ph += 2 * math.pi * f / RATE
            out.append(math.sin(ph) * math.exp(-t * inst.f("decay", 9)))
        click = Noise(3)
        for i in range(int(0.004 * RATE)):
            out[i] += 0.25 * click.next() * (1 - i / (0.004 * RATE))
        return fade_in(fade_tail(out, 0.02), 0.0006)
    if kind in ("snare", "clap", "hat", "shaker", "crash"):
        noise = Noise(int(inst.f("seed", {"snare": 11, "clap": 13, "hat": 17, "shaker": 19, "crash": 23}[kind])))
        length = int(inst.f("length", {"snare": 0.25, "clap": 0.3, "hat": 0.09, "shaker": 0.12,
                                       "crash": 1.6}[kind]) * RATE)
        raw = [noise.next() for _ in range(length)]
        if kind in ("hat", "crash", "shaker"):
            raw = one_pole(raw, inst.f("cut", 6000 if kind == "hat" else 3500), high=True)
        else:
            raw = one_pole(raw, inst.f("cut", 5000))
        decay = inst.f("decay", {"snare": 18, "clap": 16, "hat": 45, "shaker": 30, "crash": 2.2}[kind])
        out = []
        for i, x in enumerate(raw):
            t = i / RATE
            env = math.exp(-t * decay)
            if kind == "clap":  # three quick claps, then the tail
                env *= 1.0 if t > 0.022 else (0.4 + 0.6 * ((t * 1000) % 7.5 < 3))
            if kind == "shaker":
                env = min(1.0, t / 0.02) * math.exp(-t * decay)
            s = x * env
            if kind == "snare":
                s = 0.7 * s + 0.5 * math.sin(2 * math.pi * 190 * t) * math.exp(-t * 30)
            out.append(s)
        return fade_in(fade_tail(out, 0.02), 0.0005)
    if kind == "tom":
        # A hand drum's skin: a pitched thump whose pitch falls a little.
        length = int(inst.f("length", 0.4) * RATE)
        f0 = inst.f("pitch", 180)
        noise = Noise(int(inst.f("seed", 29)))
        out, ph = [], 0.0
        for i in range(length):
            t = i / RATE
            ph += 2 * math.pi * f0 * (1 + 0.4 * math.exp(-t * 40)) / RATE
            s = math.sin(ph) * math.exp(-t * inst.f("decay", 10))
            s += 0.3 * noise.next() * math.exp(-t * 120)
            out.append(s)
        return fade_in(fade_tail(out, 0.02), 0.0005)
    raise ScoreError(f"{inst.where}: instrument {inst.name}: unknown kind {kind}")


def fade_tail(samples, seconds):
    n = min(len(samples), int(seconds * RATE))
    for i in range(n):
        samples[len(samples) - 1 - i] *= i / n
    return samples


def fade_in(samples, seconds):
    n = min(len(samples), max(1, int(seconds * RATE)))
    for i in range(n):
        samples[i] *= i / n
    return samples


def to_int16(samples, gain):
    peak = max((abs(s) for s in samples), default=0.0) or 1.0
    scale = 32000.0 * gain / peak
    return [max(-32767, min(32767, int(round(s * scale)))) for s in samples]


def parse_envelope(text, where):
    points = []
    for item in text.split(","):
        try:
            x, y = item.split(":")
            points.append((int(x), int(y)))
        except ValueError:
            raise ScoreError(f"{where}: envelope point '{item}' is not TICK:LEVEL")
    if len(points) > 12:
        raise ScoreError(f"{where}: an envelope has at most 12 points")
    for (x0, _), (x1, _) in zip(points, points[1:]):
        if x1 <= x0:
            raise ScoreError(f"{where}: envelope ticks must rise ({x0} then {x1})")
    return points


# ---- scores ------------------------------------------------------------------------

CHORDS = {"": [0, 4, 7], "m": [0, 3, 7], "7": [0, 4, 7, 10], "maj7": [0, 4, 7, 11], "m7": [0, 3, 7, 10],
          "sus2": [0, 2, 7], "sus4": [0, 5, 7], "dim": [0, 3, 6], "aug": [0, 4, 8], "add9": [0, 4, 7, 14],
          "m9": [0, 3, 7, 14], "5": [0, 7, 12]}


def parse_chord(token, where):
    name = token[0].lower()
    if name not in NOTE_NAMES:
        raise ScoreError(f"{where}: chord '{token}' has no root")
    root, rest = NOTE_NAMES[name], token[1:]
    if rest[:1] in ("#", "b") and not rest.startswith("b5"):
        root += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    if rest not in CHORDS:
        raise ScoreError(f"{where}: chord '{token}' has an unknown quality '{rest}'")
    return root % 12, CHORDS[rest]


def parse_note(token, where):
    t = token.lower()
    if len(t) < 2 or t[0] not in NOTE_NAMES:
        raise ScoreError(f"{where}: '{token}' is not a note")
    n = NOTE_NAMES[t[0]]
    i = 1
    while i < len(t) and t[i] in "#b":
        n += 1 if t[i] == "#" else -1
        i += 1
    try:
        octave = int(t[i:])
    except ValueError:
        raise ScoreError(f"{where}: '{token}' has no octave")
    value = 1 + 12 * octave + n
    if not 1 <= value <= 96:
        raise ScoreError(f"{where}: '{token}' is out of range")
    return value


class Cell:
    __slots__ = ("note", "inst", "vol", "fx", "param")

    def __init__(self):
        self.note = self.inst = self.vol = self.fx = self.param = 0


class Song:
    def __init__(self, name, path):
        self.name, self.path = name, path
        self.title, self.bpm, self.speed, self.loop, self.gain = name, 125, 6, True, 1.0
        self.instruments = {}   # name -> Instrument, in definition order
        self.channels = []      # (name, instrument name)
        self.parts = {}         # name -> list of rows, each a list of Cell per channel
        self.order = []
        self.used = set()       # instruments the score plays: only these go in the module

    def inst_index(self, name, where):
        names = list(self.instruments)
        if name not in self.instruments:
            raise ScoreError(f"{where}: unknown instrument '{name}'")
        self.used.add(name)
        return names.index(name) + 1

    def chan_index(self, name, where):
        for i, (c, _) in enumerate(self.channels):
            if c == name:
                return i
        raise ScoreError(f"{where}: unknown channel '{name}'")

    def seconds(self):
        rows = sum(len(self.parts[p]) for p in self.order)
        # The player counts whole samples per tick; at 44.1 kHz this is what it plays.
        per_tick = (44100 * 5 * 128) // (self.bpm << 8)
        return rows * self.speed * per_tick / 44100.0


def strip_comment(line):
    """'#' starts a comment at the start of a line or after a space; in f#5 it is a sharp."""
    m = re.search(r"(^|\s)#", line)
    return (line[:m.start()] if m else line).strip()


def split_options(tokens):
    opts, rest = {}, []
    for t in tokens:
        if "=" in t and not t.startswith('"'):
            k, v = t.split("=", 1)
            opts[k] = v
        else:
            rest.append(t)
    return opts, rest


def tokenize(line):
    out, cur, quoted = [], "", False
    for ch in line:
        if ch == '"':
            quoted = not quoted
            cur += ch
        elif ch.isspace() and not quoted:
            if cur:
                out.append(cur)
            cur = ""
        else:
            cur += ch
    if cur:
        out.append(cur)
    return out


def read_instruments(path, song):
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, start=1):
            line = strip_comment(line)
            if not line:
                continue
            where = f"{path}:{number}"
            tokens = tokenize(line)
            if tokens[0] != "inst" or len(tokens) < 3:
                raise ScoreError(f"{where}: only 'inst NAME KIND ...' lines belong here")
            define_instrument(song, tokens, where)


def define_instrument(song, tokens, where):
    opts, rest = split_options(tokens[3:])
    if rest:
        raise ScoreError(f"{where}: unexpected '{rest[0]}' (options are key=value)")
    song.instruments[tokens[1]] = Instrument(tokens[1], tokens[2], opts, where)


def read_score(path, shared):
    name = os.path.splitext(os.path.basename(path))[0]
    song = Song(name, path)
    if shared:
        read_instruments(shared, song)
    part_name, part_lines = None, []

    def close_part():
        if part_name is not None:
            song.parts[part_name] = build_part(song, part_name, part_lines)

    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, start=1):
            line = strip_comment(raw)
            if not line:
                continue
            where = f"{path}:{number}"
            tokens = tokenize(line)
            head = tokens[0]
            if head == "part":
                close_part()
                opts, rest = split_options(tokens[1:])
                if len(rest) != 1:
                    raise ScoreError(f"{where}: part needs one name")
                part_name, part_lines = rest[0], [("rows", opts.get("rows", "64"), where)]
                if part_name in song.parts:
                    raise ScoreError(f"{where}: part {part_name} is defined twice")
            elif part_name is not None and head != "order":
                part_lines.append((head, tokens[1:], where))
            elif head == "song":
                song.title = " ".join(tokens[1:])
            elif head in ("bpm", "speed"):
                try:
                    setattr(song, head, int(tokens[1]))
                except (IndexError, ValueError):
                    raise ScoreError(f"{where}: {head} needs a whole number")
            elif head == "gain":
                song.gain = float(tokens[1])
            elif head == "loop":
                song.loop = tokens[1:] == ["yes"]
            elif head == "inst":
                define_instrument(song, tokens, where)
            elif head == "chan":
                if len(tokens) != 3:
                    raise ScoreError(f"{where}: chan NAME INSTRUMENT")
                song.inst_index(tokens[2], where)
                song.channels.append((tokens[1], tokens[2]))
            elif head == "order":
                close_part()
                part_name = None
                for p in tokens[1:]:
                    if p not in song.parts:
                        raise ScoreError(f"{where}: order names unknown part '{p}'")
                    song.order.append(p)
            else:
                raise ScoreError(f"{where}: unknown line '{head}'")
    close_part()
    if not song.order:
        raise ScoreError(f"{path}: the score has no order line")
    if not song.channels:
        raise ScoreError(f"{path}: the score has no channels")
    if not 32 <= song.bpm <= 255 or not 1 <= song.speed <= 31:
        raise ScoreError(f"{path}: bpm 32-255 and speed 1-31")
    return song


def repeat_to(items, n):
    if not items:
        return []
    return [items[i % len(items)] for i in range(n)]


def step_string(text, where):
    if not (text.startswith('"') and text.endswith('"')):
        raise ScoreError(f"{where}: a rhythm is written in double quotes")
    return [c for c in text[1:-1] if c != " "]


def build_part(song, name, lines):
    _, rows_text, where0 = lines[0]
    rows = int(rows_text)
    if not 1 <= rows <= 256:
        raise ScoreError(f"{where0}: part {name}: 1 to 256 rows")
    grid = [[Cell() for _ in song.channels] for _ in range(rows)]
    chords = None
    for head, tokens, where in lines[1:]:
        if head == "chords":
            chords = chord_rows(tokens, rows, where)
            continue
        opts, rest = split_options(tokens)
        vol = int(opts.get("vol", 0))
        if head == "pad":
            if chords is None:
                raise ScoreError(f"{where}: pad needs the part's chords first")
            chans = [song.chan_index(c, where) for c in rest[0].split(",")]
            pad_voices(grid, chans, chords, step_string(rest[1], where), int(opts.get("oct", 4)), vol, where)
            continue
        ch = song.chan_index(head, where)
        if rest and rest[0] == "deg":
            if chords is None:
                raise ScoreError(f"{where}: deg needs the part's chords first")
            degree_line(grid, ch, chords, step_string(rest[1], where), int(opts.get("oct", 3)), vol, where)
        elif rest and rest[0] == "hits":
            hit_line(grid, ch, step_string(rest[1], where), vol, where)
        else:
            note_line(song, grid, ch, rest, vol, where)
    return grid


def chord_rows(tokens, rows, where):
    bars, cur = [], []
    for t in tokens:
        if t == "|":
            bars.append(cur)
            cur = []
        else:
            cur.append(t)
    if cur:
        bars.append(cur)
    per_bar = []
    for bar in bars:
        if not bar or 16 % len(bar):
            raise ScoreError(f"{where}: a bar holds 1, 2 or 4 chords")
        per_bar.extend([parse_chord(c, where) for c in bar for _ in range(16 // len(bar))])
    return repeat_to(per_bar, rows)


def put(cell, note, inst=0, vol=0):
    cell.note = note
    if inst:
        cell.inst = inst
    if vol:
        cell.vol = 0x10 + min(64, vol)


def degree_note(chord, degree, octave, where):
    root, tones = chord
    base = 1 + 12 * octave + root
    table = {"1": 0, "3": tones[1], "5": tones[2], "7": tones[3] if len(tones) > 3 else 12, "8": 12,
             "9": 14, "0": tones[2] - 12}
    if degree not in table:
        raise ScoreError(f"{where}: '{degree}' is not a chord degree")
    return base + table[degree]


def degree_line(grid, ch, chords, steps, octave, vol, where):
    steps = repeat_to(steps, len(grid))
    held = None
    for r, s in enumerate(steps):
        cell = grid[r][ch]
        if s in "1357890":
            held = s
            put(cell, degree_note(chords[r], s, octave, where), vol=vol)
        elif s == "^":
            held = None
            cell.note = KEY_OFF
        elif s == ".":
            if held and r and chords[r] != chords[r - 1]:
                put(cell, degree_note(chords[r], held, octave, where), vol=vol)
        elif s == "-":
            held = None
        else:
            raise ScoreError(f"{where}: '{s}' is not a step")


def voicing(chord, octave, previous):
    root, tones = chord
    if len(tones) > 3:
        tones = [tones[0], tones[1], tones[3]]
    base = 12 * octave + root
    options = []
    for inv in range(3):
        notes = sorted(base + t + (12 if i < inv else 0) for i, t in enumerate(tones[:3]))
        for shift in (-12, 0):
            options.append([n + shift for n in notes])
    target = previous or [12 * octave + 4, 12 * octave + 7, 12 * octave + 12]
    return min(options, key=lambda v: (sum(abs(a - b) for a, b in zip(v, target)), v))


def pad_voices(grid, chans, chords, steps, octave, vol, where):
    steps = repeat_to(steps, len(grid))
    previous, holding = None, False
    for r, s in enumerate(steps):
        if s == "x" or (s == "." and holding and r and chords[r] != chords[r - 1]):
            previous = voicing(chords[r], octave, previous)
            for c, n in zip(chans, previous):
                put(grid[r][c], 1 + n, vol=vol)
            holding = True
        elif s == "^":
            for c in chans:
                grid[r][c].note = KEY_OFF
            holding = False
        elif s not in ".-":
            raise ScoreError(f"{where}: '{s}' is not a pad step")


def hit_line(grid, ch, steps, vol, where):
    pitch = {"x": 49, "o": 49, "l": 44, "h": 53}
    for r, s in enumerate(repeat_to(steps, len(grid))):
        if s == ".":
            continue
        if s not in pitch:
            raise ScoreError(f"{where}: '{s}' is not a hit")
        put(grid[r][ch], pitch[s], vol=(vol or 64) // 2 if s == "o" else vol)


def note_line(song, grid, ch, tokens, vol, where):
    events, bar_start, row = [], 0, 0
    for t in tokens:
        if t == "|":
            if (row - bar_start) % 16:
                raise ScoreError(f"{where}: a bar of {row - bar_start} rows (bars are 16)")
            bar_start = row
            continue
        if t.startswith("@"):
            events.append((row, "inst", song.inst_index(t[1:], where)))
            continue
        if ":" not in t:
            raise ScoreError(f"{where}: '{t}' needs a length (g4:2)")
        what, length = t.rsplit(":", 1)
        try:
            length = int(length)
        except ValueError:
            raise ScoreError(f"{where}: '{t}' has a bad length")
        if what == "r":
            events.append((row, "off", 0))
        elif what != "-":
            events.append((row, "note", parse_note(what, where)))
        row += length
    if row == 0:
        return
    if row > len(grid) or len(grid) % row:
        raise ScoreError(f"{where}: the line is {row} rows; the part has {len(grid)}")
    inst = 0
    for rep in range(len(grid) // row):
        for r, kind, value in events:
            cell = grid[rep * row + r][ch]
            if kind == "inst":
                inst = value
            elif kind == "off":
                cell.note = KEY_OFF
            else:
                put(cell, value, inst, vol)


# ---- the module --------------------------------------------------------------------

def u8(v):
    return bytes([v & 0xFF])


def u16(v):
    return (v & 0xFFFF).to_bytes(2, "little")


def u32(v):
    return (v & 0xFFFFFFFF).to_bytes(4, "little")


def text(s, n):
    b = s.encode("ascii", "replace")[:n]
    return b + b"\0" * (n - len(b))


def pack_pattern(rows, song, renumber):
    out = bytearray()
    first = {}
    for r, row in enumerate(rows):
        for c, cell in enumerate(row):
            # Each channel starts on its own instrument the first time it plays a note.
            if cell.note and cell.note != KEY_OFF and not cell.inst and c not in first:
                cell.inst = renumber[song.inst_index(song.channels[c][1], song.path)]
            if cell.note and cell.note != KEY_OFF:
                first[c] = True
            fields = [cell.note, cell.inst, cell.vol, cell.fx, cell.param]
            mask = 0x80 | sum(1 << i for i, v in enumerate(fields) if v)
            out += u8(mask)
            out += bytes(v for v in fields if v)
    return bytes(out)


def scaled(volume, gain):
    return max(0, min(64, int(round(volume * gain))))


def instrument_bytes(inst, gain):
    where = inst.where
    data = to_int16(render(inst), inst.f("gain", 0.9))
    env = parse_envelope(inst.opts.get("env", "0:64,4:64"), where)
    sustain = int(inst.f("sus", len(env) - 1))
    if not 0 <= sustain < len(env):
        raise ScoreError(f"{where}: instrument {inst.name}: sus names no envelope point")
    vib = [int(v) for v in inst.opts.get("vib", "0,0,0").split(",")]  # depth, rate, sweep
    head = bytearray()
    head += text(inst.name, 22) + u8(0) + u16(1)
    head += u32(40) + bytes(96)
    for x, y in env + [(0, 0)] * (12 - len(env)):
        head += u16(x) + u16(y)
    head += bytes(48)                                   # no panning envelope
    head += u8(len(env)) + u8(0) + u8(sustain) + u8(0) + u8(0) + u8(0) + u8(0) + u8(0)
    head += u8(1 | (2 if "sus" in inst.opts else 0)) + u8(0)
    head += u8(0) + u8(vib[2]) + u8(vib[0]) + u8(vib[1])
    head += u16(int(inst.f("fade", 1024))) + bytes(22)
    header = u32(len(head) + 4) + bytes(head)
    looped = inst.loop is not None
    start, length = inst.loop if looped else (0, 0)
    rel = REL_NOTE + int(inst.f("rel", 0))
    sample = bytearray()
    sample += u32(len(data) * 2) + u32(start * 2) + u32(length * 2)
    sample += u8(scaled(int(inst.f("vol", 48)), gain)) + u8(FINETUNE if looped else 0)
    sample += u8((1 if looped else 0) | 0x10) + u8(int(inst.f("pan", 128)))
    sample += u8(rel & 0xFF) + u8(0) + text(inst.name, 22)
    deltas, prev = bytearray(), 0
    for v in data:
        deltas += u16(v - prev)
        prev = v
    return header + bytes(sample) + bytes(deltas)


def module_bytes(song):
    names = list(song.instruments)
    used = []
    for p in song.order:
        if p not in used:
            used.append(p)
    nchan = len(song.channels) + len(song.channels) % 2
    # Instruments the score never plays stay out; the others keep their order.
    for _, inst in song.channels:
        song.inst_index(inst, song.path)
    kept = [i for n, i in song.instruments.items() if n in song.used]
    renumber = {names.index(n) + 1: k + 1 for k, n in enumerate(n for n in names if n in song.used)}
    for p in used:
        for row in song.parts[p]:
            for cell in row:
                cell.inst = renumber.get(cell.inst, 0)
                if cell.vol:
                    cell.vol = 0x10 + scaled(cell.vol - 0x10, song.gain)
    out = bytearray()
    out += b"Extended Module: " + text(song.title, 20) + b"\x1a" + text("Frostleaf make_music", 20)
    out += u16(0x0104) + u32(276)
    out += u16(len(song.order)) + u16(0) + u16(nchan) + u16(len(used)) + u16(len(kept))
    out += u16(1) + u16(song.speed) + u16(song.bpm)
    out += bytes(used.index(p) for p in song.order) + bytes(256 - len(song.order))
    for p in used:
        rows = song.parts[p]
        if nchan > len(song.channels):
            rows = [row + [Cell()] for row in rows]
        packed = pack_pattern(rows, song, renumber)
        out += u32(9) + u8(0) + u16(len(rows)) + u16(len(packed)) + packed
    for inst in kept:
        out += instrument_bytes(inst, song.gain)
    return bytes(out)


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "music")
    score_dir = os.path.normpath(args[0] if args else root)
    out_dir = os.path.normpath(args[1] if len(args) > 1 else score_dir)
    shared = os.path.join(score_dir, "instruments.txt")
    scores = sorted(f for f in os.listdir(score_dir) if f.endswith(".score"))
    index = {}
    stale = []
    try:
        for f in scores:
            song = read_score(os.path.join(score_dir, f), shared if os.path.exists(shared) else None)
            data = module_bytes(song)
            target = os.path.join(out_dir, song.name + ".xm")
            index[song.name] = {"file": song.name + ".xm", "kind": "theme" if song.loop else "jingle",
                                "title": song.title, "seconds": round(song.seconds(), 3)}
            if check:
                if not os.path.exists(target) or open(target, "rb").read() != data:
                    stale.append(target)
            else:
                write_atomic(target, data)
    except ScoreError as e:
        print(f"make_music: {e}", file=sys.stderr)
        return 1
    listing = (json.dumps({"tracks": index}, indent=2, sort_keys=True) + "\n").encode()
    target = os.path.join(out_dir, "music.json")
    if check:
        if not os.path.exists(target) or open(target, "rb").read() != listing:
            stale.append(target)
        for s in stale:
            print(f"make_music: {s} differs from its score: run tools/make_music.py", file=sys.stderr)
        return 1 if stale else 0
    write_atomic(target, listing)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
