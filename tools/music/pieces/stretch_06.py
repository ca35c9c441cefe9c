"""Levels 50 to 59, the dungeon: G minor, the pulse in sixteenths, bassoon and cello below an oboe
tune, a frame drum with a hand-drum answer. The bridge falls to C minor."""
import band
from score import BASSOON, CELLO, DRUMS, HARP, OBOE, STRINGS, SLOW_STRINGS, Part, Piece, Section

A = ("g4:8 bb4 d5:4 g5:2 | g5:4. f5:8 eb5:4 bb4 | c5:4 eb5 g5 c6 | a5:2. f#5:4 | "
     "g5:4. a5:8 bb5:4 g5 | eb5:4 g5 bb5:4. g5:8 | c5:4 eb5 d5 f#5 | g5:2. r:4")
B = ("f5:4 d5 bb4 d5 | c5:2 f5:4 a5 | bb5:4. g5:8 eb5:2 | f#5:2. d5:4 | "
     "d5:8 f5 bb5:2 a5:4 | a5:4 g5 f5 c5 | eb5:4 g5 c6:4. bb5:8 | a5:2 f#5:4 d5")
CHORDS_A = "Gm | Eb | Cm | D | Gm | Eb | Cm D | Gm"
CHORDS_B = "Bb | F | Eb | D | Bb | F | Eb | D7"


def band_parts():
    return [Part("oboe", OBOE, line="melody", velocity=86, volume=98, pan=60, reverb=55),
            Part("pulse", STRINGS, figure=band.pulse(low=50, step=0.25, velocity=44, accent=14), volume=80, pan=66),
            Part("strings", SLOW_STRINGS, figure=band.pad(low=62, voices=2, velocity=40), volume=70, pan=60,
                 sections=["B", "A2"]),
            Part("harp", HARP, figure=band.harp_open(low=50, velocity=52), volume=82, pan=72, sections=["A", "A2"]),
            Part("bassoon", BASSOON, figure=band.bass_eighths(bass_low=36, velocity=58), volume=84, pan=58),
            Part("cello", CELLO, figure=band.bass_roots(bass_low=36, velocity=52), volume=80, pan=62),
            Part("drum", DRUMS, drums=band.climb_roll(velocity=50), volume=88, pan=64)]


loop_6 = Piece(
    "loop_6", 105, 4,
    {"A": Section(CHORDS_A, {"melody": A}), "B": Section(CHORDS_B, {"melody": B}),
     "A2": Section(CHORDS_A, {"melody": A})},
    ["A", "B", "A2"], band_parts())

loop_6_bridge = Piece(
    "loop_6_bridge", 105, 4,
    {"X": Section("Gm | Ab | G7sus4 G7", {"melody": "d5:4 g5 bb5 g5 | c6:2 ab5:2 | g5:2 f5:4 d5"})},
    ["X"], band_parts())

PIECES = [loop_6, loop_6_bridge]
