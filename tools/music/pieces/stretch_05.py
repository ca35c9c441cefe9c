"""Levels 40 to 49, the cellars: D minor, strings pulsing in eighths, a celesta and clarinet tune,
cello and a frame-drum heartbeat. It closes on D major, which serves as the way back to its own
D minor start and as the dominant of the G minor that follows (no bridge on either side)."""
import band
from score import CELESTA, CELLO, CLARINET, DRUMS, HARP, TREMOLO_STRINGS, STRINGS, Part, Piece, Section

A = ("d5:4 f5 a5:2 | g5:4 f5 e5 f5 | d5:2 bb4:4 d5 | c#5:2. e5:4 | "
     "f5:4 a5 d6:4. c6:8 | bb5:4 a5 g5 d5 | e5:4 g5 c#5:4. e5:8 | d5:2. r:4")
B = ("f5:4. g5:8 f5:4 d5 | c5:4 f5 a5:2 | bb5:4. a5:8 g5:4 bb4 | c#5:2. a4:4 | "
     "d5:8 f5 bb5:2 a5:4 | a5:4 g5 f5 c5 | d5:4 bb4 g5:4. f5:8 | e5:2 c#5:4 a4")
CHORDS_A = "Dm | Dm/C | Bb | A | Dm | Gm | A7 | Dm"
CHORDS_A_END = "Dm | Dm/C | Bb | A | Dm | Gm | A7 | D"
CHORDS_B = "Bb | F | Gm | A | Bb | F/A | Gm | A7"

loop_5 = Piece(
    "loop_5", 105, 4,
    {"A": Section(CHORDS_A, {"melody": A}), "B": Section(CHORDS_B, {"melody": B}),
     "A2": Section(CHORDS_A_END, {"melody": A})},
    ["A", "B", "A2"],
    [Part("celesta", CELESTA, line="melody", velocity=80, volume=96, pan=60, reverb=70),
     Part("clarinet", CLARINET, line="melody", velocity=70, volume=84, pan=68, octave=-1, sections=["B", "A2"]),
     Part("pulse", STRINGS, figure=band.pulse(low=50, velocity=50), volume=82, pan=66),
     Part("tremolo", TREMOLO_STRINGS, figure=band.pad(low=62, voices=2, velocity=36), volume=64, pan=60,
          sections=["B"]),
     Part("harp", HARP, figure=band.harp_open(low=50, velocity=54), volume=84, pan=72),
     Part("cello", CELLO, figure=band.bass_half(bass_low=36, velocity=64), volume=90, pan=60),
     Part("drum", DRUMS, drums=band.frame_heartbeat(velocity=58), volume=90, pan=64)])

PIECES = [loop_5]
