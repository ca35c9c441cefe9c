#!/usr/bin/python3
"""Builds the level's display (digits, counter panels and icons, time bar, clock) into assets/ui/
and the level counter screen's pictures into assets/counter_screen/."""
import pathlib
import sys

import numpy as np

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from assetlib import palette, png, sheet  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
C = palette.rgba

# Layout of the counters, in pixels: icon, 2 px gap, digits 5 px wide with 1 px between them.
PANEL_PAD = 3
DIGIT_STEP = 6
ICON = 7
BAR_WIDTH, BAR_HEIGHT = 128, 4


def blank(w, h):
    return np.zeros((h, w, 4), np.uint8)


def panel(w, h, fill="night", border="slate_dark", light="slate"):
    """A plate with a 1 px border, a lit top edge and clipped corners."""
    a = blank(w, h)
    a[:, :] = C(border)
    a[1:h - 1, 1:w - 1] = C(fill)
    a[0, 1:w - 1] = C(light)
    for y, x in [(0, 0), (0, w - 1), (h - 1, 0), (h - 1, w - 1)]:
        a[y, x] = palette.CLEAR
    return a


def counter_panel(digits):
    w = PANEL_PAD + ICON + 2 + digits * DIGIT_STEP - 1 + PANEL_PAD
    return panel(w, 7 + 2 * PANEL_PAD)


def timer_bar():
    """The bar's fill: near white, so the game's tint decides its colour; a lit top, a darker base."""
    a = blank(8, BAR_HEIGHT)
    a[0] = C("cream")
    a[1:BAR_HEIGHT - 1] = C("white")
    a[BAR_HEIGHT - 1] = C("stone_light")
    return a


def timer_bar_extra():
    """The extra-time bar: the same fill with a faint diagonal hatch, so the extra part reads as
    different from the level's own time under the same kind of tint."""
    a = timer_bar()
    for y in range(BAR_HEIGHT):
        for x in range(8):
            if (x + y) % 4 == 0:
                a[y, x] = C("stone_light")
    return a


def timer_bar_shadow():
    a = blank(8, BAR_HEIGHT)
    a[:] = C("ink")
    return a


def timer_bar_frame():
    """The sunken track behind both bars: the full bar fits at (3, 3)."""
    w, h = BAR_WIDTH + 6, BAR_HEIGHT + 6
    a = panel(w, h, fill="ink", border="slate_dark", light="slate")
    a[2:h - 2, 2:w - 2] = C("night")
    a[3:3 + BAR_HEIGHT, 3:3 + BAR_WIDTH] = C("ink")
    return a


def counter_digits(numbers):
    """The 5x7 digits at twice the size, lit from above, in 12x16 frames with an outline."""
    lines = ["sheet counter_digits frame 12x16 origin 0,0 outline ink", "columns 10", "palette",
             "  c cream", "  g gold_light", "  G gold", "end"]
    for d in range(10):
        rows = numbers.parts[f"d{d}"]
        lines.append(f"part big{d}")
        for y, row in enumerate(rows):
            ch = "c" if y < 3 else "g" if y < 6 else "G"
            big = "".join(ch * 2 if p != "." else ".." for p in row)
            lines += [big, big]
        lines.append("end")
        lines.append(f"frame {d} = big{d}@1,1")
    lines.append("anim digits fps 1 once = " + " ".join(str(d) for d in range(10)))
    return sheet.parse("\n".join(lines), where="counter digits")


def chain_link_column(h, x0, a, offset=0):
    """A hanging chain of 3x4 links, alternately face-on and edge-on."""
    for y in range(-offset, h, 4):
        face = ((y + offset) // 4) % 2 == 0
        for dy in range(4):
            yy = y + dy
            if not 0 <= yy < h:
                continue
            if face:
                if dy in (0, 3):
                    a[yy, x0 + 1] = C("stone")
                else:
                    a[yy, x0] = C("stone")
                    a[yy, x0 + 2] = C("slate")
            else:
                a[yy, x0 + 1] = C("stone_light") if dy == 1 else C("slate")


def counter_plate():
    """The plate behind the three large digits, hung on two chains from the top of the screen."""
    w, h = 3 * 12 + 2 * 2 + 16, 16 + 16
    chains = 24
    a = blank(w, h + chains)
    chain_link_column(chains + 2, 6, a)
    chain_link_column(chains + 2, w - 9, a)
    p = panel(w, h, fill="night", border="slate", light="stone")
    p[2:h - 2, 2:w - 2] = C("shadow")
    p[3:h - 3, 3:w - 3] = C("night")
    # rivets
    for x in (5, w - 6):
        for y in (5, h - 6):
            p[y, x] = C("stone_light")
    a[chains:] = np.where(p[:, :, 3:4] > 0, p, a[chains:])
    return a


def counter_backdrop():
    """What fills the screen between levels: dark castle stone with chains down both sides,
    sized for the widest and tallest windows (512 x 352)."""
    w, h = 512, 352
    a = blank(w, h)
    a[:] = C("ink")
    # faint large blocks
    for y in range(0, h, 16):
        a[y, :] = C("night")
        shift = 0 if (y // 16) % 2 == 0 else 16
        for x in range(shift, w, 32):
            a[y:y + 16, x] = C("night")
    for x in (40, 56, w - 59, w - 43):
        chain_link_column(h, x, a, offset=(x * 7) % 4)
    return a


def main(out_root):
    ui = out_root / "ui"
    numbers = None
    for src in sorted((HERE / "ui").glob("*.sprite")):
        s = sheet.parse(src.read_text(), where=str(src.relative_to(HERE.parents[1])))
        if s.name == "numbers":
            numbers = s
        if len(s.frames) == 1:
            img, _ = sheet.build(s)
            png.write(ui / f"{s.name}.png", img)
        else:
            sheet.write(s, ui / f"{s.name}.png")
    png.write(ui / "level_panel.png", counter_panel(3))
    png.write(ui / "retry_panel.png", counter_panel(5))
    png.write(ui / "timer_bar.png", timer_bar())
    png.write(ui / "timer_bar_extra.png", timer_bar_extra())
    png.write(ui / "timer_bar_shadow.png", timer_bar_shadow())
    png.write(ui / "timer_bar_frame.png", timer_bar_frame())
    cs = out_root / "counter_screen"
    sheet.write(counter_digits(numbers), cs / "counter_digits.png")
    png.write(cs / "plate.png", counter_plate())
    png.write(cs / "backdrop.png", counter_backdrop())


if __name__ == "__main__":
    main(pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else HERE.parents[1] / "assets")
