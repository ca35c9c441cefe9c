"""What an Ogg Vorbis file says about itself without decoding it: channels, rate and length in
samples (the granule position of its last page), and its decoded samples when they are needed."""
import struct
import subprocess

import numpy as np


class OggError(ValueError):
    pass


def info(path):
    """Returns (channels, rate, frames)."""
    with open(path, "rb") as f:
        head = f.read(4096)
        f.seek(0, 2)
        size = f.tell()
        f.seek(max(0, size - 65536))
        tail = f.read()
    if head[:4] != b"OggS":
        raise OggError("not an Ogg file")
    segments = head[26]
    packet = head[27 + segments:]
    if packet[:7] != b"\x01vorbis":
        raise OggError("the first packet is not a Vorbis identification header")
    channels = packet[11]
    rate = struct.unpack("<I", packet[12:16])[0]
    last = tail.rfind(b"OggS")
    if last < 0 or last + 14 > len(tail):
        raise OggError("no last page found")
    frames = struct.unpack("<q", tail[last + 6:last + 14])[0]
    if frames <= 0:
        raise OggError("the last page carries no length")
    return channels, rate, frames


def decode(path):
    """The samples as float32 (frames, channels), through oggdec."""
    channels, _, _ = info(path)
    r = subprocess.run(["oggdec", "-Q", "-R", "-b", "16", "-e", "0", "-s", "1", "-o", "-", str(path)],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if r.returncode != 0:
        raise OggError(f"oggdec failed: {r.stderr.decode(errors='replace').strip()}")
    x = np.frombuffer(r.stdout, dtype="<i2").astype(np.float32) / 32768.0
    return x.reshape(-1, channels)
