"""A PNG writer with no ancillary chunks (no time, no text, no gamma), so the same pixels always
give the same bytes."""
import struct
import zlib

import numpy as np


def _chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def encode(pixels):
    """pixels: uint8 array of shape (h, w, 4), RGBA."""
    a = np.ascontiguousarray(pixels, dtype=np.uint8)
    h, w, c = a.shape
    assert c == 4
    raw = b"".join(b"\x00" + a[y].tobytes() for y in range(h))
    header = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) + _chunk(b"IDAT", zlib.compress(raw, 9))
            + _chunk(b"IEND", b""))


def write(path, pixels):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(encode(pixels))


def read(path):
    """RGBA array of any PNG (through PIL; reading needs no byte-exactness)."""
    from PIL import Image
    with Image.open(path) as im:
        return np.array(im.convert("RGBA"))
