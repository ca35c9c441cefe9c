"""Text notation for lines and chords, so that every piece reads (and diffs) like a lead sheet.

Line:  tokens separated by spaces; '|' marks a bar line and is checked against the metre.
    d5:4     D in octave 5 (c4 = middle C = MIDI 60) for a quarter; durations 1 2 4 8 16, a dot
             adds half ('4.' is a dotted quarter), 't' makes three of them fill two ('8t')
    f#5 bb4  accidentals '#' and 'b' follow the letter
    e5       no duration: the previous one again
    r:2      a rest
    a4~      tied into the next note (which must be the same pitch)
    a4!      accented (louder); 'a4?' ghosted (softer)
    [d5 f#5]:2  several pitches struck together

Chords: bars separated by '|'; several symbols in a bar share it evenly ('G D/F#' = two beats each
in 4/4). Symbols: root, quality ('' m 7 m7 maj7 6 m6 sus2 sus4 dim dim7 aug add9 madd9 9 m9 7sus4),
optional '/bass'. '%' repeats the previous bar's chords.
"""
import re
from dataclasses import dataclass

PITCH_CLASS = {"c": 0, "d": 2, "e": 4, "f": 5, "g": 7, "a": 9, "b": 11}
DURATION_BEATS = {"1": 4.0, "2": 2.0, "4": 1.0, "8": 0.5, "16": 0.25, "32": 0.125}

QUALITIES = {
    "": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10), "maj7": (0, 4, 7, 11),
    "6": (0, 4, 7, 9), "m6": (0, 3, 7, 9), "sus2": (0, 2, 7), "sus4": (0, 5, 7), "dim": (0, 3, 6),
    "dim7": (0, 3, 6, 9), "aug": (0, 4, 8), "add9": (0, 4, 7, 14), "madd9": (0, 3, 7, 14),
    "9": (0, 4, 7, 10, 14), "m9": (0, 3, 7, 10, 14), "7sus4": (0, 5, 7, 10), "m7b5": (0, 3, 6, 10),
}


class NotationError(ValueError):
    pass


@dataclass(frozen=True)
class Note:
    start: float      # beats from the start of the line
    length: float     # beats
    pitch: int        # MIDI note number
    accent: int = 0   # +1 accented, -1 ghosted


@dataclass(frozen=True)
class Chord:
    start: float
    length: float
    root: int              # pitch class 0-11
    tones: tuple           # pitch classes above the root, as intervals (may exceed 12)
    bass: int              # pitch class of the lowest note

    def pitch_classes(self):
        return sorted({(self.root + i) % 12 for i in self.tones})


_PITCH = re.compile(r"^([a-g])([#b]?)(-?\d)$")
_TOKEN = re.compile(r"^(\[[^\]]+\]|[a-g][#b]?-?\d|r)(?::(\d+)(\.?)(t?))?(~?)([!?]?)$")


def pitch(name):
    """'f#5' -> 78."""
    m = _PITCH.match(name)
    if not m:
        raise NotationError(f"not a pitch: {name!r}")
    letter, acc, octave = m.groups()
    return 12 * (int(octave) + 1) + PITCH_CLASS[letter] + {"#": 1, "b": -1, "": 0}[acc]


def parse_line(text, beats_per_bar, where="line"):
    """Returns (notes, total beats). Bar lines are checked so that a wrong duration is caught at
    the bar where it happens, not as a drift at the end."""
    notes = []
    t = 0.0
    dur = 1.0
    bar_start = 0.0
    tied = None   # the note a '~' is waiting to extend
    bar_no = 1
    for raw in text.split():
        if raw == "|":
            if abs((t - bar_start) - beats_per_bar) > 1e-6:
                raise NotationError(f"{where}: bar {bar_no} holds {t - bar_start:g} beats, not {beats_per_bar}")
            bar_start = t
            bar_no += 1
            continue
        m = _TOKEN.match(raw)
        if not m:
            raise NotationError(f"{where}: bar {bar_no}: cannot read {raw!r}")
        head, d, dot, trip, tie, mark = m.groups()
        if d is not None:
            if d not in DURATION_BEATS:
                raise NotationError(f"{where}: bar {bar_no}: no such duration {d!r}")
            dur = DURATION_BEATS[d] * (1.5 if dot else 1.0) * (2.0 / 3.0 if trip else 1.0)
        accent = {"!": 1, "?": -1, "": 0}[mark]
        if head == "r":
            if tied is not None:
                raise NotationError(f"{where}: bar {bar_no}: a tie leads into a rest")
            t += dur
            continue
        pitches = [pitch(p) for p in head.strip("[]").split()] if head.startswith("[") else [pitch(head)]
        if tied is not None:
            prev = tied
            if [n.pitch for n in prev] != pitches:
                raise NotationError(f"{where}: bar {bar_no}: a tie joins different pitches")
            for n in prev:
                notes.remove(n)
            new = [Note(n.start, n.length + dur, n.pitch, n.accent) for n in prev]
        else:
            new = [Note(t, dur, p, accent) for p in pitches]
        notes.extend(new)
        tied = new if tie else None
        t += dur
    if tied is not None:
        raise NotationError(f"{where}: the line ends on a tie")
    if t - bar_start > 1e-6 and abs((t - bar_start) - beats_per_bar) > 1e-6:
        raise NotationError(f"{where}: the last bar holds {t - bar_start:g} beats, not {beats_per_bar}")
    return notes, t


_CHORD = re.compile(r"^([A-G])([#b]?)([a-z0-9#]*)(?:/([A-G][#b]?))?$")


def _pc(letter, acc):
    return (PITCH_CLASS[letter.lower()] + {"#": 1, "b": -1, "": 0}[acc]) % 12


def chord_symbol(sym, start=0.0, length=4.0):
    m = _CHORD.match(sym)
    if not m:
        raise NotationError(f"not a chord: {sym!r}")
    letter, acc, quality, bass = m.groups()
    if quality not in QUALITIES:
        raise NotationError(f"unknown chord quality in {sym!r}")
    root = _pc(letter, acc)
    b = _pc(bass[0], bass[1:]) if bass else root
    return Chord(start, length, root, QUALITIES[quality], b)


def parse_chords(text, beats_per_bar, where="chords"):
    """Returns (chords, total beats)."""
    chords = []
    t = 0.0
    prev = None
    for i, bar in enumerate(text.split("|")):
        syms = bar.split()
        if not syms:
            if bar.strip() == "" and i > 0 and i == len(text.split("|")) - 1:
                continue  # a trailing bar line
            raise NotationError(f"{where}: bar {i + 1} is empty")
        if syms == ["%"]:
            if prev is None:
                raise NotationError(f"{where}: '%' with no bar before it")
            syms = prev
        each = beats_per_bar / len(syms)
        for j, s in enumerate(syms):
            try:
                chords.append(chord_symbol(s, t + j * each, each))
            except NotationError as e:
                raise NotationError(f"{where}: bar {i + 1}: {e}") from None
        prev = syms
        t += beats_per_bar
    return chords, t


def transpose_line(text, semitones):
    """The same line moved by some semitones, spelt with sharps; handy for a motif in a bridge."""
    names = ["c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b"]

    def move(m):
        p = pitch(m.group(0)) + semitones
        return f"{names[p % 12]}{p // 12 - 1}"
    return re.sub(r"(?<![A-Za-z#])[a-g][#b]?-?\d(?![\d])", move, text)
