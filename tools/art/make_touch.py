#!/usr/bin/python3
"""Builds the phone build's touch controls into assets/ui/touch/: the two thumb sticks (a ring
with a knob, warm for the left heir, cool for the right), the arrow the stick shows for the last
stroke, the pause and restart buttons, each with a pressed picture, and the three-zone pad (left,
jump, right) a heir can be steered with instead of a stick. The game scales them up
to the screen, so they are drawn small, on whole pixels, in the palette."""
import math
import pathlib
import sys

import numpy as np

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from assetlib import palette, png  # noqa: E402

C = palette.rgba
STICK = 48   # px across
BUTTON = 22  # px across


def blank(w, h):
    return np.zeros((h, w, 4), np.uint8)


def disc(a, cx, cy, r, colour):
    h, w = a.shape[:2]
    for y in range(h):
        for x in range(w):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                a[y, x] = C(colour)


def ring(a, cx, cy, r_out, r_in, colour):
    h, w = a.shape[:2]
    for y in range(h):
        for x in range(w):
            d2 = (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2
            if r_in * r_in <= d2 <= r_out * r_out:
                a[y, x] = C(colour)


def outline(a, colour="ink"):
    """A 1 px outline around every opaque shape, outside it."""
    solid = a[:, :, 3] > 0
    grown = solid.copy()
    grown[1:, :] |= solid[:-1, :]
    grown[:-1, :] |= solid[1:, :]
    grown[:, 1:] |= solid[:, :-1]
    grown[:, :-1] |= solid[:, 1:]
    a[grown & ~solid] = C(colour)
    return a


def stick(rim, rim_light, rim_dark):
    """A hollow ring (the level shows through) with notches at the four strokes, and a knob."""
    a = blank(STICK, STICK)
    c = STICK / 2
    ring(a, c, c, c - 1, c - 6, rim_dark)
    ring(a, c, c, c - 1.5, c - 5, rim)
    # Lit from the top left, shaded to the bottom right.
    h, w = a.shape[:2]
    for y in range(h):
        for x in range(w):
            if a[y, x, 3] == 0:
                continue
            dx, dy = x + 0.5 - c, y + 0.5 - c
            d = math.hypot(dx, dy)
            if d > c - 3.5 and dx + dy < -c * 0.6:
                a[y, x] = C(rim_light)
    # Notches where the strokes go: up, left, right.
    for nx, ny in [(c, 3.5), (3.5, c), (STICK - 3.5, c)]:
        disc(a, nx, ny, 1.6, "white")
    disc(a, c, c, 7, rim_dark)
    disc(a, c, c, 5.5, rim)
    disc(a, c - 1.5, c - 1.5, 2.2, rim_light)
    return outline(a)


def stick_arrow():
    """Points up; the game turns it toward the stroke."""
    rows = [
        "....w....",
        "...www...",
        "..wwwww..",
        ".wwwwwww.",
        "wwwwwwwww",
        "...lwl...",
        "...lwl...",
        "...lll...",
    ]
    a = blank(11, 10)
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch == "w":
                a[y + 1, x + 1] = C("cream")
            elif ch == "l":
                a[y + 1, x + 1] = C("gold")
    return outline(a)


def plate(pressed):
    """A round stone plate; pressed, it sinks one pixel and darkens."""
    a = blank(BUTTON, BUTTON)
    c = BUTTON / 2
    top = "slate_dark" if pressed else "stone"
    body = "shadow" if pressed else "slate"
    disc(a, c, c, c - 1, "night")
    disc(a, c, c - (0 if pressed else 0.8), c - 2, body)
    ring(a, c, c - (0 if pressed else 0.8), c - 2, c - 3.2, top)
    for y in range(BUTTON):
        for x in range(BUTTON):
            if a[y, x, 3] and (x - c) + (y - c) > c * 0.9 and a[y, x][:3].tolist() != list(
                    palette.rgb("night")):
                a[y, x] = C("slate_dark" if not pressed else "night")
    return outline(a), (1 if pressed else 0)


def pause_button(pressed):
    a, sink = plate(pressed)
    glyph = "gold" if not pressed else "wood_light"
    for x0 in (7, 12):
        a[6 + sink:15 + sink, x0:x0 + 3] = C(glyph)
        a[6 + sink, x0:x0 + 3] = C("gold_light" if not pressed else "gold")
    return a


def reset_button(pressed):
    """A round arrow: the level starts again."""
    a, sink = plate(pressed)
    glyph = "gold" if not pressed else "wood_light"
    c = BUTTON / 2
    for y in range(BUTTON):
        for x in range(BUTTON):
            dx, dy = x + 0.5 - c, y + 0.5 - (c + sink)
            d = math.hypot(dx, dy)
            ang = math.degrees(math.atan2(dy, dx))
            # An open ring from the top round to the top right.
            if 3.2 <= d <= 5.6 and not (-80 < ang < -10):
                a[y, x] = C(glyph)
    # The arrow head at the ring's open end, pointing right.
    hx, hy = int(c) + 1, int(c - 5 + sink)
    for dy, span in [(-2, 1), (-1, 2), (0, 3), (1, 2), (2, 1)]:
        a[hy + dy, hx:hx + span] = C(glyph)
    return a


PAD_ZONE = 32  # px across, one zone; the game draws the lamps at y 25 of each side zone


def pad():
    """Three stone tiles side by side: an arrow left, an arrow up (jump) and an arrow right, each
    with a dark slot under the glyph where the game lights the zone's lamp."""
    a = blank(3 * PAD_ZONE, PAD_ZONE)
    arrow_left = [
        "....w......",
        "...ww......",
        "..wwwwwwww.",
        ".wwwwwwwww.",
        "..wwwwwwww.",
        "...ww......",
        "....w......",
    ]
    arrow_up = [
        "...w...",
        "..www..",
        ".wwwww.",
        "wwwwwww",
        "..www..",
        "..www..",
        "..www..",
        "..www..",
    ]
    for z in range(3):
        x0 = z * PAD_ZONE
        # The tile: a rim lit from the top left, a body, shade to the bottom right.
        a[1:PAD_ZONE - 1, x0 + 1:x0 + PAD_ZONE - 1] = C("slate_dark")
        a[2:PAD_ZONE - 2, x0 + 2:x0 + PAD_ZONE - 2] = C("slate")
        a[2, x0 + 2:x0 + PAD_ZONE - 2] = C("stone")
        a[2:PAD_ZONE - 2, x0 + 2] = C("stone")
        a[PAD_ZONE - 3, x0 + 3:x0 + PAD_ZONE - 2] = C("shadow")
        a[3:PAD_ZONE - 2, x0 + PAD_ZONE - 3] = C("shadow")
        if z == 1:
            rows, gx, gy = arrow_up, x0 + 12, 8
        else:
            rows = arrow_left if z == 0 else [r[::-1] for r in arrow_left]
            gx, gy = x0 + 10, 10
        for y, row in enumerate(rows):
            for x, ch in enumerate(row):
                if ch == "w":
                    a[gy + y, gx + x] = C("gold" if z == 1 else "cream")
        # The lamp's slot (the side zones' lamps light there).
        if z != 1:
            a[24:28, x0 + 9:x0 + 23] = C("night")
    return outline(a)


def main(out_root):
    out = out_root / "ui" / "touch"
    png.write(out / "stick_left.png", stick("orange_red", "orange", "crimson"))
    png.write(out / "stick_right.png", stick("teal", "ice", "blue"))
    png.write(out / "stick_arrow.png", stick_arrow())
    png.write(out / "pause_button.png", pause_button(False))
    png.write(out / "pause_button_pressed.png", pause_button(True))
    png.write(out / "reset_button.png", reset_button(False))
    png.write(out / "reset_button_pressed.png", reset_button(True))
    png.write(out / "pad.png", pad())


if __name__ == "__main__":
    main(pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2] / "assets")
