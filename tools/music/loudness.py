"""Integrated loudness (ITU-R BS.1770 / EBU R128, in LUFS) and sample peak of a stereo signal.

The K-weighting (a high shelf and a high pass) is applied in the frequency domain, which gives the
same result as the usual biquads for a whole file and needs nothing beyond numpy. The writer and
the check both use this one function, so a file the writer made always passes its own check."""
import math

import numpy as np

# The two K-weighting stages, designed for any sample rate from the analogue prototype (these
# give the published 48 kHz coefficients exactly).
_SHELF_F0, _SHELF_GAIN_DB, _SHELF_Q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
_HP_F0, _HP_Q = 38.13547087602444, 0.5003270373238773
BLOCK_S, STEP_S = 0.4, 0.1
ABSOLUTE_GATE = -70.0
RELATIVE_GATE = -10.0


def _biquads(rate):
    k = math.tan(math.pi * _SHELF_F0 / rate)
    vh = 10 ** (_SHELF_GAIN_DB / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / _SHELF_Q + k * k
    shelf = ([(vh + vb * k / _SHELF_Q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / _SHELF_Q + k * k) / a0],
             [1.0, 2 * (k * k - 1) / a0, (1 - k / _SHELF_Q + k * k) / a0])
    k = math.tan(math.pi * _HP_F0 / rate)
    a0 = 1 + k / _HP_Q + k * k
    hp = ([1.0, -2.0, 1.0], [1.0, 2 * (k * k - 1) / a0, (1 - k / _HP_Q + k * k) / a0])
    return shelf, hp


def _power_response(n, rate):
    """|H|^2 of the K-weighting at the bins of an n-point real FFT."""
    z = np.exp(-1j * 2 * np.pi * np.fft.rfftfreq(n, 1.0 / rate) / rate)
    h = np.ones_like(z)
    for b, a in _biquads(rate):
        h *= (b[0] + b[1] * z + b[2] * z * z) / (a[0] + a[1] * z + a[2] * z * z)
    return np.abs(h) ** 2


def integrated_lufs(samples, rate):
    """samples: float array (frames,) or (frames, channels) in [-1, 1]. Returns LUFS (-inf for
    silence). The mean K-weighted power of each 100 ms step comes from its spectrum (Parseval), and
    a 400 ms gating block is four steps: the same figure as filtering the whole file to within a
    few hundredths of a LU, at a fraction of the cost."""
    x = samples[:, None] if samples.ndim == 1 else samples
    step = int(round(STEP_S * rate))
    per_block = int(round(BLOCK_S / STEP_S))
    n_steps = x.shape[0] // step
    if n_steps < per_block:
        return float("-inf")
    w = _power_response(step, rate)
    w[1:-1 if step % 2 == 0 else None] *= 2          # the one-sided spectrum counts most bins twice
    power = np.zeros(n_steps)
    for ch in range(x.shape[1]):
        seg = x[:n_steps * step, ch].astype(np.float64).reshape(n_steps, step)
        spec = np.fft.rfft(seg, axis=1)
        power += (np.abs(spec) ** 2 @ w) / (step * step)
    csum = np.concatenate([[0.0], np.cumsum(power)])
    z = (csum[per_block:] - csum[:-per_block]) / per_block
    with np.errstate(divide="ignore"):
        lk = -0.691 + 10 * np.log10(z)
    z = z[lk > ABSOLUTE_GATE]
    if len(z) == 0:
        return float("-inf")
    rel = -0.691 + 10 * math.log10(np.mean(z)) + RELATIVE_GATE
    z = z[-0.691 + 10 * np.log10(z) > rel]
    return -0.691 + 10 * math.log10(np.mean(z))


def peak_dbfs(samples):
    p = float(np.max(np.abs(samples))) if samples.size else 0.0
    return 20 * math.log10(p) if p > 0 else float("-inf")


def rms_dbfs(samples):
    r = float(np.sqrt(np.mean(np.square(samples, dtype=np.float64)))) if samples.size else 0.0
    return 20 * math.log10(r) if r > 0 else float("-inf")
