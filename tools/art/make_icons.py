#!/usr/bin/python3
"""Builds the desktop icon, assets/icons/hicolor/<n>x<n>/apps/staffbound.png, for n = 16, 32, 48,
64, 128 and 256 (the freedesktop icon theme layout, ready to copy into a package).

Two drawings: the 32 px one is the game's own two heirs with their staffs, facing each other on
a castle floor with a spark leaping between the gems; the 16 px one is drawn by hand in
tools/art/icons/icon16.sprite, because the heirs' faces and staffs blur into one another at that
size. Larger icons repeat these pixels by whole factors (48 = 16 x 3; 64, 128, 256 = 32 x 2, 4,
8), so every icon stays crisp pixel art in the palette."""
import pathlib
import sys

import numpy as np

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from assetlib import palette, png, sheet  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import make_cutscenes as scenes  # noqa: E402  (the heirs and the canvas the illustrations use)

C = palette.rgba
# size -> (drawing, whole factor)
SIZES = {16: (16, 1), 32: (32, 1), 48: (16, 3), 64: (32, 2), 128: (32, 4), 256: (32, 8)}


def tile(n):
    """The dark rounded plate behind the figures: an ink rim, a face a step above ink so the
    figures' own ink outlines still show, a lighter top-left edge and a darker bottom-right one."""
    c = scenes.Canvas(n, n, fill="shadow")
    a = c.a
    a[0, :] = a[-1, :] = a[:, 0] = a[:, -1] = C("ink")
    a[1, 1:-1] = a[1:-1, 1] = C("slate_dark")
    a[-2, 2:-1] = a[2:-1, -2] = C("night")
    r = 1 if n <= 16 else 2
    for y in range(r + 1):
        for x in range(r + 1):
            if x + y < r:
                for yy, xx in ((y, x), (y, n - 1 - x), (n - 1 - y, x), (n - 1 - y, n - 1 - x)):
                    a[yy, xx] = palette.CLEAR
            elif x + y == r:
                for yy, xx in ((y, x), (y, n - 1 - x), (n - 1 - y, x), (n - 1 - y, n - 1 - x)):
                    a[yy, xx] = C("ink")
    return c


def small():
    c = tile(16)
    s = sheet.parse((HERE / "icons" / "icon16.sprite").read_text(), where="tools/art/icons/icon16.sprite")
    c.blit(sheet.render_frame(s, s.frames["icon"]), 0, 0)
    return c.a


def large():
    c = tile(32)
    # a strip of castle floor for the heirs to stand on
    c.rect(2, 27, 28, 3, "slate_dark")
    c.rect(2, 27, 28, 1, "slate")
    for x in range(4, 30, 7):
        c.px(x, 28, "shadow")
    ground = 26
    # the gems lit, without the loose sparkles of the game's bright staff, which clutter so small
    staff = sheet.render_frame(scenes.STAFF, [(p, x, y) for p, x, y in scenes.STAFF.frames["ascend_0"]
                                              if not p.startswith("sparks")])
    for side, x in (("l", 10), ("r", 22)):
        # as the illustrations place them: the staff at the back hand, behind the body
        top = ground - 19
        c.blit(staff, x - 8 + (3 if side == "l" else 12) - 3, top - 4)
        c.blit(scenes.frame_of(scenes.CHARA, f"idle_{side}_0"), x - 8, top, flip=side == "l")
    # a crackling spark from gem to gem over the heirs' heads, flaring in the middle
    crackle = [1, 0, 0, 1, 2, 1, 0, 1, 1, 0, 1, 2, 2, 1, 0, 1]
    for k, x in enumerate(range(8, 24)):
        c.px(x, 3 + crackle[k], "gold" if k in (0, 15) else "gold_light")
    for dx, dy in ((0, 0), (-1, 0), (1, 0), (0, -1), (0, 1)):
        c.px(16 + dx, 4 + dy, "cream" if (dx, dy) == (0, 0) else "gold_light")
    return c.a


def scaled(img, k):
    return img.repeat(k, 0).repeat(k, 1)


def main(out_root):
    drawings = {16: small(), 32: large()}
    for n, (base, k) in SIZES.items():
        img = scaled(drawings[base], k)
        assert img.shape[:2] == (n, n)
        png.write(out_root / "icons" / "hicolor" / f"{n}x{n}" / "apps" / "staffbound.png", img)


if __name__ == "__main__":
    main(pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else HERE.parents[1] / "assets")
