"""Levels 70 to 79, the tower stairs: E flat major, the light coming back. Flute tune with a horn
counter-voice, strings pulsing in eighths, harp, hand drums. The bridge climbs a step to F."""
import band
from score import DRUMS, FLUTE, FRENCH_HORN, HARP, PIZZICATO, STRINGS, SLOW_STRINGS, Part, Piece, Section

A = ("bb4:8 eb5 g5:4 bb5:4. ab5:8 | f5:4 d5 bb4:2 | c5:8 eb5 g5:4 c6 bb5 | ab5:2. g5:8 f5 | "
     "g5:4. f5:8 eb5:4 bb4 | c5:4 eb5 ab5 c6 | bb5:4 ab5 f5 d5 | eb5:2. r:4")
B = ("g5:4 eb5 c5 eb5 | d5:4 g5 bb5:2 | c6:4. bb5:8 ab5:4 eb5 | f5:2. bb4:4 | "
     "eb5:8 g5 c6:2 bb5:4 | bb5:4 g5 d5 g5 | ab5:4 c6 eb6:4. c6:8 | bb5:2 ab5:4 f5")
CHORDS_A = "Eb | Bb/D | Cm | Ab | Eb/G | Ab | Fm7 Bb7 | Eb"
CHORDS_B = "Cm | Gm | Ab | Bb | Cm | Gm | Ab | Bb7"


def band_parts():
    return [Part("flute", FLUTE, line="melody", velocity=88, volume=100, pan=58, reverb=55),
            Part("horn", FRENCH_HORN, figure=band.guide_line(low=58, velocity=58), volume=84, pan=70,
                 sections=["B", "A2", "X"]),
            Part("pulse", STRINGS, figure=band.pulse(low=51, velocity=46), volume=78, pan=66),
            Part("strings", SLOW_STRINGS, figure=band.pad(low=63, voices=2, velocity=38), volume=66, pan=60,
                 sections=["A2"]),
            Part("harp", HARP, figure=band.harp_rolling(low=51), volume=88, pan=72),
            Part("pizz", PIZZICATO, figure=band.bass_walk(bass_low=34, velocity=68), volume=90, pan=62),
            Part("drums", DRUMS, drums=band.hand_drums(velocity=54), volume=90, pan=64)]


loop_8 = Piece(
    "loop_8", 105, 4,
    {"A": Section(CHORDS_A, {"melody": A}), "B": Section(CHORDS_B, {"melody": B}),
     "A2": Section(CHORDS_A, {"melody": A})},
    ["A", "B", "A2"], band_parts())

loop_8_bridge = Piece(
    "loop_8_bridge", 105, 4,
    {"X": Section("Eb | Gm7 | C7sus4 C7", {"melody": "bb4:4 eb5 g5 bb5 | bb5:2 g5:2 | f5:2 e5:4 g5"})},
    ["X"], band_parts())

PIECES = [loop_8, loop_8_bridge]
