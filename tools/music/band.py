"""The chamber band's usual figures, so a piece names what each player does in a word.

Registers: harp and pads sit around G3-D5, the bass in C2-B2, melodies around D5-B5; nothing is
panned further than 24 from the centre."""
from score import (CABASA, HI_BONGO, LOW_BONGO, LOW_CONGA, LOW_FLOOR_TOM, LOW_TOM, MUTE_CONGA, OPEN_CONGA,
                   SHAKER, SIDE_STICK, TAMBOURINE, TRIANGLE, Drums, Figure, KICK, HIGH_FLOOR_TOM)


# ---- harp and celesta ---------------------------------------------------------------------------
def harp_rolling(low=55, velocity=62):
    """Eighths up and down the chord from the bass: the gentle default."""
    return Figure("R 1 2 3 4 3 2 1", step=0.5, low=low, velocity=velocity)


def harp_open(low=55, velocity=60, bass_low=36):
    """Quarter notes, sparse: bass, then three chord tones."""
    return Figure("R 1 2 3", step=1.0, low=low, bass_low=bass_low, velocity=velocity)


def harp_sixteenths(low=55, velocity=56):
    return Figure("R 2 3 4 5 4 3 2 0 2 3 4 5 4 3 2", step=0.25, low=low, velocity=velocity, accent=10)


def harp_waltz(low=57, velocity=60):
    """3/4: the bass on one, the chord on two and three."""
    return Figure("R 1+2+3 1+2+3", step=1.0, low=low, velocity=velocity)


def harp_waltz_rolling(low=57, velocity=58):
    return Figure("R 1 2 3 2 1", step=0.5, low=low, velocity=velocity)


# ---- strings ----------------------------------------------------------------------------------
def pad(low=54, voices=3, velocity=52):
    """A sustained chord, held through the bar (or the chord, when a bar holds two)."""
    return Figure("+".join(str(i) for i in range(voices)), step=4.0, low=low, velocity=velocity, legato=1.0,
                  per_bar=False)


def pad_bar(low=54, voices=3, velocity=52, beats=4):
    return Figure("+".join(str(i) for i in range(voices)) + " -" * (beats - 1), step=1.0, low=low,
                  velocity=velocity, legato=1.0)


def pulse(low=50, voices=3, step=0.5, velocity=54, accent=10):
    """Repeated chords, the cellars' heartbeat."""
    return Figure("+".join(str(i) for i in range(voices)), step=step, low=low, velocity=velocity, accent=accent,
                  legato=0.7, per_bar=False)


def guide_line(low=62, velocity=56, beats=4):
    """One chord tone per chord, held: a slow counter-voice that moves by step through the changes."""
    return Figure("1" + " -" * (beats - 1), step=1.0, low=low, velocity=velocity, legato=1.0)


def stabs(pattern="0+1+2 _ _ _ _ _ 0+1+2 _", low=55, velocity=74):
    return Figure(pattern, step=0.5, low=low, velocity=velocity, legato=0.5)


# ---- bass ---------------------------------------------------------------------------------------
def bass_roots(bass_low=36, velocity=64, beats=4):
    return Figure("R" + " -" * (beats - 1), step=1.0, bass_low=bass_low, velocity=velocity, legato=1.0)


def bass_half(bass_low=36, velocity=66):
    return Figure("R - 5 -", step=1.0, bass_low=bass_low, velocity=velocity)


def bass_pizz(bass_low=36, velocity=70):
    return Figure("R _ _ _ 5 _ _ _", step=0.5, bass_low=bass_low, velocity=velocity)


def bass_walk(bass_low=36, velocity=70):
    return Figure("R _ 5 _ O _ 5 _", step=0.5, bass_low=bass_low, velocity=velocity)


def bass_eighths(bass_low=36, velocity=66):
    return Figure("R R R R R R 5 5", step=0.5, bass_low=bass_low, velocity=velocity, legato=0.6)


def bass_waltz(bass_low=38, velocity=66):
    return Figure("R _ _ 5 _ _", step=0.5, bass_low=bass_low, velocity=velocity)


# ---- drums (soft hand drums and a frame drum; the low tom stands in for the frame drum) ---------
def frame_heartbeat(velocity=60):
    return Drums({LOW_TOM: "x..o....x.......", TRIANGLE: "................"}, velocity=velocity)


def hand_drums(velocity=52):
    return Drums([{LOW_BONGO: "x.......o.......", HI_BONGO: "....o.....o.o...", SHAKER: "..o...o...o...o."},
                  {LOW_BONGO: "x.......o...o...", HI_BONGO: "....o.....o...o.", SHAKER: "..o...o...o...o."}],
                 velocity=velocity)


def congas(velocity=54):
    return Drums([{LOW_CONGA: "x.....x...x.....", MUTE_CONGA: "...o......o..o..", OPEN_CONGA: "....x.........x.",
                   SHAKER: "o.o.o.o.o.o.o.o."},
                  {LOW_CONGA: "x.....x...x.....", MUTE_CONGA: "...o.o....o..o..", OPEN_CONGA: "....x.......x...",
                   SHAKER: "o.o.o.o.o.o.o.o."}], velocity=velocity)


def march(velocity=56):
    """The battlements: frame drum on the beats, side stick and tambourine in between."""
    return Drums([{LOW_TOM: "x...o...x...o...", SIDE_STICK: "....x.......x...", TAMBOURINE: "..o...o...o...o."},
                  {LOW_TOM: "x...o...x...o.o.", SIDE_STICK: "....x.......x..o", TAMBOURINE: "..o...o...o.o.o."}],
                 velocity=velocity)


def drive(velocity=58):
    """The last stretches: a soft kick under the frame drum, cabasa in sixteenths."""
    return Drums([{KICK: "x.......x.......", LOW_TOM: "....x.......x...", HIGH_FLOOR_TOM: "..........o.....",
                   CABASA: "o.oxo.oxo.oxo.ox", TAMBOURINE: "....x.......x..."},
                  {KICK: "x.......x..o....", LOW_TOM: "....x.......x.o.", HIGH_FLOOR_TOM: "......o.....o...",
                   CABASA: "o.oxo.oxo.oxo.ox", TAMBOURINE: "....x.......x..."}], velocity=velocity)


def waltz_drums(velocity=46):
    return Drums([{LOW_TOM: "x...........", TRIANGLE: "............", SHAKER: "....o...o..."},
                  {LOW_TOM: "x.......o...", TRIANGLE: "x...........", SHAKER: "....o...o..."}], velocity=velocity)


def timpani_hits(bass_low=38, velocity=70):
    return Figure("R _ _ _ _ _ _ _", step=0.5, bass_low=bass_low, velocity=velocity, legato=0.9)


def climb_roll(velocity=50):
    return Drums({LOW_FLOOR_TOM: "x...o...x...o.o.", LOW_TOM: "..o...o...o....."}, velocity=velocity)
