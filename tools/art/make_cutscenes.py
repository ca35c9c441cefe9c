#!/usr/bin/python3
"""Builds the studio and title logos (assets/ui/logo_*.png) and the story illustrations
(assets/ui/cutscene/*.png with a sheet description beside each) from tools/art/cutscenes/.

Every illustration is a sheet of 288x144 frames: a framed scene that sits above the story text.
Its description holds one animation named like the illustration (played once, the last frame
held), a looping `<name>_hold` of its last frames for while the page waits, and `sounds`: which
of the cutscene's three sounds the animation starts, at which frame and second."""
import pathlib
import sys

import numpy as np

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from assetlib import palette, png, sheet  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
W, H = 288, 144
C = palette.rgba


def load(path):
    return sheet.parse(path.read_text(), where=str(path.relative_to(HERE.parents[1])))


FIG = load(HERE / "cutscenes" / "figures.sprite")
CHARA = load(HERE / "sprites" / "chara.sprite")
STAFF = load(HERE / "sprites" / "staff.sprite")
LETTERS = load(HERE / "cutscenes" / "letters.sprite")


def frame_of(s, name):
    return sheet.render_frame(s, s.frames[name])


class Canvas:
    def __init__(self, w=W, h=H, fill="ink"):
        self.a = np.zeros((h, w, 4), np.uint8)
        if fill:
            self.a[:] = C(fill)
        self.w, self.h = w, h

    def px(self, x, y, colour):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.a[y, x] = C(colour)

    def rect(self, x, y, w, h, colour):
        x0, y0, x1, y1 = max(x, 0), max(y, 0), min(x + w, self.w), min(y + h, self.h)
        if x1 > x0 and y1 > y0:
            self.a[y0:y1, x0:x1] = C(colour)

    def dither(self, x, y, w, h, colour, phase=0):
        """Every other pixel of a rectangle, a checkerboard: the one way to blend two colours."""
        for yy in range(max(y, 0), min(y + h, self.h)):
            for xx in range(max(x, 0), min(x + w, self.w)):
                if (xx + yy + phase) % 2 == 0:
                    self.a[yy, xx] = C(colour)

    def disc(self, cx, cy, r, colour):
        for yy in range(cy - r, cy + r + 1):
            for xx in range(cx - r, cx + r + 1):
                if (xx - cx) ** 2 + (yy - cy) ** 2 <= r * r + r:
                    self.px(xx, yy, colour)

    def ring(self, cx, cy, r, colour, step=1, phase=0):
        n = max(8, int(6.3 * r))
        for k in range(0, n, step):
            t = 2 * np.pi * (k + phase) / n
            self.px(int(round(cx + r * np.cos(t))), int(round(cy + r * np.sin(t))), colour)

    def blit(self, img, x, y, flip=False):
        if flip:
            img = img[:, ::-1]
        h, w = img.shape[:2]
        for yy in range(h):
            ty = y + yy
            if not 0 <= ty < self.h:
                continue
            for xx in range(w):
                tx = x + xx
                if 0 <= tx < self.w and img[yy, xx, 3] > 0:
                    self.a[ty, tx] = img[yy, xx]

    def figure(self, name, x, ground, flip=False):
        """A grown-up standing with its feet's centre at (x, ground)."""
        img = frame_of(FIG, name)
        ox, oy = FIG.origin
        self.blit(img, x - ox, ground - oy, flip)

    def heir(self, side, x, ground, pose="idle", staff="idle_0", facing=None):
        """An heir from the game's own sheet, feet at (x, ground). The left heir faces right, the
        right heir left, unless `facing` says otherwise; the staff stands behind the body."""
        face_right = (side == "l") if facing is None else facing == "right"
        frame = f"{pose}_{side}_0" if pose != "win" else f"win_{side}_0"
        img = frame_of(CHARA, frame)
        st = frame_of(STAFF, staff)
        # The staff's pivot sits at the back hand: 4 px behind the body's middle, 3 px above the origin.
        sx = 12 if not face_right else 3
        top = ground - 19
        self.blit(st, x - 8 + sx - 3, top + 10 - 14, flip=False)
        self.blit(img, x - 8, top, flip=face_right)


def frame_border(c):
    """The plate each illustration sits in: an ink edge, a gold line, a dark inner line."""
    a = c.a
    a[0, :] = a[-1, :] = a[:, 0] = a[:, -1] = C("ink")
    a[1, 1:-1] = a[-2, 1:-1] = C("gold")
    a[1:-1, 1] = a[1:-1, -2] = C("gold")
    a[2, 2:-2] = a[-3, 2:-2] = C("bark")
    a[2:-2, 2] = a[2:-2, -3] = C("bark")
    for x, y in [(1, 1), (W - 2, 1), (1, H - 2), (W - 2, H - 2)]:
        a[y, x] = C("gold_light")
    for x, y in [(0, 0), (W - 1, 0), (0, H - 1), (W - 1, H - 1)]:
        a[y, x] = palette.CLEAR


# ---- backgrounds ---------------------------------------------------------------------------

def rng(seed):
    return np.random.default_rng(seed)


def night_sky(c, horizon, seed=1, twinkle=0, tint=None):
    c.rect(0, 0, c.w, horizon, "ink")
    c.rect(0, horizon * 2 // 5, c.w, horizon, "night")
    c.dither(0, horizon * 2 // 5 - 4, c.w, 4, "night")
    c.rect(0, horizon * 4 // 5, c.w, horizon, tint or "shadow")
    c.dither(0, horizon * 4 // 5 - 4, c.w, 4, tint or "shadow")
    r = rng(seed)
    for k in range(int(c.w * horizon / 220)):
        x, y = int(r.integers(0, c.w)), int(r.integers(0, horizon * 4 // 5))
        colour = ["stone", "stone_light", "white", "gold_light"][int(r.integers(0, 4))]
        if (k + twinkle) % 7 == 0:
            colour = "slate"
        c.px(x, y, colour)
        if k % 23 == twinkle % 23:
            for dx, dy in [(-1, 0), (1, 0), (0, -1), (0, 1)]:
                c.px(x + dx, y + dy, "stone")


def moon(c, x, y, r=9):
    c.disc(x, y, r, "gold_light")
    c.disc(x + 2, y - 1, r - 1, "cream")
    for dx, dy, rr in [(-3, 2, 1), (2, 3, 2), (-1, -4, 1)]:
        c.disc(x + dx, y + dy, rr, "gold_light")


def hills(c, base, colour, amp, period, phase, seed=0):
    for x in range(c.w):
        top = int(base - amp * (0.6 + 0.4 * np.sin((x + phase) / period)) - amp * 0.3 * np.sin((x * 2.3 + seed) / period))
        c.rect(x, top, 1, c.h - top, colour)


def tower(c, x, base, w, h, wall="slate_dark", light="slate", shade="shadow", roof="wine", window="gold"):
    top = base - h
    c.rect(x, top, w, h, wall)
    c.rect(x, top, 1, h, light)
    c.rect(x + w - 1, top, 1, h, shade)
    # stone courses
    for y in range(top + 5, base, 6):
        c.rect(x + 1, y, w - 2, 1, shade)
    if roof:
        for k in range((w + 3) // 2 + 1):
            c.rect(x - 1 + k, top - 1 - int(k * 1.6), w + 2 - 2 * k, 1, roof)
            c.rect(x - 1 + k, top - 2 - int(k * 1.6), w + 2 - 2 * k, 1, roof)
        c.rect(x - 1, top - 1, w + 2, 1, "wine_dark")
    else:
        for k in range(0, w, 3):
            c.rect(x + k, top - 2, 2, 2, wall)
            c.px(x + k, top - 2, light)
    if window and h > 14:
        wx = x + w // 2 - 1
        for wy in range(top + 4, base - 6, 12):
            c.rect(wx, wy, 2, 3, window)


def castle(c, cx, base, window="gold", roof="wine", scale=1.0, part=None, dx=(0, 0), dy=(0, 0)):
    """The realm's castle, centred at cx. `part` 'l' or 'r' draws one half only, moved by dx/dy."""
    s = scale
    pieces = [  # (offset of the left edge from the centre, width, height, roof)
        (-46, 12, 44, True), (-34, 22, 28, False), (-14, 28, 56, True), (14, 22, 28, False), (34, 12, 44, True),
        (-7, 14, 70, True)]
    for off, w, h, has_roof in pieces:
        x = cx + int(off * s)
        ww, hh = max(3, int(w * s)), int(h * s)
        half = "l" if x + ww / 2 <= cx else "r"
        if part and half != part:
            continue
        shift = dx[0 if half == "l" else 1]
        drop = dy[0 if half == "l" else 1]
        tower(c, x + shift, base + drop, ww, hh, roof=roof if has_roof else None, window=window)
    # the gate on the middle tower
    if not part:
        c.rect(cx - 3, base - int(10 * s), 6, int(10 * s), "bark_dark")
        c.rect(cx - 2, base - int(11 * s), 4, 1, "bark_dark")


def throne_room(c, floor):
    """The throne room seen close, on a half-size canvas: stone wall, window, pillars, banners."""
    w = c.w
    c.rect(0, 0, w, floor, "shadow")
    for y in range(0, floor, 6):
        c.rect(0, y, w, 1, "night")
        shift = 0 if (y // 6) % 2 == 0 else 6
        for x in range(shift, w, 12):
            c.rect(x, y, 1, 6, "night")
    # a tall window at the back with the night in it
    wx, ww, wy, wh = w // 2 - 8, 16, 8, 30
    c.rect(wx - 1, wy - 1, ww + 2, wh + 2, "slate_dark")
    c.rect(wx, wy, ww, wh, "navy")
    c.dither(wx, wy + wh - 10, ww, 10, "blue")
    c.rect(wx + ww // 2, wy, 1, wh, "slate_dark")
    c.rect(wx, wy + 14, ww, 1, "slate_dark")
    c.px(wx + 3, wy + 4, "white")
    c.px(wx + 12, wy + 9, "stone_light")
    c.px(wx + 5, wy + 20, "stone_light")
    # pillars
    for px in (4, w - 12):
        c.rect(px, 0, 8, floor, "slate")
        c.rect(px, 0, 1, floor, "stone")
        c.rect(px + 7, 0, 1, floor, "slate_dark")
        c.rect(px - 1, floor - 4, 10, 4, "slate_dark")
        c.rect(px - 1, floor - 4, 10, 1, "stone")
    # the two banners, red and blue like the heirs
    for bx, col, light in ((22, "crimson", "red"), (w - 32, "blue", "teal")):
        c.rect(bx - 1, 4, 12, 1, "gold")
        c.rect(bx, 5, 10, 24, col)
        c.rect(bx, 5, 1, 24, light)
        for k in range(5):
            c.rect(bx + k, 29 + k // 2, 10 - 2 * k, 1, col)
        c.rect(bx + 4, 12, 2, 2, "gold")
    # floor flags and the royal carpet
    c.rect(0, floor, w, c.h - floor, "slate_dark")
    c.rect(0, floor, w, 1, "slate")
    for x in range(0, w, 12):
        c.rect(x, floor + 1, 1, c.h - floor, "shadow")
    c.rect(0, floor + 6, w, 1, "shadow")
    c.rect(w // 2 - 16, floor, 32, c.h - floor, "crimson")
    c.rect(w // 2 - 16, floor, 32, 1, "red")
    c.rect(w // 2 - 15, floor + 2, 1, c.h - floor, "gold")
    c.rect(w // 2 + 14, floor + 2, 1, c.h - floor, "gold")


def throne(c, x, floor):
    c.rect(x - 6, floor - 22, 12, 22, "gold")
    c.rect(x - 5, floor - 21, 10, 13, "crimson")
    c.rect(x - 6, floor - 8, 12, 3, "wood_light")
    c.rect(x - 8, floor - 12, 2, 12, "wood")
    c.rect(x + 6, floor - 12, 2, 12, "wood")
    for k in (-6, -1, 4):
        c.rect(x + k, floor - 24, 2, 2, "gold")
    c.px(x, floor - 17, "gold_light")


def doubled(c):
    """A half-size close-up drawn at twice the size, whole world pixels of 2x2."""
    big = Canvas(fill=None)
    big.a = c.a.repeat(2, 0).repeat(2, 1)
    return big


def spell_path(x0, y0, x1, y1, lift, n):
    """Points along a rising arc from (x0, y0) to (x1, y1)."""
    pts = []
    for k in range(n):
        t = k / max(1, n - 1)
        x = (1 - t) * x0 + t * x1
        y = (1 - t) * y0 + t * y1 - lift * 4 * t * (1 - t)
        pts.append((int(round(x)), int(round(y))))
    return pts


def spell_trail(c, pts, upto, phase=0):
    """The witch's spell as a crackling ribbon of reds up to point `upto`, its head the brightest."""
    for k, (x, y) in enumerate(pts[:upto]):
        wob = int(round(1.5 * np.sin(k * 0.9 + phase)))
        age = upto - k
        colour = "orange" if age < 3 else "orange_red" if age < 8 else "red" if age < 20 else "crimson"
        c.px(x, y + wob, colour)
        if age < 14:
            c.px(x, y + wob + 1, "crimson")
        if k % 5 == phase % 5:
            c.px(x + 1, y - wob - 2, "red")
    if upto:
        x, y = pts[upto - 1]
        c.disc(x, y, 2, "orange_red")
        c.px(x, y, "cream")


def curse_swirl(c, cx, cy, r, phase, strong=True):
    for k, rr in enumerate((r, r - 4, r - 8)):
        if rr > 1:
            c.ring(cx, cy, rr, ["crimson", "red", "orange_red"][k] if strong else "wine", step=2, phase=phase + k)


# ---- the illustrations ---------------------------------------------------------------------

def witch(t):
    c = Canvas()
    night_sky(c, 104, seed=3, twinkle=t)
    moon(c, 40, 26)
    hills(c, 118, "forest_night", 16, 30, 0)
    cursed = t >= 7
    castle(c, 206, 104, window="red" if cursed else "gold", scale=0.8)
    hills(c, 128, "forest_dark", 10, 22, 50, seed=5)
    # the witch's rock in the foreground
    for x in range(16, 112):
        top = 116 + int((x - 64) ** 2 / 90)
        c.rect(x, top, 1, H - top, "bark_dark")
        c.px(x, top, "bark" if x < 64 else "bark_dark")
        if x % 9 == 0:
            c.rect(x, top + 4, 3, 1, "bark")
    pose = "witch_stand" if t < 2 else "witch_cast"
    c.figure(pose, 64, 118, flip=True)  # faces right, toward the castle
    hand = (64 + 13, 118 - 24)
    pts = spell_path(hand[0], hand[1], 206, 40, 38, 60)
    if 3 <= t:
        spell_trail(c, pts, min(len(pts), (t - 2) * 15), phase=t)
    if cursed:
        curse_swirl(c, 206, 44, 12 + (t - 7) * 2, t * 3)
        # the curse drips down over the roofs
        r = rng(70 + t)
        for _ in range(26):
            x, y = 206 + int(r.integers(-40, 40)), int(r.integers(48, 100))
            c.px(x, y, "crimson")
            c.px(x, y - 1, "wine")
    frame_border(c)
    return c.a


def battlement(c, top):
    c.rect(0, top, c.w, c.h - top, "slate_dark")
    c.rect(0, top, c.w, 1, "stone")
    for x in range(0, c.w, 12):
        c.rect(x, top - 6, 8, 6, "slate_dark")
        c.rect(x, top - 6, 8, 1, "stone")
        c.rect(x, top - 6, 1, 6, "slate")
    for y in range(top + 4, c.h, 5):
        c.rect(0, y, c.w, 1, "shadow")


def queen(t):
    c = Canvas(W // 2, H // 2)
    night_sky(c, 60, seed=8, twinkle=t, tint="wine_dark")
    hills(c, 58, "forest_night", 6, 20, 10)
    top = 60
    battlement(c, top)
    # the curse pours in from the upper right and is pushed back by the queen's light
    reach = [0, 6, 10, 12, 7, 5][min(t, 5)]
    for k in range(6):
        y = 6 + k * 8
        x_end = c.w - 40 - reach * 2 + int(4 * np.sin(k * 1.7))
        for x in range(x_end, c.w):
            yy = y + int(2 * np.sin(x / 5 + k + t))
            if (x + k * 3 + t) % 3 == 0:
                c.px(x, yy, "crimson")
            if (x + k + t) % 7 == 0:
                c.px(x, yy + 1, "red")
    qx = 52
    c.figure("queen_stand" if t < 1 else "queen_raise", qx, top)
    if t >= 2:
        hand = (qx + 11, top - 23)
        for k, r in enumerate(range(5, 5 + (t - 1) * 8, 8)):
            c.ring(hand[0], hand[1], r, "gold_light" if k == t - 2 else "gold", step=2 if r < 14 else 3, phase=t)
        c.disc(hand[0], hand[1], 1, "cream")
    c = doubled(c)
    frame_border(c)
    return c.a


def heirs(t):
    c = Canvas(W // 2, H // 2)
    floor = 60
    throne_room(c, floor)
    throne(c, c.w // 2, floor)
    c.figure("queen_stand", 34, floor + 2)
    bright = t >= 2
    gem = ("ascend_0" if t % 2 == 0 else "ascend_1") if bright else "idle_0"
    lx, rx = c.w // 2 - 12, c.w // 2 + 12
    c.heir("l", lx, floor + 9, staff=gem)
    c.heir("r", rx, floor + 9, staff=gem)
    if t >= 3:
        # a spark leaps between the two gems
        y0 = floor + 9 - 22
        ax, bx = lx - 4, rx + 4
        for k, (x, y) in enumerate(spell_path(ax, y0, bx, y0, 8, 30)):
            c.px(x, y, "cream" if (k + t) % 3 == 0 else "gold_light")
        mid = ((ax + bx) // 2, y0 - 7)
        c.px(mid[0], mid[1], "cream")
        for d in ((1, 2) if t % 2 else (1, 2, 3)):
            for dx, dy in [(-d, 0), (d, 0), (0, -d), (0, d)]:
                c.px(mid[0] + dx, mid[1] + dy, "gold_light" if d < 3 else "gold")
    c = doubled(c)
    frame_border(c)
    return c.a


def sparkles(c, x, y, w, h, seed, colours=("crimson", "red", "orange_red"), n=10):
    r = rng(seed)
    for _ in range(n):
        c.px(x + int(r.integers(0, w)), y + int(r.integers(0, h)), colours[int(r.integers(0, len(colours)))])


def queen_wizard(t):
    c = Canvas(W // 2, H // 2)
    floor = 60
    throne_room(c, floor)
    throne(c, c.w // 2, floor)
    qx = 54
    c.heir("l", 14, floor + 9)
    c.heir("r", 30, floor + 9, facing="right")
    wx = 154 - t * 14 if t < 3 else 114
    revealed = t in (4, 6) or t >= 8
    c.figure("queen_guard" if t >= 9 else "queen_stand", qx, floor + 2)
    if not revealed:
        c.figure("wizard_stand", wx, floor + 2)
    else:
        c.figure("witch_point" if t >= 9 else "witch_stand", wx, floor + 2)
    if 4 <= t <= 8:
        sparkles(c, wx - 12, floor - 40, 24, 40, 40 + t, n=14)
    if t >= 9:
        # the spell gathers at her finger, reaching for the staffs
        c.px(wx - 15 - (t % 2), floor - 13, "orange_red")
        c.px(wx - 16, floor - 12 - (t % 2), "red")
    c = doubled(c)
    frame_border(c)
    return c.a


def queen_slash(t):
    c = Canvas(W // 2, H // 2)
    floor = 60
    throne_room(c, floor)
    throne(c, c.w // 2, floor)
    qx, wx = 54, 114
    c.heir("l", 14, floor + 9)
    c.heir("r", 30, floor + 9, facing="right")
    hand_w = (wx - 13, floor + 2 - 24)
    if t < 1:
        c.figure("queen_guard", qx, floor + 2)
    elif t < 4:
        c.figure("queen_sword_up", qx, floor + 2)
    else:
        c.figure("queen_slash", qx, floor + 2)
    c.figure("witch_cast" if t < 4 else "witch_stand", wx, floor + 2)
    pts = spell_path(hand_w[0], hand_w[1], qx + 16, floor - 22, 5, 20)
    if 1 <= t < 4:
        spell_trail(c, pts, min(len(pts), t * 7), phase=t)
    if t == 4:
        # the blade's stroke, white and brief
        for k in range(14):
            for dy in (0, 1):
                c.px(qx + 8 + k, floor - 36 + k * 2 + dy, "white")
            c.px(qx + 9 + k, floor - 36 + k * 2, "cream")
    if t >= 4:
        # the spell flies apart in two halves, up and away to both sides
        k = t - 4
        for side in (-1, 1):
            x, y = qx + 18 + side * (4 + k * 10), floor - 24 - k * 8
            if y > 3:
                c.disc(x, y, 1, "red")
                c.px(x, y, "orange")
                for j in range(1, 4):
                    c.px(x - side * j, y + j, "crimson")
    if t >= 7:
        # and falls back as shards over the whole castle
        r = rng(7)
        for _ in range(34):
            x, y0 = int(r.integers(2, c.w - 2)), int(r.integers(0, c.h))
            y = (y0 + (t - 7) * 5) % (floor - 2) + 2
            c.px(x, y, "red")
            c.px(x, y - 1, "crimson")
    c = doubled(c)
    frame_border(c)
    return c.a


def halves(t):
    c = Canvas()
    night_sky(c, 120, seed=12, twinkle=t)
    moon(c, 248, 22, 8)
    hills(c, 142, "forest_night", 8, 30, 40)
    split = max(0, t - 3)
    sx = [0, 4, 9, 14, 18, 20][min(split, 5)]
    sy = [0, 1, 3, 5, 6, 6][min(split, 5)]
    base, mid = 108, W // 2
    # the castle on its rock, drawn whole on a layer and then torn down the middle
    layer = Canvas(fill=None)
    win_l = "orange_red" if t >= 6 else "gold"
    win_r = "teal" if t >= 6 else "gold"
    castle(layer, mid, base, window="gold", scale=1.2)
    for x in range(mid - 78, mid + 78):
        d = abs(x - mid)
        bottom = base + 26 - int(d * d / 260)
        layer.rect(x, base, 1, bottom - base, "bark_dark")
        layer.px(x, base, "bark")
        if (x * 7) % 13 == 0:
            layer.rect(x, base + 5 + (x % 4), 2, 1, "bark")
    if t >= 6:
        # each heir wakes alone in a lit window, red in one half and blue in the other
        for wx, colour, core in ((mid - 36, win_l, "orange"), (mid + 34, win_r, "ice")):
            layer.rect(wx, 72, 4, 6, colour)
            layer.px(wx + 1 + (t % 2), 74, core)
    if 1 <= t <= 3:
        for y in range(30, base + 20):
            layer.px(mid + (1 if (y // 3) % 2 else 0), y, "red" if t < 3 else "orange")
    left, right = layer.a[:, :mid], layer.a[:, mid:]
    if sx:
        # the chasm between the halves, the broken spell glowing at its floor
        c.rect(mid - sx, base + sy - 2, 2 * sx, H, "wine_dark")
        for y in range(base + sy, H, 4):
            c.px(mid + int((sx - 1) * np.sin(y / 4.0 + t)), y, "crimson")
    c.blit(left, -sx, sy)
    c.blit(right, mid + sx, sy)
    frame_border(c)
    return c.a


TINY_QUEEN = ["..G.G..", "..GGG..", "..fff..", ".RBBBR.", ".RBTBR.", "RBBTBBR", "RBBBBBR", "GGGGGGG"]
TINY_COLOURS = {"G": "gold", "f": "gold_light", "R": "crimson", "B": "blue", "T": "teal"}


def end_queen(t):
    c = Canvas()
    night_sky(c, 136, seed=21, twinkle=t)
    moon(c, 236, 30, 7)
    # castle towers far off on both sides
    for x, h in ((22, 40), (40, 26), (236, 34), (256, 48)):
        tower(c, x, 126, 10, h, wall="shadow", light="slate_dark", shade="night", roof="wine_dark", window="wood")
    # the great tower, from the castle walls up into the sky, narrowing as it rises
    mid, top = W // 2, 30
    for y in range(top, 126):
        half = 11 + (y - top) // 12
        c.rect(mid - half, y, 2 * half, 1, "slate_dark")
        c.px(mid - half, y, "slate")
        c.px(mid + half - 1, y, "shadow")
        if (y - top) % 6 == 5:
            c.rect(mid - half + 1, y, 2 * half - 2, 1, "shadow")
    for y in range(top + 8, 118, 14):
        c.rect(mid - 1, y, 2, 3, "gold")
    for k, y in enumerate((60, 92)):
        half = 14 + (y - top) // 12
        c.rect(mid - half, y, 2 * half, 2, "slate")
        c.rect(mid - half, y, 2 * half, 1, "stone")
    # wisps of cloud across the tower, to tell its height
    for y, x0, w in ((52, 70, 70), (80, 150, 80), (104, 60, 60)):
        c.dither(x0 + (t % 2), y, w, 2, "slate_dark")
        c.dither(x0 + 6, y + 2, w - 12, 1, "slate_dark", phase=1)
    # the top: a crenellated platform where the queen waits with her light
    c.rect(mid - 14, top - 2, 28, 3, "slate")
    c.rect(mid - 14, top - 2, 28, 1, "stone")
    for x in range(mid - 14, mid + 14, 6):
        c.rect(x, top - 5, 3, 3, "slate")
    glow = [0, 1, 2, 3, 3, 3][min(t, 5)]
    for r in range(glow * 5, 0, -5):
        c.ring(mid, top - 9, r + 3, "gold" if r > 5 else "gold_light", step=2, phase=t)
    for y, row in enumerate(TINY_QUEEN):
        for x, ch in enumerate(row):
            if ch != ".":
                c.px(mid - 3 + x, top - 10 + y, TINY_COLOURS[ch])
    if glow:
        c.px(mid + 4, top - 9, "cream")
    # the castle walls at the foot, and the two heirs looking up
    c.rect(0, 126, W, 18, "slate_dark")
    c.rect(0, 126, W, 1, "stone")
    for x in range(0, W, 14):
        c.rect(x, 121, 8, 5, "slate_dark")
        c.rect(x, 121, 8, 1, "stone")
    for y in range(131, H, 5):
        c.rect(0, y, W, 1, "shadow")
    c.heir("l", mid - 34, 126 + 6, pose="win" if t >= 3 else "idle")
    c.heir("r", mid + 34, 126 + 6, pose="win" if t >= 3 else "idle")
    frame_border(c)
    return c.a


# name: (drawer, frame count, fps, frames of the looping hold, sounds started by the animation)
ILLUSTRATIONS = {
    "witch": (witch, 10, 5, [8, 9], {"play_rise": 3}),
    "queen": (queen, 6, 5, [4, 5], {}),
    "heirs": (heirs, 6, 5, [4, 5], {}),
    "queen_wizard": (queen_wizard, 11, 5, [9, 10], {}),
    "queen_slash": (queen_slash, 10, 6, [8, 9], {"play_slash": 4}),
    "halves": (halves, 10, 5, [8, 9], {"play_lower": 4}),
    "end_queen": (end_queen, 6, 5, [4, 5], {"play_rise": 1}),
}
COLUMNS = 4
HOLD_FPS = 3  # the slow flicker of a page's last picture while the text waits


def build_illustration(name):
    draw, count, fps, hold, sounds = ILLUSTRATIONS[name]
    frames = [draw(t) for t in range(count)]
    rows = (count + COLUMNS - 1) // COLUMNS
    out = np.zeros((rows * H, COLUMNS * W, 4), np.uint8)
    for k, f in enumerate(frames):
        out[(k // COLUMNS) * H:(k // COLUMNS + 1) * H, (k % COLUMNS) * W:(k % COLUMNS + 1) * W] = f
    desc = {
        "image": f"{name}.png", "frame_width": W, "frame_height": H, "frame_size": [W, H],
        "frame_count": count, "columns": COLUMNS, "origin": [0, 0],
        "animations": {
            name: {"frames": list(range(count)), "fps": fps, "speed": fps, "loop": False},
            f"{name}_hold": {"frames": hold, "fps": HOLD_FPS, "speed": HOLD_FPS, "loop": True},
        },
        "sounds": {s: {"frame": f, "time": round(f / fps, 3)} for s, f in sounds.items()},
    }
    return out, desc


# ---- logos ---------------------------------------------------------------------------------

def word(text, big=False, colours=("cream", "gold_light", "gold")):
    """A word in the logo letters: 5x7, or drawn at twice the size with three bands of light."""
    glyphs = [frame_of(LETTERS, ch) if ch != " " else None for ch in text]
    step = 6
    w = len(text) * step - 1
    a = np.zeros((7, w, 4), np.uint8)
    for k, g in enumerate(glyphs):
        if g is not None:
            a[:, k * step:k * step + 5] = g[:, :5]
    mask = a[:, :, 3] > 0
    if big:
        mask = mask.repeat(2, 0).repeat(2, 1)
    h = mask.shape[0]
    out = np.zeros((h, mask.shape[1], 4), np.uint8)
    for y in range(h):
        band = colours[0] if y < h * 3 // 7 else colours[1] if y < h * 6 // 7 else colours[2]
        out[y][mask[y]] = C(band)
    return out


def outlined(img, colour="ink"):
    h, w = img.shape[:2]
    out = np.zeros((h + 2, w + 2, 4), np.uint8)
    body = np.zeros((h + 2, w + 2), bool)
    body[1:-1, 1:-1] = img[:, :, 3] > 0
    near = np.zeros_like(body)
    near[1:, :] |= body[:-1, :]
    near[:-1, :] |= body[1:, :]
    near[:, 1:] |= body[:, :-1]
    near[:, :-1] |= body[:, 1:]
    out[near & ~body] = C(colour)
    out[1:-1, 1:-1][img[:, :, 3] > 0] = img[img[:, :, 3] > 0]
    return out


def logo_studio():
    """Twinwick Games: one candle with two wicks, one flame warm and one cool, over the name."""
    c = Canvas(96, 64, fill=None)
    cx = 48
    # candle
    c.rect(cx - 6, 22, 12, 18, "cream")
    c.rect(cx - 6, 22, 2, 18, "white")
    c.rect(cx + 4, 22, 2, 18, "gold_light")
    c.rect(cx - 6, 22, 12, 1, "gold_light")
    c.px(cx - 2, 23, "gold_light")
    c.rect(cx - 3, 23, 1, 4, "gold_light")
    # holder
    c.rect(cx - 11, 40, 22, 3, "gold")
    c.rect(cx - 11, 40, 22, 1, "gold_light")
    c.rect(cx - 8, 43, 16, 2, "wood_light")
    c.rect(cx + 11, 38, 3, 5, "gold")
    c.rect(cx + 12, 39, 1, 3, palette.CLEAR and "ink")
    # wicks and flames: left warm, right cool, like the two heirs
    for fx, outer, mid, core in ((cx - 3, "red", "orange_red", "orange"), (cx + 3, "blue", "teal", "ice")):
        c.rect(fx, 19, 1, 3, "bark")
        flame = ["..o..", ".oMo.", ".oMo.", "oMCMo", "oMCMo", "oMCMo", ".oCo.", "..o.."]
        for y, row in enumerate(flame):
            for x, ch in enumerate(row):
                if ch != ".":
                    c.px(fx - 2 + x, 10 + y, {"o": outer, "M": mid, "C": core}[ch])
    img = outlined(c.a)
    out = Canvas(98, 70, fill=None)
    out.blit(img, 0, 0)
    name = outlined(word("TWINWICK"))
    out.blit(name, (98 - name.shape[1]) // 2, 50)
    games = outlined(word("GAMES", colours=("stone_light", "stone_light", "stone")))
    out.blit(games, (98 - games.shape[1]) // 2, 60)
    return trim(out.a)


def logo_title():
    """STAFFBOUND in large lit letters, with the two heirs' staffs crossed behind it."""
    letters = outlined(word("STAFFBOUND", big=True))
    lw, lh = letters.shape[1], letters.shape[0]
    c = Canvas(lw + 8, lh + 30, fill=None)
    mid = c.w // 2
    st = frame_of(STAFF, "ascend_0")
    # two staffs leaning outwards from the middle, their gems high over the word
    for side, flip in ((-1, False), (1, True)):
        for k in range(24):
            x = mid + side * (4 + k // 2)
            c.px(x, 28 - k + 8, "wood")
            c.px(x + side, 28 - k + 8, "wood_dark")
        gx, gy = mid + side * 16, 10
        c.blit(st[0:6], gx - 3, gy - 4, flip)
    c.blit(letters, 4, 26)
    # the gems in the heirs' colours
    c.disc(mid - 16, 9, 2, "orange_red")
    c.px(mid - 16, 8, "orange")
    c.disc(mid + 16, 9, 2, "teal")
    c.px(mid + 16, 8, "ice")
    return trim(outlined(trim(c.a)))


def trim(a):
    ys, xs = np.nonzero(a[:, :, 3])
    return a[ys.min():ys.max() + 1, xs.min():xs.max() + 1]


def main(out_root):
    ui = out_root / "ui"
    for name in ILLUSTRATIONS:
        img, desc = build_illustration(name)
        png.write(ui / "cutscene" / f"{name}.png", img)
        (ui / "cutscene" / f"{name}.json").write_text(sheet.dumps(desc))
    png.write(ui / "logo_studio.png", logo_studio())
    png.write(ui / "logo_title.png", logo_title())


if __name__ == "__main__":
    main(pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else HERE.parents[1] / "assets")
