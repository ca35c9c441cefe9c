"""Levels 85 to 89, the high battlements: G major, driving eighths. Strings and flute carry the
tune with the square lead an octave up, brass stabs, harp sixteenths, the march drums. It ends on
D, which leads back to G and straight into the E minor of the storm (no bridge)."""
import band
from score import BRASS, DRUMS, FLUTE, HARP, PIZZICATO, SQUARE_LEAD, STRINGS, Part, Piece, Section

A = ("g5:4 d5:8 g5 b5:4 d6 | a5:4. f#5:8 d5:2 | e5:8 g5 b5:4 b5:8 c6 d6:4 | c6:4. b5:8 g5:2 | "
     "b5:4 a5 g5 d5 | e5:4 g5 c6:4. b5:8 | a5:4 c6 f#5 a5 | g5:2. r:4")
B = ("e5:8 g5 c6:2 b5:4 | a5:4 f#5 d5:2 | d5:8 f#5 b5:2 a5:4 | g5:2. e5:4 | "
     "g5:4 c6 e6:4. d6:8 | d6:4 c6 a5 f#5 | e5:4 a5 c6 b5 | a5:2. d5:4")
A_END = A.replace("a5:4 c6 f#5 a5 | g5:2. r:4", "a5:4 c6 b5 g5 | a5:2 f#5:4 d5")
CHORDS_A = "G | D/F# | Em | C | G/B | C | Am7 D7 | G"
CHORDS_A_END = "G | D/F# | Em | C | G/B | C | Am7 | D"
CHORDS_B = "C | D | Bm | Em | C | D | Am7 | D"

loop_10 = Piece(
    "loop_10", 105, 4,
    {"A": Section(CHORDS_A, {"melody": A}), "B": Section(CHORDS_B, {"melody": B}),
     "A2": Section(CHORDS_A_END, {"melody": A_END})},
    ["A", "B", "A2"],
    [Part("flute", FLUTE, line="melody", velocity=86, volume=94, pan=58, reverb=50),
     Part("strings_tune", STRINGS, line="melody", velocity=70, volume=80, pan=66, octave=-1),
     Part("lead", SQUARE_LEAD, line="melody", velocity=48, volume=50, pan=70, octave=1, reverb=40, chorus=20,
          sections=["B", "A2"]),
     Part("brass", BRASS, figure=band.stabs("0+1+2 _ _ 0+1+2 _ _ 0+1+2 _", low=55, velocity=58), volume=70,
          pan=60),
     Part("harp", HARP, figure=band.harp_sixteenths(low=55, velocity=46), volume=80, pan=72),
     Part("pizz", PIZZICATO, figure=band.bass_eighths(bass_low=36, velocity=62), volume=80, pan=62),
     Part("drums", DRUMS, drums=band.march(velocity=58), volume=90, pan=64)])

PIECES = [loop_10]
