"""Levels 20 to 29, the forest: A dorian, pastoral. Recorder tune over harp, kalimba and congas
with a shaker; pizzicato bass. The bridge moves to F major for the deep forest."""
import band
from score import DRUMS, HARP, KALIMBA, PIZZICATO, RECORDER, SLOW_STRINGS, FLUTE, Part, Piece, Section

A = ("a4:8 c5 e5:4 d5:8 e5 a5:4 | f#5:4. e5:8 d5:2 | c5:8 d5 e5:4 a5 g5:8 e5 | f#5:2. r:4 | "
     "g5:4. e5:8 c5:4 e5 | d5:4 g5 b5:4. a5:8 | a5:4 e5 c5 e5 | g5:4 e5 f#5:2")
B = ("e5:4 g5 c6:4. b5:8 | b5:4 a5 g5:2 | a5:4 f#5 d5 f#5 | e5:2. r:4 | "
     "g5:8 a5 g5 e5 c5:4 e5 | d5:4 g5 b5:4. a5:8 | a5:4 f#5 e5 f#5 | g#5:2 e5:2")
CHORDS_A = "Am | D | Am | D | C | G | Am | Em D"
CHORDS_B = "C | G | D | Am | C | G | D | E7"


def band_parts():
    return [Part("recorder", RECORDER, line="melody", velocity=88, volume=100, pan=58, reverb=55),
            Part("flute", FLUTE, line="melody", velocity=56, volume=66, pan=70, octave=-1, sections=["A2"]),
            Part("harp", HARP, figure=band.harp_rolling(low=52), volume=92, pan=72),
            Part("kalimba", KALIMBA, figure=band.harp_open(low=64, velocity=50), volume=80, pan=52,
                 sections=["B", "A2", "X"]),
            Part("strings", SLOW_STRINGS, figure=band.pad(low=55, velocity=38), volume=70, pan=64,
                 sections=["B"]),
            Part("pizz", PIZZICATO, figure=band.bass_walk(bass_low=33, velocity=66), volume=92, pan=62),
            Part("congas", DRUMS, drums=band.congas(velocity=48), volume=90, pan=66)]


loop_3 = Piece(
    "loop_3", 105, 4,
    {"A": Section(CHORDS_A, {"melody": A}), "B": Section(CHORDS_B, {"melody": B}),
     "A2": Section(CHORDS_A, {"melody": A})},
    ["A", "B", "A2"], band_parts())

loop_3_bridge = Piece(
    "loop_3_bridge", 105, 4,
    {"X": Section("Am | Dm7 | C7sus4 C7", {"melody": "e5:4 a5 c6 a5 | f5:2 a5:2 | g5:2 e5:2"})},
    ["X"], band_parts())

PIECES = [loop_3, loop_3_bridge]
