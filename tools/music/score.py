"""What a piece is made of: sections (chords and written lines), a form, and parts that either
play a written line or turn the chords into a figure (arpeggio, bass, pad, pulse, drums).

A piece's file is its form's bars plus `tail` bars in which nothing new starts: the game starts
the next piece one bar before this one ends, so the last bar is where the notes ring out under
the next piece's first bar. The musical loop is therefore the form alone.
"""
import random
from dataclasses import dataclass, field

from notation import NotationError, parse_chords, parse_line

# General MIDI programs (0-based) of the band.
PIANO, CELESTA, GLOCKENSPIEL, MUSIC_BOX, VIBRAPHONE, MARIMBA = 0, 8, 9, 10, 11, 12
NYLON_GUITAR = 24
VIOLIN, VIOLA, CELLO, CONTRABASS, TREMOLO_STRINGS, PIZZICATO, HARP, TIMPANI = 40, 41, 42, 43, 44, 45, 46, 47
STRINGS, SLOW_STRINGS, SYNTH_STRINGS, CHOIR, VOICE_OOHS = 48, 49, 50, 52, 53
TRUMPET, TROMBONE, FRENCH_HORN, BRASS, SYNTH_BRASS = 56, 57, 60, 61, 62
OBOE, ENGLISH_HORN, BASSOON, CLARINET, PICCOLO, FLUTE, RECORDER, PAN_FLUTE, OCARINA = 68, 69, 70, 71, 72, 73, 74, 75, 79
SQUARE_LEAD, WARM_PAD, CHOIR_PAD = 80, 89, 91
KALIMBA = 108
DRUMS = -1  # the percussion channel

# General MIDI percussion keys used by the soft hand drums and the frame drum.
KICK, SIDE_STICK, SNARE, CLAP, LOW_FLOOR_TOM, CLOSED_HAT, HIGH_FLOOR_TOM, PEDAL_HAT = 35, 37, 38, 39, 41, 42, 43, 44
LOW_TOM, OPEN_HAT, LOW_MID_TOM, HI_MID_TOM, CRASH, RIDE = 45, 46, 47, 48, 49, 51
TAMBOURINE, SPLASH, COWBELL, RIDE_BELL = 54, 55, 56, 53
HI_BONGO, LOW_BONGO, MUTE_CONGA, OPEN_CONGA, LOW_CONGA = 60, 61, 62, 63, 64
CABASA, MARACAS, CLAVES, HI_WOOD, LOW_WOOD, MUTE_TRIANGLE, TRIANGLE, SHAKER = 69, 70, 75, 76, 77, 80, 81, 82


@dataclass
class Section:
    chords: str
    lines: dict = field(default_factory=dict)   # line name -> line text, e.g. {"melody": "..."}


@dataclass
class Event:
    start: float   # beats from the start of the piece
    length: float
    pitch: int
    velocity: int


class Figure:
    """Turns a chord into notes. `steps` is a pattern of one token per step of `step` beats:
      0 1 2 ...  chord tones counted upward from `low` (0 is the lowest at or above `low`)
      R 5 O 3    the bass root (placed in [bass_low, bass_low + 12)), its fifth, octave, third
      a+b        several at once (e.g. '0+1+2')
      -          the previous step's notes go on sounding
      _          silence
    The pattern repeats for as long as the chord lasts; with `per_bar` it restarts at each bar line
    instead of at each chord."""

    def __init__(self, steps, step=0.5, low=55, bass_low=36, velocity=70, accent=8, legato=0.95,
                 per_bar=True):
        self.steps = steps.split()
        self.step = step
        self.low = low
        self.bass_low = bass_low
        self.velocity = velocity
        self.accent = accent
        self.legato = legato
        self.per_bar = per_bar

    def tones(self, chord):
        pcs = set(chord.pitch_classes())
        return [p for p in range(self.low, self.low + 36) if p % 12 in pcs]

    def pitches(self, token, chord):
        out = []
        tones = self.tones(chord)
        root = self.bass_low + (chord.bass - self.bass_low) % 12
        true_root = root + (chord.root - chord.bass) % 12
        third = 3 if 3 in chord.tones else (2 if 2 in chord.tones else (5 if 5 in chord.tones else 4))
        fifth = 6 if 6 in chord.tones and 7 not in chord.tones else (8 if 8 in chord.tones else 7)
        for t in token.split("+"):
            if t == "R":
                out.append(root)
            elif t == "5":
                out.append(true_root + fifth if true_root + fifth - root < 12 else true_root + fifth - 12)
            elif t == "O":
                out.append(root + 12)
            elif t == "3":
                out.append(true_root + third)
            elif t.isdigit() or (t.startswith("-") and t[1:].isdigit()):
                out.append(tones[int(t) % len(tones)])
            else:
                raise NotationError(f"figure step {t!r} not understood")
        return out

    def render(self, chord, bar_beats, rng):
        events = []
        n = len(self.steps)
        t = chord.start
        end = chord.start + chord.length
        while t < end - 1e-9:
            origin = (t // bar_beats) * bar_beats if self.per_bar else chord.start
            idx = int(round((t - origin) / self.step)) % n
            tok = self.steps[idx]
            if tok not in ("-", "_"):
                # how long until the next step that is not '-'
                k = 1
                while self.steps[(idx + k) % n] == "-" and t + k * self.step < end - 1e-9:
                    k += 1
                length = min(k * self.step, end - t) * self.legato
                on_beat = abs((t % 1.0)) < 1e-6
                downbeat = abs(t % bar_beats) < 1e-6
                vel = self.velocity + (self.accent if downbeat else (self.accent // 2 if on_beat else 0))
                for p in self.pitches(tok, chord):
                    events.append(Event(t, length, p, vel + rng.randint(-4, 4)))
            t += self.step
        return events


class Drums:
    """One bar of drum hits per instrument, one character per step: 'X' loud, 'x' normal, 'o' soft,
    '.' nothing. Several bar patterns cycle bar by bar."""

    def __init__(self, bars, step=0.25, velocity=64):
        self.bars = bars if isinstance(bars, list) else [bars]
        self.step = step
        self.velocity = velocity

    def render_bar(self, bar_index, start, rng):
        pattern = self.bars[bar_index % len(self.bars)]
        events = []
        for key, hits in pattern.items():
            for i, ch in enumerate(hits.replace(" ", "")):
                if ch == ".":
                    continue
                scale = {"X": 1.35, "x": 1.0, "o": 0.6}[ch]
                vel = int(self.velocity * scale) + rng.randint(-5, 5)
                events.append(Event(start + i * self.step, self.step * 0.9, key, max(1, min(127, vel))))
        return events


@dataclass
class Part:
    name: str
    program: int                    # General MIDI program, or DRUMS
    line: str = None                # play this written line of each section...
    figure: Figure = None           # ...or this figure over its chords...
    drums: Drums = None             # ...or these drum bars
    velocity: int = 80              # for written lines
    octave: int = 0                 # written lines moved by octaves (a lead doubling an octave up)
    volume: int = 100               # channel volume
    pan: int = 64                   # 0 left .. 127 right; the mix keeps away from the edges
    reverb: int = 50
    chorus: int = 0
    bars: object = None             # form bar numbers (0-based) where the part plays; None = all
    sections: object = None         # section names where the part plays; None = all
    layers: object = None           # for a layered piece: the layers this part belongs to
    legato: float = 0.97


@dataclass
class Piece:
    name: str
    bpm: float
    beats_per_bar: int
    sections: dict
    form: list                       # section names in playing order
    parts: list
    tail: int = 1                    # bars at the end where notes only ring out
    layers: int = 0                  # a layered piece renders one file per layer
    title: str = ""

    def bar_seconds(self):
        return self.beats_per_bar * 60.0 / self.bpm

    def frames(self, rate):
        """The exact length of the piece's file in samples."""
        return int(round(self.total_bars() * self.bar_seconds() * rate))

    def form_bars(self):
        return self.section_layout()[-1][1] if self.form else 0

    def total_bars(self):
        return self.form_bars() + self.tail

    def section_layout(self):
        """[(section name, first bar, bar count)] in form order, with the bar counts checked."""
        out = []
        bar = 0
        for name in self.form:
            sec = self.sections[name]
            _, beats = parse_chords(sec.chords, self.beats_per_bar, f"{self.name}/{name}/chords")
            count = int(round(beats / self.beats_per_bar))
            for lname, text in sec.lines.items():
                _, lb = parse_line(text, self.beats_per_bar, f"{self.name}/{name}/{lname}")
                if abs(lb - beats) > 1e-6:
                    raise NotationError(f"{self.name}/{name}/{lname}: {lb / self.beats_per_bar:g} bars "
                                        f"against {count} bars of chords")
            out.append((name, bar, count))
            bar += count
        return [(n, b, c) for n, b, c in out] + [(None, bar, 0)] if out else []

    def events(self, part, layer=None):
        """The notes a part plays over the whole form, in beats from the start of the file."""
        if layer is not None and part.layers is not None and layer not in part.layers:
            return []
        rng = random.Random(f"{self.name}/{part.name}")
        bpb = self.beats_per_bar
        out = []
        for name, first, count in self.section_layout()[:-1]:
            if part.sections is not None and name not in part.sections:
                continue
            sec = self.sections[name]
            base = first * bpb
            keep = (lambda b: True) if part.bars is None else (lambda b: b in part.bars)
            if part.line is not None:
                text = sec.lines.get(part.line)
                if text is None:
                    continue
                notes, _ = parse_line(text, bpb)
                for n in notes:
                    if not keep(first + int(n.start // bpb)):
                        continue
                    vel = part.velocity + 12 * n.accent + rng.randint(-3, 3)
                    out.append(Event(base + n.start, n.length * part.legato, n.pitch + 12 * part.octave,
                                     max(1, min(127, vel))))
            elif part.figure is not None:
                chords, _ = parse_chords(sec.chords, bpb)
                for c in chords:
                    for e in part.figure.render(c, bpb, rng):
                        if keep(first + int(e.start // bpb)):
                            out.append(Event(base + e.start, e.length, e.pitch, max(1, min(127, e.velocity))))
            elif part.drums is not None:
                for b in range(count):
                    if keep(first + b):
                        out.extend(part.drums.render_bar(first + b, base + b * bpb, rng))
        return out
