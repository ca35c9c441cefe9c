"""Levels 30 to 39, the deep forest: F major turning to D minor in its middle, where the strings
begin to pulse. It ends on C, which leads both back to its own start and straight into the D minor
of the cellars (no bridge there)."""
import band
from score import CELESTA, CLARINET, DRUMS, HARP, PIZZICATO, STRINGS, SLOW_STRINGS, Part, Piece, Section

A = ("c5:4 f5 a5:4. g5:8 | g5:4 e5 c5:2 | d5:4 f5 a5 d6 | bb5:2. a5:8 g5 | "
     "a5:4. g5:8 f5:4 c5 | e5:4 g5 c6 bb5 | a5:4 g5 f5 e5 | f5:2. r:4")
B = ("a5:4 f5 d5 f5 | bb5:4. a5:8 g5:2 | g5:4 bb5 d6:4. c6:8 | c#6:2 a5:2 | "
     "d6:4. c6:8 a5:4 f5 | bb5:4. a5:8 g5:4 d5 | f5:4 g5 bb5 a5 | g5:2. e5:4")
A_END = A.replace("a5:4 g5 f5 e5 | f5:2. r:4", "a5:4 g5 f5 d5 | e5:2. g5:4")
CHORDS_A = "F | C/E | Dm | Bb | F | C | Bb C | F"
CHORDS_A_END = "F | C/E | Dm | Bb | F | C | Bb Gm7 | C"
CHORDS_B = "Dm | Bb | Gm | A | Dm | Bb | Gm7 | C"

loop_4 = Piece(
    "loop_4", 105, 4,
    {"A": Section(CHORDS_A, {"melody": A}), "B": Section(CHORDS_B, {"melody": B}),
     "A2": Section(CHORDS_A_END, {"melody": A_END})},
    ["A", "B", "A2"],
    [Part("clarinet", CLARINET, line="melody", velocity=84, volume=98, pan=58, reverb=55),
     Part("celesta", CELESTA, line="melody", velocity=54, volume=70, pan=72, reverb=70, sections=["A2"]),
     Part("harp", HARP, figure=band.harp_rolling(low=53), volume=92, pan=70),
     Part("pulse", STRINGS, figure=band.pulse(low=53, velocity=44), volume=74, pan=66, sections=["B", "A2"]),
     Part("strings", SLOW_STRINGS, figure=band.pad(low=57, velocity=40), volume=70, pan=62, sections=["A"]),
     Part("pizz", PIZZICATO, figure=band.bass_walk(bass_low=36, velocity=64), volume=92, pan=62),
     Part("drums", DRUMS, drums=band.hand_drums(velocity=46), volume=88, pan=64)])

PIECES = [loop_4]
