"""The one loudness measure used both to normalise the sounds and to check them."""
import math

import numpy as np

GATE = 10 ** (-40 / 20)  # samples quieter than -40 dBFS at either end do not count


def active(samples):
    """The samples from the first to the last one louder than the gate."""
    idx = np.nonzero(np.abs(samples) > GATE)[0]
    if len(idx) == 0:
        return samples[:0]
    return samples[idx[0]:idx[-1] + 1]


def db(x):
    return 20 * math.log10(x) if x > 0 else float("-inf")


def rms_db(samples):
    a = active(samples)
    return db(float(np.sqrt(np.mean(a * a)))) if len(a) else float("-inf")


def peak_db(samples):
    return db(float(np.max(np.abs(samples)))) if len(samples) else float("-inf")
