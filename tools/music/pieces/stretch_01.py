"""Levels 1 to 10, the great hall: G major, a walking tune on the flute over rolling harp,
pizzicato bass and soft hand drums. The bridge turns to E minor for the gallery."""
import band
from score import FLUTE, HARP, PIZZICATO, RECORDER, SLOW_STRINGS, DRUMS, Part, Piece, Section

A = ("d5:8 g5 g5:4 b5 a5:8 g5 | e5:4. g5:8 b4:2 | c5:8 e5 g5:4 c6 b5:8 a5 | a5:2. d5:4 | "
     "b5:4. a5:8 g5:4 d5 | e5:8 f#5 g5:4 b5:2 | a5:4 c6 f#5:4. a5:8 | g5:2. r:4")
B = ("b5:2 g5:4 e5 | c6:2. b5:4 | b5:4 a5 g5 d5 | f#5:2. r:4 | "
     "g5:4. f#5:8 e5:4 b4 | c5:4 e5 g5 c6 | b5:4. a5:8 a5:2 | a5:4 f#5 d5:8 e5 f#5:4")
A_END = A.replace("a5:4 c6 f#5:4. a5:8 | g5:2. r:4", "c6:4 b5 a5 f#5 | g5:2. r:4")

CHORDS_A = "G | Em | C | D | G | Em | Am7 D7 | G"
CHORDS_B = "Em | C | G | D | Em | C | Am | D7"


def band_parts():
    return [Part("flute", FLUTE, line="melody", velocity=86, volume=100, pan=58, reverb=55),
            Part("recorder", RECORDER, line="melody", velocity=60, volume=70, pan=70, reverb=60, sections=["A2"]),
            Part("harp", HARP, figure=band.harp_rolling(low=55), volume=96, pan=72),
            Part("strings", SLOW_STRINGS, figure=band.pad(low=55, velocity=42), volume=76, pan=62,
                 sections=["B", "A2", "X"]),
            Part("pizz", PIZZICATO, figure=band.bass_walk(bass_low=36, velocity=64), volume=92, pan=60),
            Part("drums", DRUMS, drums=band.hand_drums(velocity=46), volume=90, pan=66)]


loop_1 = Piece(
    "loop_1", 105, 4,
    {"A": Section(CHORDS_A, {"melody": A}), "B": Section(CHORDS_B, {"melody": B}),
     "A2": Section(CHORDS_A, {"melody": A_END})},
    ["A", "B", "A2"], band_parts())

loop_1_bridge = Piece(
    "loop_1_bridge", 105, 4,
    {"X": Section("G | Am7 | B7sus4 B7", {"melody": "d5:4 g5 b5 a5 | g5:2 e5:2 | e5:2 d#5:4 f#5"})},
    ["X"], band_parts())

PIECES = [loop_1, loop_1_bridge]
