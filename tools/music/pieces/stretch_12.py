"""Levels 95 to 100, the last rampart: A major, the fullest loop. The tutorial's tune comes back a
fifth higher on flute, strings and the square lead, with brass, harp sixteenths, timpani and the
driving drums."""
import band
from notation import transpose_line
from pieces.stretch_00 import MELODY_A as TUTORIAL_TUNE
from score import (BRASS, DRUMS, FLUTE, HARP, PIZZICATO, SLOW_STRINGS, SQUARE_LEAD, STRINGS, TIMPANI, CHOIR,
                   Part, Piece, Section)

A = transpose_line(TUTORIAL_TUNE, 7)
B = ("f#5:4 a5 d6:2 | e5:4 g#5 b5:2 | c#6:4. b5:8 g#5:4 e5 | f#5:2. c#5:4 | "
     "d5:8 f#5 a5:4 d6 c#6 | b5:4. a5:8 g#5:4 e5 | d5:4 f#5 a5 b5 | g#5:2 b5:4 e5")
CHORDS_A = "A | E/G# | F#m | D | A/C# | D | Bm7 E7 | A"
CHORDS_B = "D | E | C#m | F#m | D | E | Bm7 | E7"

loop_12 = Piece(
    "loop_12", 105, 4,
    {"A": Section(CHORDS_A, {"melody": A}), "B": Section(CHORDS_B, {"melody": B}),
     "A2": Section(CHORDS_A, {"melody": A})},
    ["A", "B", "A2"],
    [Part("flute", FLUTE, line="melody", velocity=88, volume=92, pan=58, reverb=50),
     Part("strings_tune", STRINGS, line="melody", velocity=76, volume=84, pan=68, octave=-1),
     Part("lead", SQUARE_LEAD, line="melody", velocity=48, volume=50, pan=66, reverb=40, chorus=20,
          sections=["A2"]),
     Part("choir", CHOIR, figure=band.pad(low=57, voices=3, velocity=44), volume=70, pan=62, sections=["B", "A2"]),
     Part("strings", SLOW_STRINGS, figure=band.pad(low=52, voices=3, velocity=40), volume=70, pan=64,
          sections=["A"]),
     Part("brass", BRASS, figure=band.stabs("0+1+2 _ _ 0+1+2 _ _ 0+1+2 _", low=52, velocity=60), volume=72,
          pan=60),
     Part("harp", HARP, figure=band.harp_sixteenths(low=57, velocity=46), volume=80, pan=72),
     Part("pizz", PIZZICATO, figure=band.bass_walk(bass_low=36, velocity=66), volume=84, pan=62),
     Part("timpani", TIMPANI, figure=band.timpani_hits(bass_low=36, velocity=60), volume=74, pan=64),
     Part("drums", DRUMS, drums=band.drive(velocity=54), volume=88, pan=64)])

PIECES = [loop_12]
