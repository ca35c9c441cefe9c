"""The tutorial: D major, gentle. Harp and flute only, a soft string bed, no drums.
loop_0_intro sketches the tune on the harp before loop_0 starts; loop_0_bridge turns to G major."""
import band
from score import CELESTA, FLUTE, HARP, PIZZICATO, SLOW_STRINGS, Part, Piece, Section

# The tune of the tutorial. It comes back in A major on the last rampart (stretch 12).
MELODY_A = ("f#5:4. e5:8 d5:4 a4 | e5:4. d5:8 c#5:2 | d5:4 f#5 b5 a5 | g5:2. r:4 | "
            "a5:4. g5:8 f#5:4 d5 | b4:4 d5 g5:4 f#5:8 e5 | e5:2 c#5:4 e5 | d5:2. r:4")
CHORDS_A = "D | A/C# | Bm | G | D/F# | G | Em7 A7 | D"

loop_0_intro = Piece(
    "loop_0_intro", 105, 4,
    {"I": Section("D | G/D | Em7/D | A7/C#",
                  {"bell": "r:2 f#5:4. e5:8 | d5:2 b4:2 | e5:4. d5:8 b4:2 | c#5:2. a4:4"})},
    ["I"],
    [Part("harp", HARP, figure=band.harp_open(low=55), volume=100, pan=70),
     Part("celesta", CELESTA, line="bell", velocity=70, volume=96, pan=58, reverb=70),
     Part("strings", SLOW_STRINGS, figure=band.pad(low=57, velocity=42), volume=80, pan=64)])

loop_0 = Piece(
    "loop_0", 105, 4,
    {"A": Section(CHORDS_A, {"melody": MELODY_A}),
     "B": Section("G | D/F# | Em | A | G | D/F# | Em7 | A7sus4 A7",
                  {"melody": "b4:4 d5 g5:2 | f#5:4 a5 d5:2 | e5:4 g5 b5 a5:8 g5 | a5:2. r:4 | "
                             "b5:4. a5:8 g5:4 d5 | a5:4. g5:8 f#5:4 d5 | g5:4 f#5 e5 d5 | e5:2 r:4 a4:4"})},
    ["A", "B"],
    [Part("flute", FLUTE, line="melody", velocity=84, volume=100, pan=58, reverb=60),
     Part("harp", HARP, figure=band.harp_rolling(low=55), volume=98, pan=72),
     Part("strings", SLOW_STRINGS, figure=band.pad(low=57, velocity=40), volume=78, pan=64),
     Part("pizz", PIZZICATO, figure=band.bass_pizz(bass_low=38, velocity=60), volume=90, pan=60, sections=["B"])])

loop_0_bridge = Piece(
    "loop_0_bridge", 105, 4,
    {"X": Section("D | Am7 | D7sus4 D7",
                  {"melody": "f#5:4. e5:8 d5:4 a4 | c5:2 e5:4 g5 | g5:2 f#5:4 a5"})},
    ["X"],
    [Part("flute", FLUTE, line="melody", velocity=84, volume=100, pan=58, reverb=60),
     Part("harp", HARP, figure=band.harp_rolling(low=55), volume=98, pan=72),
     Part("strings", SLOW_STRINGS, figure=band.pad(low=57, velocity=44), volume=80, pan=64),
     Part("pizz", PIZZICATO, figure=band.bass_pizz(bass_low=38, velocity=60), volume=90, pan=60)])

PIECES = [loop_0_intro, loop_0, loop_0_bridge]
