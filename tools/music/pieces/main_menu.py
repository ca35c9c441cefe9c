"""The main-menu theme: D major, a waltz at 95 beats a minute. Its bars are three beats, so the
controller's overlap between repeats (36/19 s) is exactly its last bar. Harp and strings, the
flute with the tune; a celesta counter-voice and a soft frame drum join on the second half.
The final level's piece is built on the same tune."""
import band
from score import CELESTA, DRUMS, FLUTE, HARP, PIZZICATO, SLOW_STRINGS, CLARINET, Part, Piece, Section

A1 = ("f#5:2 a5:4 | a5:4 g5 f#5 | g5:2 b5:4 | a5:2. | "
      "f#5:4 d5 f#5 | e5:4 d5 b4 | c#5:4 e5 g5 | e5:2. |")
A2 = ("f#5:2 a5:4 | a5:4 g5 f#5 | g5:2 b5:4 | a5:2. | "
      "f#5:4 b5 a5 | g5:4 f#5 e5 | c#5:4 d5 e5 | d5:2.")
B = ("d5:4 f#5 b5 | a5:2 f#5:4 | g5:4 f#5 e5 | f#5:2. | "
     "e5:4 g5 b5 | a5:2 g5:4 | f#5:4 e5 a#4 | b4:4 c#5 e5")
CHORDS_A1 = "D | D | G | D | Bm | G | A7 | A"
CHORDS_A2 = "D | D | G | D | Bm | Em7 | A7 | D"
CHORDS_B = "Bm | F#m | G | D | Em | A | F#7 | A7"

main_menu_music = Piece(
    "main_menu_music", 95, 3,
    {"A1": Section(CHORDS_A1, {"melody": A1.rstrip(" |")}), "A2": Section(CHORDS_A2, {"melody": A2}),
     "B": Section(CHORDS_B, {"melody": B}), "A3": Section(CHORDS_A2, {"melody": A2})},
    ["A1", "A2", "B", "A3"],
    [Part("flute", FLUTE, line="melody", velocity=84, volume=98, pan=58, reverb=60),
     Part("clarinet", CLARINET, line="melody", velocity=58, volume=70, pan=68, octave=-1, sections=["A3"]),
     Part("harp", HARP, figure=band.harp_waltz_rolling(low=55), volume=96, pan=72),
     Part("strings", SLOW_STRINGS, figure=band.pad(low=54, velocity=40), volume=74, pan=62),
     Part("celesta", CELESTA, figure=band.guide_line(low=69, velocity=48, beats=3), volume=78, pan=74, reverb=70,
          sections=["B", "A3"]),
     Part("pizz", PIZZICATO, figure=band.bass_waltz(bass_low=38, velocity=62), volume=90, pan=60),
     Part("drum", DRUMS, drums=band.waltz_drums(velocity=44), volume=84, pan=64, sections=["B", "A3"])])

PIECES = [main_menu_music]
