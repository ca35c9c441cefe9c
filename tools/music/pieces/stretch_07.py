"""Levels 60 to 69, the crypt: C minor, the darkest and steadiest. Flute and clarinet in octaves,
pulsing strings, harp in sixteenths, timpani on the downbeats. The bridge opens into E flat."""
import band
from score import BASSOON, CLARINET, DRUMS, FLUTE, HARP, PIZZICATO, STRINGS, TIMPANI, Part, Piece, Section

A = ("c5:8 d5 eb5:4 g5 c6 | c6:4. bb5:8 ab5:2 | f5:4 ab5 c6 ab5 | g5:2. d5:4 | "
     "eb5:4. d5:8 c5:4 g5 | ab5:4 c6 bb5 ab5 | f5:4 ab5 g5 b5 | c6:2. r:4")
B = ("c5:4 eb5 ab5:2 | g5:4. f5:8 eb5:4 bb4 | d5:4 f5 bb5:2 | g5:2. eb5:4 | "
     "ab5:4. g5:8 f5:4 eb5 | g5:4. f5:8 eb5:4 bb4 | c5:4 f5 ab5 c6 | b5:2 g5:4 d5")
CHORDS_A = "Cm | Ab | Fm | G | Cm | Ab | Fm G | Cm"
CHORDS_B = "Ab | Eb | Bb | Cm | Ab | Eb | Fm | G7"


def band_parts():
    return [Part("flute", FLUTE, line="melody", velocity=84, volume=94, pan=58, reverb=55),
            Part("clarinet", CLARINET, line="melody", velocity=74, volume=86, pan=70, octave=-1),
            Part("pulse", STRINGS, figure=band.pulse(low=48, velocity=50), volume=80, pan=64),
            Part("harp", HARP, figure=band.harp_sixteenths(low=55, velocity=46), volume=80, pan=72,
                 sections=["B", "A2", "X"]),
            Part("pizz", PIZZICATO, figure=band.bass_pizz(bass_low=36, velocity=68), volume=90, pan=60),
            Part("bassoon", BASSOON, figure=band.bass_roots(bass_low=36, velocity=50), volume=78, pan=62),
            Part("timpani", TIMPANI, figure=band.timpani_hits(bass_low=36, velocity=62), volume=84, pan=64),
            Part("drum", DRUMS, drums=band.frame_heartbeat(velocity=52), volume=84, pan=64, sections=["B", "A2"])]


loop_7 = Piece(
    "loop_7", 105, 4,
    {"A": Section(CHORDS_A, {"melody": A}), "B": Section(CHORDS_B, {"melody": B}),
     "A2": Section(CHORDS_A, {"melody": A})},
    ["A", "B", "A2"], band_parts())

loop_7_bridge = Piece(
    "loop_7_bridge", 105, 4,
    {"X": Section("Cm | Fm7 | Bb7sus4 Bb7", {"melody": "g5:4 eb5 c5 eb5 | ab5:2 f5:2 | eb5:2 d5:4 f5"})},
    ["X"], band_parts())

PIECES = [loop_7, loop_7_bridge]
