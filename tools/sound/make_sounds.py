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
    "ui_accept": ui_accept, "ui_back": ui_back, "ui_selection": ui_selection, "ui_lateral": ui_lateral,
    "ui_invalid": ui_invalid, "ui_remap": ui_remap, "ui_key": ui_key, "ui_reset": ui_reset,
}


# Sounds the game loops: no fades at the ends, since the last sample runs on into the first.
LOOPS = {"directional_block"}


def normalise(x, target_db, loop=False):
    x = np.asarray(x, dtype=np.float64)
    if not loop:
        x = fade_edges(x)
    gain = 10 ** ((target_db - loudness.rms_db(x)) / 20)
    peak_room = 10 ** (PEAK_LIMIT_DB / 20) / np.max(np.abs(x))
    return x * min(gain, peak_room)


def main(out_root):
    for name, recipe in SOUNDS.items():
        target = TARGET_UI_RMS_DB if name.startswith("ui_") else TARGET_RMS_DB
        wav.write(out_root / "sounds" / f"{name}.wav", normalise(recipe(rng_for(name)), target, name in LOOPS))


if __name__ == "__main__":
    main(pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else HERE.parents[1] / "assets")
