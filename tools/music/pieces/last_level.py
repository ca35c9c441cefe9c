"""The final level: the menu's tune in 4/4 at 95 beats a minute, D major, as eight layers of one
piece that the game starts on the same sample and fades between as the heirs climb. Each layer is
a whole arrangement heard on its own; each adds to the one before:

    0  the opening: harp and a celesta sketch (heard on the first pass only)
    1  the base: flute tune, rolling harp, strings, cello roots
    2  + soft drums                      (a camera passes 440)
    3  + bass: pizzicato and bassoon     (passes 760)
    4  + counter-melody on the horn      (passes 1100)
    5  + choir pad                       (the tower is reached)
    6  + square lead an octave up        (the climb begins)
    7  + brass stabs and timpani         (a boss flies off; the credits)
"""
import band
from score import (BASSOON, BRASS, CELESTA, CELLO, CHOIR, DRUMS, FLUTE, FRENCH_HORN, HARP, PIZZICATO,
                   SLOW_STRINGS, SQUARE_LEAD, STRINGS, TIMPANI, Part, Piece, Section)

LAYERS = 8
A = ("d5:4 f#5 a5:2 | a5:4 g5 f#5 e5 | f#5:4. e5:8 d5:4 b4 | d5:2. r:4 | "
     "g5:4 b5 d6:4. c#6:8 | b5:4 a5 f#5 d5 | e5:4 g5 c#5 e5 | d5:2. a4:4")
A_END = A.replace("d5:2. a4:4", "d5:2. r:4")
B = ("b4:4 d5 f#5 b5 | b5:4. a5:8 g5:2 | a5:4 f#5 d5 f#5 | e5:2. c#5:4 | "
     "d5:8 f#5 b5:2 a5:4 | g5:4 b5 d6 b5 | a5:4. g5:8 e5:4 g5 | a5:2 c#5:4 e5")
COUNTER_A = ("f#4:1 | e4:2 a4:2 | d4:2 f#4:2 | g4:4 a4 b4 d5 | "
             "b4:1 | a4:2 f#4:2 | g4:2 a4:2 | f#4:2 a4:2")
COUNTER_B = ("f#4:1 | g4:2 d4:2 | f#4:2 a4:2 | a4:2 c#5:2 | "
             "d5:1 | b4:2 d5:2 | e5:2 b4:2 | c#5:2 g4:2")
SKETCH_A = ("d5:2 a5:2 | a5:1 | f#5:2 d5:2 | d5:1 | g5:2 d6:2 | a5:2 f#5:2 | e5:2 c#5:2 | d5:1")
SKETCH_B = ("b4:2 f#5:2 | b5:1 | a5:2 d5:2 | e5:1 | d5:2 b5:2 | g5:1 | g5:2 e5:2 | a5:1")
CHORDS_A = "D | A/C# | Bm | G | G | D/F# | Em7 A7 | D"
CHORDS_B = "Bm | G | D | A | Bm | G | Em7 | A7"


def up_from(n):
    return set(range(n, LAYERS))


last_level = Piece(
    "last_level", 95, 4,
    {"A": Section(CHORDS_A, {"melody": A, "counter": COUNTER_A, "sketch": SKETCH_A}),
     "B": Section(CHORDS_B, {"melody": B, "counter": COUNTER_B, "sketch": SKETCH_B}),
     "A2": Section(CHORDS_A, {"melody": A_END, "counter": COUNTER_A, "sketch": SKETCH_A})},
    ["A", "B", "A2"],
    [Part("harp_open", HARP, figure=band.harp_open(low=55, bass_low=43, velocity=58), volume=96, pan=70, layers={0}),
     Part("celesta", CELESTA, line="sketch", velocity=84, volume=104, pan=58, reverb=75, layers={0}),
     Part("pad_open", SLOW_STRINGS, figure=band.pad(low=57, velocity=34), volume=66, pan=64, layers={0}),
     Part("flute", FLUTE, line="melody", velocity=86, volume=98, pan=58, reverb=55, layers=up_from(1)),
     Part("harp", HARP, figure=band.harp_rolling(low=55), volume=94, pan=72, layers=up_from(1)),
     Part("strings", SLOW_STRINGS, figure=band.pad(low=55, velocity=42), volume=74, pan=62, layers=up_from(1)),
     Part("cello", CELLO, figure=band.bass_roots(bass_low=38, velocity=54), volume=80, pan=60, layers={1, 2}),
     Part("drums", DRUMS, drums=band.hand_drums(velocity=48), volume=88, pan=64, layers={2, 3, 4, 5}),
     Part("drive", DRUMS, drums=band.drive(velocity=52), volume=88, pan=64, layers={6, 7}),
     Part("pizz", PIZZICATO, figure=band.bass_walk(bass_low=38, velocity=66), volume=90, pan=62,
          layers=up_from(3)),
     Part("bassoon", BASSOON, figure=band.bass_roots(bass_low=38, velocity=52), volume=80, pan=58,
          layers=up_from(3)),
     Part("horn", FRENCH_HORN, line="counter", velocity=70, volume=86, pan=68, layers=up_from(4)),
     Part("choir", CHOIR, figure=band.pad(low=62, voices=3, velocity=44), volume=72, pan=64, layers=up_from(5)),
     Part("strings_tune", STRINGS, line="melody", velocity=66, volume=76, pan=66, octave=-1, layers=up_from(5)),
     Part("lead", SQUARE_LEAD, line="melody", velocity=48, volume=50, pan=66, octave=1, reverb=40, chorus=20,
          layers=up_from(6)),
     Part("brass", BRASS, figure=band.stabs("0+1+2 _ _ 0+1+2 _ _ 0+1+2 _", low=55, velocity=62), volume=72,
          pan=60, layers={7}),
     Part("timpani", TIMPANI, figure=band.timpani_hits(bass_low=38, velocity=60), volume=76, pan=64, layers={7})],
    layers=LAYERS)

PIECES = [last_level]
