#!/usr/bin/python3
"""Synthesises every sound effect into assets/sounds/*.wav (16-bit mono, 44100 Hz).

Each recipe below is a short function; all are normalised to one loudness (RMS over the audible
part, the measure tools/check_assets uses) with the peak kept under -1 dBFS. Interface sounds sit
a little quieter than the game's own. Noise comes from one fixed seed per sound, so the files are
the same every time."""
import pathlib
import sys
import zlib

import numpy as np

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from assetlib import loudness, wav  # noqa: E402
from sound.synth import (at, echo, env, fade_edges, highpass, lowpass, mix, noise, note, seq, silence,  # noqa: E402
                         square, sweep, tone, triangle)

HERE = pathlib.Path(__file__).resolve().parent
TARGET_RMS_DB = -16.0      # game sounds
TARGET_UI_RMS_DB = -18.0   # interface sounds: quieter, still within the checked 6 dB
QUIET = {"cutscene_type"}  # the typing blip repeats under the text: as soft as the interface
PEAK_LIMIT_DB = -1.0


def rng_for(name):
    return np.random.default_rng(zlib.crc32(name.encode()))


# ---- the character -------------------------------------------------------------------------
def jump(r):
    # a quick rising square chirp; the game varies its pitch per heir
    f = sweep(260, 720, 0.13)
    return square(f, 0.25) * env(len(f), attack=0.003, curve=1.6)


def land(r):
    thump = triangle(sweep(140, 55, 0.09)) * env(0.09, attack=0.001, curve=2.5)
    scuff = lowpass(noise(0.06, r, 12000), 1800) * env(0.06, attack=0.001, curve=3)
    return mix(thump, scuff * 0.7)


def ceiling(r):
    bonk = square(sweep(520, 260, 0.07), 0.5) * env(0.07, attack=0.001, curve=2)
    tick = highpass(noise(0.03, r, 20000), 2000) * env(0.03, attack=0.0005, curve=3)
    return mix(bonk * 0.8, tick * 0.5)


def death(r):
    # a short low thud with a crackle after it
    thud = triangle(sweep(160, 38, 0.28)) * env(0.28, attack=0.001, curve=2)
    body = lowpass(noise(0.16, r, 4000), 700) * env(0.16, attack=0.001, curve=2.5)
    crackle = np.zeros(int(0.42 * 44100))
    for pos in r.choice(len(crackle) - 200, 38, replace=False):
        crackle[pos:pos + 60] += r.uniform(-1, 1) * np.exp(-np.arange(60) / 12)
    crackle = highpass(crackle, 1500) * env(len(crackle), attack=0.02, curve=1.5)
    return mix(thud, body * 0.6, at(0.03, crackle * 0.9))


def win(r):
    # a bright rising figure with a final held note
    notes = ["C5", "E5", "G5", "C6"]
    parts = [at(0.07 * i, tone(note(n), 0.09, "square", 0.5, attack=0.002, curve=1.2) * 0.8) for i, n in enumerate(notes)]
    last = at(0.28, mix(tone(note("E6"), 0.34, "square", 0.25, attack=0.002, curve=2.0) * 0.7,
                        tone(note("C6"), 0.34, "triangle", attack=0.002, curve=2.0) * 0.6))
    return echo(mix(*parts, last), 0.09, 0.35, 2)


# ---- the level -----------------------------------------------------------------------------
def level_reset(r):
    # a downward swish: filtered noise falling with a square
    n = noise(0.24, r, 16000)
    swish = lowpass(n, sweep(6000, 400, 0.24)) * env(0.24, attack=0.01, curve=1.5)
    fall = square(sweep(700, 180, 0.22), 0.5) * env(0.22, attack=0.002, curve=2)
    return mix(swish, fall * 0.5)


def time_start(r):
    return seq(tone(note("G5"), 0.07, "square", 0.5, attack=0.002, curve=1.5),
               silence(0.02), tone(note("D6"), 0.12, "square", 0.5, attack=0.002, curve=2))


def time_out(r):
    # three falling buzzes with a wobble
    parts = []
    for i, n in enumerate(["A4", "F4", "C#4"]):
        f = note(n) * (1 + 0.02 * np.sin(2 * np.pi * 28 * np.arange(int(0.15 * 44100)) / 44100))
        parts.append(at(0.15 * i, square(f, 0.5) * env(0.15, attack=0.003, hold=0.06, curve=1.5)))
    return mix(*parts)


def counter_change(r):
    # the number of the next level clicks into place
    click = highpass(noise(0.012, r, 20000), 3000) * env(0.012, attack=0.0005, curve=2)
    ding = mix(tone(note("E6"), 0.2, "square", 0.125, attack=0.001, curve=3),
               tone(note("B6"), 0.2, "triangle", attack=0.001, curve=3) * 0.6)
    return mix(click * 0.6, ding)


def chains(r):
    # a rattle of metal links: short metallic pings at uneven times
    length = 0.65
    out = np.zeros(int(length * 44100))
    t = 0.0
    while t < length - 0.08:
        f = r.uniform(1800, 3600)
        ping = mix(square(np.full(int(0.05 * 44100), f), 0.5), square(np.full(int(0.05 * 44100), f * 1.41), 0.5) * 0.6)
        ping = highpass(ping, 1200) * env(0.05, attack=0.0005, curve=4) * r.uniform(0.5, 1.0)
        i = int(t * 44100)
        out[i:i + len(ping)] += ping[:len(out) - i]
        t += r.uniform(0.02, 0.07)
    out = out * env(len(out), attack=0.005, curve=1.2)
    # a soft limit evens out the loud pings, so the rattle is not heard as a few clicks
    return np.tanh(3.0 * out / np.max(np.abs(out)))


# ---- mechanisms ----------------------------------------------------------------------------
def shooter_shot(r):
    # a wall cannon's dull pop: a falling square knock over a short burst of low noise
    knock = square(sweep(420, 90, 0.09), 0.5) * env(0.09, attack=0.001, curve=2.2)
    puff = lowpass(noise(0.12, r, 9000), 1400) * env(0.12, attack=0.001, curve=2.5)
    return mix(knock * 0.7, puff)


def projectile_impact(r):
    # a small dry tick where a bolt meets its target
    tick = highpass(noise(0.035, r, 22000), 2500) * env(0.035, attack=0.0005, curve=3)
    blip = triangle(sweep(900, 300, 0.05)) * env(0.05, attack=0.001, curve=2.5)
    return mix(tick * 0.8, blip * 0.6)


def directional_block(r):
    # stone grinding on stone, looping for as long as the block slides: noise, a low buzz and a
    # judder that all repeat exactly once a second, so the end runs on into the start
    n = int(1.0 * 44100)
    grain = noise(1.0, r, 6000)
    grind = lowpass(np.tile(grain, 3), 500)[n:2 * n]
    t = np.arange(n) / 44100
    judder = 0.65 + 0.35 * np.sign(np.sin(2 * np.pi * 12 * t))
    buzz = square(np.full(n, 55.0), 0.3)
    return mix(grind * judder * 2.5, lowpass(np.tile(buzz, 3), 300)[n:2 * n] * 0.5)


def swapper(r):
    # the heirs trade places: a warm voice climbs while a cool one falls through it
    up = square(sweep(330, 1320, 0.3), 0.25) * env(0.3, attack=0.005, hold=0.1, curve=1.5)
    down = triangle(sweep(1320, 330, 0.3)) * env(0.3, attack=0.005, hold=0.1, curve=1.5)
    shimmer = highpass(noise(0.3, r, 16000), 5000) * env(0.3, attack=0.05, curve=2) * 0.15
    return echo(mix(up * 0.6, down * 0.8, shimmer), 0.07, 0.3, 2)


# ---- the final level -----------------------------------------------------------------------
def lariat_fly(r):
    # two heavy wing beats: soft low whooshes
    def beat(length):
        return lowpass(noise(length, r, 8000), sweep(900, 250, length)) * env(length, attack=0.04, curve=2)
    return mix(beat(0.16), at(0.2, beat(0.14) * 0.8))


def lariat_fireball_shoot(r):
    # a breath of fire: rising hiss over a growl
    hiss = lowpass(noise(0.32, r, 20000), sweep(800, 5000, 0.32)) * env(0.32, attack=0.03, curve=1.8)
    growl = square(sweep(110, 160, 0.25), 0.5) * env(0.25, attack=0.01, curve=2) * 0.35
    return mix(hiss, lowpass(growl, 900))


def lariat_fireball_hit(r):
    # the fireball bursts on stone: a pop and a short crackle
    pop = triangle(sweep(300, 70, 0.1)) * env(0.1, attack=0.001, curve=2)
    crackle = np.zeros(int(0.25 * 44100))
    for pos in r.choice(len(crackle) - 200, 24, replace=False):
        crackle[pos:pos + 50] += r.uniform(-1, 1) * np.exp(-np.arange(50) / 10)
    crackle = highpass(crackle, 1800) * env(len(crackle), attack=0.005, curve=1.5)
    return mix(pop, crackle * 0.8)


def royal_end(r):
    # the barrier closes round a heir: a shimmering climb to a held chord
    notes = ["G5", "B5", "D6", "G6", "B6"]
    parts = [at(0.05 * i, tone(note(n), 0.12, "triangle", attack=0.002, curve=1.5)) for i, n in enumerate(notes)]
    chord = at(0.25, mix(tone(note("G6"), 0.5, "square", 0.125, attack=0.01, curve=2.5) * 0.35,
                         tone(note("D6"), 0.5, "triangle", attack=0.01, curve=2.5) * 0.7))
    return echo(mix(*parts, chord), 0.11, 0.35, 3)


# ---- the mechanisms ------------------------------------------------------------------------
def clank(r, f, seconds=0.09, bright=1.0):
    """A short metallic hit: two detuned squares through a high-pass, and a tick of noise."""
    n = int(seconds * 44100)
    ring = mix(square(np.full(n, f), 0.5), square(np.full(n, f * 1.47), 0.25) * 0.6)
    ring = highpass(ring, 800) * env(n, attack=0.0005, curve=4)
    tick = highpass(noise(0.015, r, 22000), 3000) * env(0.015, attack=0.0005, curve=2)
    return mix(ring * bright, tick * 0.6)


def looped(filt, x, *args):
    """filt applied to x as if x had been playing before: the filter runs over two copies and the
    second is kept, so the sound's end runs straight into its start when it loops."""
    return filt(np.concatenate([x, x]), *args)[len(x):]


def thud(f0, f1, seconds):
    return triangle(sweep(f0, f1, seconds)) * env(seconds, attack=0.001, curve=2.5)


def switch(r):
    # the lever clacks over, then a small bright confirmation
    clack = clank(r, 1400, 0.05)
    chime = seq(tone(note("G5"), 0.06, "square", 0.25, curve=1.5), tone(note("D6"), 0.14, "square", 0.25, curve=2.5))
    return mix(clack * 0.7, at(0.05, chime * 0.8))


def button_press(r):
    click = clank(r, 1100, 0.04)
    return mix(click * 0.7, thud(220, 110, 0.08) * 0.8, at(0.02, tone(note("E5"), 0.08, "square", 0.5, curve=2) * 0.4))


def button_release(r):
    click = clank(r, 1500, 0.035)
    return mix(click * 0.6, thud(160, 240, 0.07) * 0.7, at(0.02, tone(note("B5"), 0.07, "square", 0.5, curve=2) * 0.35))


def bars(r):
    # iron bars grinding in their slots: a buzzing low square under a rattle of links
    length = 0.3
    hum = square(sweep(90, 120, length), 0.3) * env(length, attack=0.01, hold=0.12, curve=1.5)
    rattle = np.zeros(int(length * 44100))
    for pos in np.arange(0, len(rattle) - 2500, 1500) + r.integers(0, 400, 1)[0]:
        ping = clank(r, r.uniform(1500, 2300), 0.04) * r.uniform(0.4, 0.8)
        rattle[pos:pos + len(ping)] += ping[:len(rattle) - pos]
    return mix(lowpass(hum, 1500) * 0.8, rattle * 0.6)


def toggle_platform(r):
    # a soft pop as the block turns solid (the right heir's plays at pitch 0.8)
    return mix(square(sweep(330, 660, 0.06), 0.25) * env(0.06, attack=0.002, curve=1.2),
               at(0.05, tone(note("E6"), 0.08, "triangle", attack=0.001, curve=2.5) * 0.8))


def moving_platform(r, base=70.0, ticks=4):
    # loops: a low gear hum with evenly spaced cog ticks, so the loop point is not heard
    length = 0.8
    n = int(length * 44100)
    hum = looped(lowpass, square(np.full(n, base), 0.5), 500) * 0.6
    cogs = np.zeros(n)
    for k in range(ticks):
        c = highpass(noise(0.02, r, 9000), 1200) * env(0.02, attack=0.0005, curve=3)
        i = k * n // ticks
        cogs[i:i + len(c)] += c
    return mix(hum, cogs * 0.5)


def moving_platform_cling(r):
    return mix(clank(r, 900, 0.12), thud(180, 70, 0.12) * 0.8)


def moving_platform_long(r):
    return moving_platform(r, base=55.0, ticks=3)


def moving_platform_long_cling(r):
    return mix(clank(r, 700, 0.15), thud(140, 55, 0.15) * 0.9)


def crumbling_platform(r):
    # stone grinding and breaking: rumbling noise with a few falling chips
    rumble = lowpass(noise(0.5, r, 3000), 600) * env(0.5, attack=0.02, curve=1.5)
    chips = np.zeros(int(0.5 * 44100))
    for t in (0.05, 0.12, 0.2, 0.31, 0.4):
        c = highpass(noise(0.02, r, 16000), 2500) * env(0.02, attack=0.0005, curve=3)
        i = int(t * 44100)
        chips[i:i + len(c)] += c * r.uniform(0.5, 1.0)
    return mix(rumble, thud(120, 60, 0.2) * 0.6, chips * 0.5)


def crumbling_platform_gas(r):
    # the forest clod gives way with a soft hiss of spores
    hiss = lowpass(highpass(noise(0.45, r, 44100), 1500), sweep(7000, 2500, 0.45)) * env(0.45, attack=0.04, curve=1.8)
    return mix(hiss, thud(150, 80, 0.15) * 0.5)


def glass_hit(r):
    # a hard tink with a ringing overtone
    return mix(tone(note("A6"), 0.18, "triangle", attack=0.0005, curve=3),
               tone(note("E7") * 1.02, 0.1, "square", 0.125, attack=0.0005, curve=4) * 0.25,
               highpass(noise(0.02, r, 22000), 4000) * env(0.02, attack=0.0005, curve=3) * 0.5)


def glass_break(r):
    # the pane shatters: a burst of bright noise and a scatter of tinkles
    burst = highpass(noise(0.25, r, 44100), 3000) * env(0.25, attack=0.001, curve=2.5)
    tinkles = np.zeros(int(0.45 * 44100))
    for _ in range(9):
        t = r.uniform(0.02, 0.35)
        k = tone(r.uniform(2200, 4200), 0.07, "triangle", attack=0.0005, curve=3) * r.uniform(0.3, 0.7)
        i = int(t * 44100)
        tinkles[i:i + len(k)] += k[:len(tinkles) - i]
    return mix(burst * 0.8, tinkles)


def trampoline_tick(r):
    # one creak of the spring taking weight (played again and again while a heir stands on it)
    return mix(square(sweep(900, 700, 0.03), 0.25) * env(0.03, attack=0.0005, curve=2),
               highpass(noise(0.01, r, 20000), 3000) * env(0.01, attack=0.0005, curve=2) * 0.5)


def trampoline_boing(r):
    # the launch: a springy rising wobble
    f = sweep(180, 620, 0.28) * (1 + 0.06 * np.sin(2 * np.pi * 22 * np.arange(int(0.28 * 44100)) / 44100))
    return square(f, 0.5) * env(0.28, attack=0.002, curve=1.6)


def trampoline_tick_forest(r):
    # the mushroom squeaks softly
    return tone(sweep(1200, 1000, 0.035), 0.035, "triangle", attack=0.001, curve=2)


def trampoline_boing_forest(r):
    # a round, soft boing
    f = sweep(150, 480, 0.3) * (1 + 0.08 * np.sin(2 * np.pi * 16 * np.arange(int(0.3 * 44100)) / 44100))
    return mix(triangle(f) * env(0.3, attack=0.003, curve=1.4),
               lowpass(square(f, 0.5), 1200) * env(0.3, attack=0.003, curve=2) * 0.3)


def piston_up(r):
    # a quick hiss of steam and the head thrown up
    hiss = highpass(noise(0.12, r, 44100), 2500) * env(0.12, attack=0.003, curve=2)
    pop = square(sweep(200, 500, 0.08), 0.5) * env(0.08, attack=0.001, curve=1.5)
    return mix(hiss * 0.6, pop * 0.8, clank(r, 1200, 0.05) * 0.4)


def piston_down(r):
    hiss = lowpass(noise(0.16, r, 44100), 3000) * env(0.16, attack=0.003, curve=2)
    drop = square(sweep(400, 140, 0.1), 0.5) * env(0.1, attack=0.001, curve=1.5)
    return mix(hiss * 0.5, drop * 0.7, at(0.07, thud(150, 70, 0.1) * 0.8))


def box_slide(r):
    # loops: wood scraping over stone, a rough low grind that keeps a steady level
    length = 0.6
    grind = looped(lowpass, noise(length, r, 2500), 900)
    wobble = 0.75 + 0.25 * np.sin(2 * np.pi * 10 / length * np.arange(int(length * 44100)) / 44100)
    return grind * wobble


def box_hit(r):
    # the crate lands: a wooden thump
    return mix(thud(180, 60, 0.12), lowpass(noise(0.06, r, 8000), 1500) * env(0.06, attack=0.001, curve=3) * 0.7,
               tone(note("A3"), 0.05, "square", 0.5, curve=3) * 0.3)


def smasher_drop(r):
    # the block lets go: a falling whistle
    f = sweep(900, 250, 0.3)
    return mix(square(f, 0.25) * env(0.3, attack=0.005, curve=1.2) * 0.6,
               lowpass(noise(0.3, r, 20000), sweep(3000, 800, 0.3)) * env(0.3, attack=0.01, curve=1.5) * 0.6)


def smasher_hit(r):
    # a heavy slam on the floor
    return mix(thud(140, 36, 0.35), lowpass(noise(0.2, r, 6000), 900) * env(0.2, attack=0.001, curve=2.5) * 0.8,
               clank(r, 600, 0.1) * 0.5)


def smasher_chain(r):
    # loops while the chain winds the block back up (the lock stops it): a ratchet ticking at an
    # even pace over a low drum of the winch
    length = 0.4
    out = np.zeros(int(length * 44100))
    for k in range(4):
        c = clank(r, 1800 + 200 * (k % 2), 0.04) * (0.8 if k % 2 else 1.0)
        i = int(k * 0.1 * 44100)
        out[i:i + len(c)] += c
    drum = looped(lowpass, square(np.full(len(out), 75.0), 0.5), 400) * 0.25
    # a soft limit so the ticks do not stand out of the steady winding
    out = mix(out, drum)
    return np.tanh(2.5 * out / np.max(np.abs(out)))


def smasher_lock(r):
    # the block is home: a latch clacks shut
    return mix(clank(r, 1000, 0.1), at(0.04, clank(r, 1400, 0.08) * 0.8), thud(200, 100, 0.08) * 0.6)


def mace_swing(r):
    # a whoosh of the heavy ball through the air
    n = noise(0.32, r, 44100)
    band = lowpass(highpass(n, 300), sweep(700, 2200, 0.32)) * env(0.32, attack=0.12, curve=1.5)
    return band


def mace_swing_forest(r):
    # the seed pod swishes through leaves
    n = noise(0.3, r, 44100)
    swish = highpass(lowpass(n, sweep(1500, 5000, 0.3)), 900) * env(0.3, attack=0.1, curve=1.5)
    rustle = np.zeros(len(n))
    for t in (0.08, 0.13, 0.17, 0.22):
        c = highpass(noise(0.015, r, 14000), 2000) * env(0.015, attack=0.0005, curve=2)
        i = int(t * 44100)
        rustle[i:i + len(c)] += c
    return mix(swish, rustle * 0.4)


def spikeball_move(r):
    # loops: the ball rolling in its slot, an iron tick on every turn
    length = 0.5
    out = looped(lowpass, square(np.full(int(length * 44100), 60.0), 0.5), 400) * 0.35
    for k in range(4):
        c = clank(r, 1300, 0.03) * 0.6
        i = int(k * length / 4 * 44100)
        out[i:i + len(c)] += c[:len(out) - i]
    return out


def spikeball_cling(r):
    return mix(clank(r, 1700, 0.16, bright=1.2), at(0.02, tone(note("E6"), 0.14, "triangle", attack=0.0005, curve=3) * 0.6))


def spikeball_move_forest(r):
    # loops: wooden ticks, as a pod knocking along its vine
    length = 0.5
    out = np.zeros(int(length * 44100))
    for k in range(4):
        c = tone(note("G4") if k % 2 else note("C5"), 0.05, "triangle", attack=0.0005, curve=1.5)
        i = int(k * length / 4 * 44100)
        out[i:i + len(c)] += c
    return np.tanh(2.0 * out)


def spikeball_cling_forest(r):
    # a hollow wooden knock at the end of the vine
    return mix(tone(note("D4"), 0.1, "triangle", attack=0.0005, curve=3), thud(260, 130, 0.08) * 0.7,
               lowpass(noise(0.02, r, 8000), 2000) * env(0.02, attack=0.0005, curve=2) * 0.4)


# ---- the story cutscenes -------------------------------------------------------------------
def cutscene_slash(r):
    # the queen's stroke: a falling swish of air and a bright ring of steel after it
    swish = lowpass(highpass(noise(0.2, r, 30000), 900), sweep(9000, 1200, 0.2)) * env(0.2, attack=0.02, curve=2)
    shing = mix(square(sweep(2600, 2100, 0.4), 0.25) * 0.5, square(np.full(int(0.4 * 44100), 3517.0), 0.125) * 0.3)
    shing = highpass(shing, 1500) * env(0.4, attack=0.002, curve=3.5)
    out = echo(mix(swish, at(0.06, shing * 0.7)), 0.07, 0.3, 2)
    # a soft limit on the noise's spikes, so the stroke reaches the others' loudness under the peak
    return np.tanh(2.5 * out / np.max(np.abs(out)))


def cutscene_rise(r):
    # a spell or a light rising: a climbing triangle under a quick upward shimmer
    glide = triangle(sweep(196, 784, 0.8)) * env(0.8, attack=0.25, curve=1.5)
    notes = ["D5", "F#5", "A5", "D6", "F#6", "A6", "D7"]
    shimmer = mix(*[at(0.09 * i, tone(note(n), 0.12, "square", 0.125, attack=0.002, curve=2) * (0.35 + 0.08 * i))
                    for i, n in enumerate(notes)])
    air = lowpass(noise(0.8, r, 16000), sweep(400, 5000, 0.8)) * env(0.8, attack=0.4, curve=2)
    return echo(mix(glide * 0.8, shimmer * 0.5, air * 0.35), 0.11, 0.3, 2)


def cutscene_lower(r):
    # the castle's halves sinking apart: a long falling rumble with a slow descending figure
    length = 1.2
    groan = triangle(sweep(196, 49, length)) * env(length, attack=0.05, curve=1.3)
    rumble = lowpass(noise(length, r, 6000), 260) * env(length, attack=0.15, curve=1.2)
    figure = mix(*[at(0.25 * i, tone(note(n), 0.24, "square", 0.25, attack=0.003, curve=2) * (0.5 - 0.08 * i))
                   for i, n in enumerate(["A4", "F4", "D4", "A3"])])
    return mix(groan, rumble * 2.0, lowpass(figure, 2500) * 0.5)


def cutscene_type(r):
    # one typed letter: a tiny soft tick. The cutscene plays it at about half pitch (an octave
    # lower and twice as long), so it is written an octave above where it is heard.
    return mix(tone(note("A6"), 0.03, "triangle", attack=0.001, curve=2.5),
               tone(note("A7"), 0.012, "square", 0.125, attack=0.0005, curve=3) * 0.12)


# ---- the interface -------------------------------------------------------------------------
def ui_accept(r):
    return seq(tone(note("E6"), 0.045, "square", 0.25, curve=1.5), tone(note("A6"), 0.08, "square", 0.25, curve=2))


def ui_back(r):
    return seq(tone(note("A5"), 0.045, "square", 0.25, curve=1.5), tone(note("D5"), 0.08, "square", 0.25, curve=2))


def ui_selection(r):
    return tone(note("A5"), 0.045, "triangle", attack=0.001, curve=2)


def ui_lateral(r):
    return tone(note("D6"), 0.035, "square", 0.5, attack=0.001, curve=2.5)


def ui_invalid(r):
    return seq(tone(130, 0.07, "square", 0.5, curve=0.8), silence(0.03), tone(123, 0.09, "square", 0.5, curve=1.2))


def ui_remap(r):
    return seq(*[tone(note(n), 0.05, "square", 0.125, curve=1.5) for n in ["C6", "E6", "G6"]])


def ui_key(r):
    return mix(tone(note("E6"), 0.22, "triangle", attack=0.001, curve=3),
               tone(note("E7"), 0.12, "square", 0.125, attack=0.001, curve=4) * 0.25)


def ui_reset(r):
    f = sweep(900, 220, 0.18)
    return square(f, 0.25) * env(len(f), attack=0.002, curve=1.5)


SOUNDS = {
    "jump": jump, "land": land, "ceiling": ceiling, "death": death, "win": win,
    "level_reset": level_reset, "time_start": time_start, "time_out": time_out,
    "counter_change": counter_change, "chains": chains,
    "shooter_shot": shooter_shot, "projectile_impact": projectile_impact,
    "directional_block": directional_block, "swapper": swapper,
    "lariat_fly": lariat_fly, "lariat_fireball_shoot": lariat_fireball_shoot,
    "lariat_fireball_hit": lariat_fireball_hit, "royal_end": royal_end,
    "cutscene_slash": cutscene_slash, "cutscene_rise": cutscene_rise, "cutscene_lower": cutscene_lower,
    "cutscene_type": cutscene_type,
    "ui_accept": ui_accept, "ui_back": ui_back, "ui_selection": ui_selection, "ui_lateral": ui_lateral,
    "ui_invalid": ui_invalid, "ui_remap": ui_remap, "ui_key": ui_key, "ui_reset": ui_reset,
    "switch": switch, "button_press": button_press, "button_release": button_release, "bars": bars,
    "toggle_platform": toggle_platform,
    "moving_platform": moving_platform, "moving_platform_cling": moving_platform_cling,
    "moving_platform_long": moving_platform_long, "moving_platform_long_cling": moving_platform_long_cling,
    "crumbling_platform": crumbling_platform, "crumbling_platform_gas": crumbling_platform_gas,
    "glass_hit": glass_hit, "glass_break": glass_break,
    "trampoline_tick": trampoline_tick, "trampoline_boing": trampoline_boing,
    "trampoline_tick_forest": trampoline_tick_forest, "trampoline_boing_forest": trampoline_boing_forest,
    "piston_up": piston_up, "piston_down": piston_down, "box_slide": box_slide, "box_hit": box_hit,
    "smasher_drop": smasher_drop, "smasher_hit": smasher_hit, "smasher_chain": smasher_chain,
    "smasher_lock": smasher_lock, "mace_swing": mace_swing, "mace_swing_forest": mace_swing_forest,
    "spikeball_move": spikeball_move, "spikeball_cling": spikeball_cling,
    "spikeball_move_forest": spikeball_move_forest, "spikeball_cling_forest": spikeball_cling_forest,
}


# Sounds the game loops: no fades at the ends, since the last sample runs on into the first, and
# every period in them is whole.
LOOPS = {"directional_block", "moving_platform", "moving_platform_long", "box_slide", "smasher_chain",
         "spikeball_move", "spikeball_move_forest"}


def normalise(x, target_db, loop=False):
    x = np.asarray(x, dtype=np.float64)
    if not loop:
        x = fade_edges(x)
    gain = 10 ** ((target_db - loudness.rms_db(x)) / 20)
    peak_room = 10 ** (PEAK_LIMIT_DB / 20) / np.max(np.abs(x))
    return x * min(gain, peak_room)


def main(out_root):
    for name, recipe in SOUNDS.items():
        target = TARGET_UI_RMS_DB if name.startswith("ui_") or name in QUIET else TARGET_RMS_DB
        wav.write(out_root / "sounds" / f"{name}.wav", normalise(recipe(rng_for(name)), target, name in LOOPS))


if __name__ == "__main__":
    main(pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else HERE.parents[1] / "assets")
