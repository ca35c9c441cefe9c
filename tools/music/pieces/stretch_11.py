"""Levels 90 to 94, the storm on the walls: E minor, tremolo strings, timpani, brass stabs and the
square lead over a horn-and-strings tune. The bridge lifts to A major for the last rampart."""
import band
from score import BRASS, DRUMS, FRENCH_HORN, HARP, PIZZICATO, SQUARE_LEAD, STRINGS, TIMPANI, TREMOLO_STRINGS
from score import Part, Piece, Section

A = ("b4:8 e5 g5 b5 e6:4 d6:8 b5 | c6:4. b5:8 g5:2 | a5:8 f#5 d5 f#5 a5:4 d6 | b5:2. f#5:4 | "
     "g5:4 a5 b5 e6 | e6:4. d6:8 c6:4 g5 | a5:4 c6 b5 d#6 | e6:2. r:4")
B = ("g5:4 e5 c5 e5 | f#5:4 a5 d6:2 | d6:4. c6:8 b5:4 g5 | e5:2. b4:4 | "
     "c5:8 e5 g5 c6 e6:4 c6 | d6:4. c6:8 a5:4 f#5 | e5:4 f#5 a5 e6 | d#6:2 b5:4 f#5")
CHORDS_A = "Em | C | D | Bm | Em | C | Am B7 | Em"
CHORDS_B = "C | D | G | Em | C | D | B7sus4 | B7"


def band_parts():
    return [Part("horn", FRENCH_HORN, line="melody", velocity=84, volume=92, pan=60, octave=-1),
            Part("strings_tune", STRINGS, line="melody", velocity=76, volume=84, pan=68, octave=-1),
            Part("lead", SQUARE_LEAD, line="melody", velocity=50, volume=52, pan=66, reverb=40, chorus=20,
                 sections=["B", "A2", "X"]),
            Part("tremolo", TREMOLO_STRINGS, figure=band.pad(low=52, voices=3, velocity=46), volume=76, pan=64),
            Part("brass", BRASS, figure=band.stabs("0+1+2 _ _ _ _ _ 0+1+2 _", low=52, velocity=60), volume=70,
                 pan=58),
            Part("harp", HARP, figure=band.harp_sixteenths(low=52, velocity=44), volume=78, pan=72,
                 sections=["B", "A2"]),
            Part("pizz", PIZZICATO, figure=band.bass_eighths(bass_low=36, velocity=64), volume=80, pan=62),
            Part("timpani", TIMPANI, figure=band.timpani_hits(bass_low=36, velocity=60), volume=74, pan=64),
            Part("drums", DRUMS, drums=band.drive(velocity=50), volume=84, pan=64)]


loop_11 = Piece(
    "loop_11", 105, 4,
    {"A": Section(CHORDS_A, {"melody": A}), "B": Section(CHORDS_B, {"melody": B}),
     "A2": Section(CHORDS_A, {"melody": A})},
    ["A", "B", "A2"], band_parts())

loop_11_bridge = Piece(
    "loop_11_bridge", 105, 4,
    {"X": Section("Em | D | E7sus4 E7", {"melody": "b4:4 e5 g5 b5 | a5:2 f#5:2 | a5:2 g#5:4 b5"})},
    ["X"], band_parts())

PIECES = [loop_11, loop_11_bridge]
