"""Levels 80 to 84, the battlements: F major, a fanfare-like tune. Bright brass-like strings (the
brass section, softly) with the flute, a march on frame drum and side stick; the square lead
doubles the tune an octave up on the repeat. The bridge climbs to G."""
import band
from score import BRASS, DRUMS, FLUTE, HARP, PIZZICATO, SQUARE_LEAD, STRINGS, Part, Piece, Section

A = ("c5:8 f5 f5:4 a5 c6 | c6:4. a5:8 e5:2 | d5:8 f5 bb5:4 d6 bb5 | c6:2. g5:4 | "
     "a5:4. bb5:8 c6:4 a5 | f5:4 a5 d6:4. c6:8 | bb5:4 a5 g5 e5 | f5:2. c5:4")
B = ("d5:4 f5 bb5:2 | a5:4. g5:8 f5:4 c5 | d5:4 g5 bb5 d6 | c6:2. r:4 | "
     "d6:4. c6:8 bb5:4 f5 | a5:4 c6 f5:2 | g5:4 bb5 d6 c6 | c6:2 bb5:4 g5")
CHORDS_A = "F | Am | Bb | C | F | Dm | Gm7 C7 | F"
CHORDS_B = "Bb | F | Gm | C | Bb | F/A | Gm7 | C7"


def band_parts():
    return [Part("flute", FLUTE, line="melody", velocity=86, volume=96, pan=58, reverb=50),
            Part("strings_tune", STRINGS, line="melody", velocity=70, volume=80, pan=66, octave=-1,
                 sections=["B", "A2"]),
            Part("lead", SQUARE_LEAD, line="melody", velocity=50, volume=52, pan=70, octave=1, reverb=40,
                 chorus=20, sections=["A2"]),
            Part("brass", BRASS, figure=band.stabs("0+1+2 _ _ 0+1+2 _ _ 0+1+2 _", low=53, velocity=56), volume=68,
                 pan=60),
            Part("harp", HARP, figure=band.harp_rolling(low=53), volume=86, pan=72),
            Part("pizz", PIZZICATO, figure=band.bass_walk(bass_low=36, velocity=70), volume=92, pan=62),
            Part("drums", DRUMS, drums=band.march(velocity=54), volume=90, pan=64)]


loop_9 = Piece(
    "loop_9", 105, 4,
    {"A": Section(CHORDS_A, {"melody": A}), "B": Section(CHORDS_B, {"melody": B}),
     "A2": Section(CHORDS_A, {"melody": A})},
    ["A", "B", "A2"], band_parts())

loop_9_bridge = Piece(
    "loop_9_bridge", 105, 4,
    {"X": Section("F | Am7 | D7sus4 D7", {"melody": "c5:4 f5 a5 c6 | c6:2 a5:2 | g5:2 f#5:4 a5"})},
    ["X"], band_parts())

PIECES = [loop_9, loop_9_bridge]
