#!/usr/bin/python3
"""Builds assets/tiles/sky_backdrop.png, the far backdrop of the final level: the night over the
castle, from the ramparts' horizon up into the stars.

256x640; it repeats sideways. Read it from the bottom: a dark band of distant walls and towers
(rows 560-639), a low navy haze with thin clouds, then night thickening to ink with more and more
stars. The top 192 rows hold stars on plain ink and repeat upwards as well, so a camera that climbs
past the picture can keep tiling them. Bands of palette colours meet in an ordered dither; stars
come from a fixed seed."""
import pathlib
import sys

import numpy as np

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from assetlib import palette, png  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
W, H = 256, 640
STAR_TOP = 192
BAYER = np.array([[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]) / 16.0
# (row where the band starts, colour): each band dithers into the next across its height
BANDS = [(0, "ink"), (STAR_TOP, "ink"), (300, "night"), (420, "shadow"), (520, "navy"), (600, "navy")]


def c(name):
    return np.array(palette.rgba(name), np.uint8)


def sky(rng):
    img = np.zeros((H, W, 4), np.uint8)
    for y in range(H):
        for (y0, a), (y1, b) in zip(BANDS, BANDS[1:] + [(H, BANDS[-1][1])]):
            if y0 <= y < y1:
                t = (y - y0) / max(1, y1 - y0)
                for x in range(W):
                    img[y, x] = c(b) if t > BAYER[y % 4, x % 4] else c(a)
    # stars: more and brighter toward the top; the top band's stars wrap so it tiles both ways
    for _ in range(260):
        x, y = int(rng.integers(W)), int(rng.integers(H - 140))
        if rng.random() > 1.15 - y / (H - 140) * 0.0 - (1 - y / H):
            continue
        bright = rng.random()
        img[y, x] = c("white" if bright > 0.85 else "ice" if bright > 0.6 else "stone" if bright > 0.3 else "slate")
        if bright > 0.95 and 1 <= y < H - 1:
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                img[(y + dy) % H, (x + dx) % W] = c("blue")
    # the moon, low and to one side, with a darker sea on it
    mx, my, r = 182, 470, 11
    yy, xx = np.mgrid[0:H, 0:W]
    d = np.hypot(xx - mx, yy - my)
    img[d <= r + 0.5] = c("white")
    img[(d <= r + 0.5) & (np.hypot(xx - mx - 4, yy - my + 3) <= 4)] = c("stone_light")
    img[(d <= r + 0.5) & (np.hypot(xx - mx + 3, yy - my - 5) <= 2.5)] = c("stone_light")
    img[(d > r + 0.5) & (d <= r + 1.5)] = c("slate")
    # thin clouds drifting across the low sky
    for cy, cx, length in [(500, 20, 70), (506, 40, 40), (540, 120, 90), (546, 150, 50), (488, 150, 60)]:
        for x in range(cx, cx + length):
            img[cy, x % W] = c("slate_dark")
            if (x - cx) % 5 and cx + 4 < x < cx + length - 4:
                img[cy - 1, x % W] = c("slate_dark")
    # distant walls and towers along the horizon, one silhouette that joins up when repeated
    ground = 600
    heights = np.full(W, ground)
    for x0, x1, top in [(0, 256, 596), (10, 26, 560), (60, 70, 580), (96, 124, 570), (150, 158, 585),
                        (186, 206, 552), (232, 240, 578)]:
        heights[x0:x1] = np.minimum(heights[x0:x1], top)
    for x in range(W):
        top = heights[x]
        # crenels on the walls, pointed roofs on the wider towers
        if top == 596 and x % 6 < 3:
            top = 593
        img[top:, x] = c("night")
    for x0, x1, top in [(10, 26, 560), (96, 124, 570), (186, 206, 552)]:
        mid = (x0 + x1 - 1) / 2
        for x in range(x0 - 1, x1 + 1):
            roof = int(top - (x1 - x0) / 2 - 1 + abs(x - mid))
            img[roof:top, x] = c("night")
        # a lit window in each tower
        wx, wy = int(mid), top + 10
        img[wy:wy + 3, wx] = c("gold")
    img[ground + 8:, :] = c("ink")
    return img


def main(out_root):
    rng = np.random.default_rng(20240101)
    png.write(out_root / "tiles" / "sky_backdrop.png", sky(rng))


if __name__ == "__main__":
    main(pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else HERE.parents[1] / "assets")
