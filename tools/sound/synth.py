"""A small chiptune synthesiser: square, triangle and noise voices with pitch sweeps, envelopes
and a one-pole filter. Every function returns float samples at 44100 Hz."""
import numpy as np

RATE = 44100


def t_of(seconds):
    return np.arange(int(round(seconds * RATE))) / RATE


def sweep(f0, f1, seconds, curve="exp"):
    """Frequency per sample from f0 to f1."""
    n = int(round(seconds * RATE))
    x = np.linspace(0.0, 1.0, n, endpoint=False)
    if curve == "exp":
        return f0 * (f1 / f0) ** x
    return f0 + (f1 - f0) * x


def phase(freq):
    return np.cumsum(np.asarray(freq, dtype=np.float64) / RATE)


def square(freq, duty=0.5):
    return np.where((phase(freq) % 1.0) < duty, 1.0, -1.0)


def triangle(freq):
    p = phase(freq) % 1.0
    return 4.0 * np.abs(p - 0.5) - 1.0


def noise(seconds, rng, rate_hz=RATE):
    """Sample-and-hold noise: a lower rate_hz gives the coarse, pitched hiss of old sound chips."""
    n = int(round(seconds * RATE))
    hold = max(1, int(RATE / rate_hz))
    v = rng.uniform(-1.0, 1.0, n // hold + 1)
    return np.repeat(v, hold)[:n]


def env(n_or_seconds, attack=0.002, decay=None, hold=0.0, curve=4.0):
    """Attack ramp, optional flat hold, then a decay to silence over the rest (power curve)."""
    n = n_or_seconds if isinstance(n_or_seconds, (int, np.integer)) else int(round(n_or_seconds * RATE))
    a = max(1, int(attack * RATE))
    h = int(hold * RATE)
    e = np.ones(n)
    e[:a] = np.linspace(0.0, 1.0, a, endpoint=False)
    rest = n - a - h
    if rest > 0:
        x = np.linspace(0.0, 1.0, rest)
        e[a + h:] = (1.0 - x) ** curve if decay is None else np.exp(-x * rest / RATE / decay)
    return e


def lowpass(x, cutoff):
    """One-pole low-pass; cutoff in Hz (a number or one per sample)."""
    cutoff = np.broadcast_to(np.asarray(cutoff, dtype=np.float64), x.shape)
    k = 1.0 - np.exp(-2.0 * np.pi * cutoff / RATE)
    y = np.empty_like(x)
    acc = 0.0
    for i in range(len(x)):
        acc += k[i] * (x[i] - acc)
        y[i] = acc
    return y


def highpass(x, cutoff):
    return x - lowpass(x, cutoff)


def silence(seconds):
    return np.zeros(int(round(seconds * RATE)))


def seq(*parts):
    return np.concatenate(parts)


def mix(*parts):
    n = max(len(p) for p in parts)
    out = np.zeros(n)
    for p in parts:
        out[:len(p)] += p
    return out


def at(seconds, x):
    """x delayed by seconds."""
    return np.concatenate([silence(seconds), x])


def note(name):
    """'A4' -> Hz (equal temperament)."""
    names = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3, "G": -2, "G#": -1, "A": 0,
             "A#": 1, "B": 2}
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((names[pitch] + 12 * (octave - 4)) / 12)


def tone(freq, seconds, voice="square", duty=0.5, **envelope):
    f = np.full(int(round(seconds * RATE)), float(freq)) if np.isscalar(freq) else freq
    w = square(f, duty) if voice == "square" else triangle(f)
    return w * env(len(w), **envelope)


def echo(x, delay, gain, count=2):
    out = x.copy()
    for k in range(1, count + 1):
        out = mix(out, at(delay * k, x * gain ** k))
    return out


def fade_edges(x, seconds=0.004):
    """Short ramps at both ends so no sound starts or stops with a click."""
    n = min(len(x) // 2, int(seconds * RATE))
    if n > 0:
        x = x.copy()
        x[:n] *= np.linspace(0.0, 1.0, n)
        x[-n:] *= np.linspace(1.0, 0.0, n)
    return x
