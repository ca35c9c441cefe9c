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
    "cutscene_slash": cutscene_slash, "cutscene_rise": cutscene_rise, "cutscene_lower": cutscene_lower,
    "cutscene_type": cutscene_type,
    "ui_accept": ui_accept, "ui_back": ui_back, "ui_selection": ui_selection, "ui_lateral": ui_lateral,
    "ui_invalid": ui_invalid, "ui_remap": ui_remap, "ui_key": ui_key, "ui_reset": ui_reset,
}


def normalise(x, target_db):
    x = fade_edges(np.asarray(x, dtype=np.float64))
    gain = 10 ** ((target_db - loudness.rms_db(x)) / 20)
    peak_room = 10 ** (PEAK_LIMIT_DB / 20) / np.max(np.abs(x))
    return x * min(gain, peak_room)


def main(out_root):
    for name, recipe in SOUNDS.items():
        target = TARGET_UI_RMS_DB if name.startswith("ui_") or name in QUIET else TARGET_RMS_DB
        wav.write(out_root / "sounds" / f"{name}.wav", normalise(recipe(rng_for(name)), target))


if __name__ == "__main__":
    main(pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else HERE.parents[1] / "assets")
