"""Levels 11 to 19, the long gallery: E minor, wistful. Oboe over harp and a slow string bed,
cello roots, a soft frame drum; a celesta counter-voice joins on the repeat. The bridge leads to
A for the forest."""
import band
from score import CELESTA, CELLO, DRUMS, HARP, OBOE, SLOW_STRINGS, Part, Piece, Section

A = ("e5:4 g5 b5:4. a5:8 | g5:4 e5 c5:2 | d5:4 g5 b5:2 | a5:2. f#5:4 | "
     "g5:4. f#5:8 e5:4 b4 | c5:4 e5 a5:4. g5:8 | f#5:4 d#5 b4 d#5 | e5:2. r:4")
B = ("e5:8 g5 c6:2 b5:4 | a5:4 f#5 d5:2 | d5:8 f#5 b5:2 a5:4 | g5:2. r:4 | "
     "e5:8 g5 c6:2 d6:4 | c6:4 b5 a5 f#5 | e5:2 e5:4 f#5 | d#5:2. b4:4")
CHORDS_A = "Em | C | G | D | Em | Am | B7 | Em"
CHORDS_B = "C | D | Bm | Em | C | D | B7sus4 | B7"


def band_parts():
    return [Part("oboe", OBOE, line="melody", velocity=84, volume=96, pan=60, reverb=60),
            Part("harp", HARP, figure=band.harp_rolling(low=52), volume=96, pan=70),
            Part("strings", SLOW_STRINGS, figure=band.pad(low=55, velocity=46), volume=80, pan=64),
            Part("celesta", CELESTA, figure=band.guide_line(low=71, velocity=50), volume=80, pan=74, reverb=70,
                 sections=["A2", "X"]),
            Part("cello", CELLO, figure=band.bass_half(bass_low=36, velocity=58), volume=88, pan=58),
            Part("drum", DRUMS, drums=band.frame_heartbeat(velocity=48), volume=84, pan=64, sections=["B", "A2"])]


loop_2 = Piece(
    "loop_2", 105, 4,
    {"A": Section(CHORDS_A, {"melody": A}), "B": Section(CHORDS_B, {"melody": B}),
     "A2": Section(CHORDS_A, {"melody": A})},
    ["A", "B", "A2"], band_parts())

loop_2_bridge = Piece(
    "loop_2_bridge", 105, 4,
    {"X": Section("Em | C | E7sus4 E7", {"melody": "b4:4 e5 g5 b5 | c6:2 g5:2 | a5:2 g#5:2"})},
    ["X"], band_parts())

PIECES = [loop_2, loop_2_bridge]
