"""16-bit mono WAV at 44100 Hz, plain PCM header only."""
import struct

import numpy as np

RATE = 44100


def encode(samples):
    """samples: floats in -1..1. Values are rounded, never wrapped."""
    s = np.clip(np.round(np.asarray(samples, dtype=np.float64) * 32767.0), -32767, 32767).astype("<i2")
    data = s.tobytes()
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    return (b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE"
            + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data)


def write(path, samples):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(encode(samples))


def read(path):
    """(rate, channels, bits, float samples of the first channel in -1..1). Reads PCM WAV only."""
    b = path.read_bytes()
    if b[:4] != b"RIFF" or b[8:12] != b"WAVE":
        raise ValueError("not a RIFF/WAVE file")
    pos = 12
    fmt = None
    while pos + 8 <= len(b):
        kind, size = b[pos:pos + 4], struct.unpack("<I", b[pos + 4:pos + 8])[0]
        body = b[pos + 8:pos + 8 + size]
        if kind == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
        elif kind == b"data":
            if fmt is None:
                raise ValueError("data before fmt")
            tag, channels, rate, _, _, bits = fmt
            if tag != 1 or bits != 16:
                raise ValueError(f"not 16-bit PCM (format {tag}, {bits} bits)")
            a = np.frombuffer(body[:len(body) // (2 * channels) * 2 * channels], dtype="<i2")
            return rate, channels, bits, a.reshape(-1, channels)[:, 0].astype(np.float64) / 32768.0
        pos += 8 + size + (size & 1)
    raise ValueError("no data chunk")
