"""Sprite sheets drawn as text grids.

A source file (tools/art/sprites/*.sprite) reads:

    # comment
    sheet chara frame 16x20 origin 8,13 outline ink   (outline none: no automatic outline)
    columns 8                                          (optional: frames per row of the sheet)
    palette
      R red            hood          (words after the colour describe it)
      s cream * gem    '*': a glow, no outline is drawn around it
      a white 60%      partial alpha, for particles only
    end
    part hood          a grid; '.' leaves what is below, '_' erases to transparent
    ..RRRR..
    end
    frame idle_0 = body@0,12 hood@0,0     parts drawn in order, later ones on top;
    frame spike_r = spike:r90@0,0          a part may be turned (r90, r180, r270 clockwise) or
                                           mirrored (fx, fy)
    anim idle fps 8 loop = idle_0 idle_1  (or 'once'; frames may repeat)

Frames are packed row by row in definition order, then a 1-pixel dark outline is drawn around
every frame's silhouette, so outlines are never broken by how parts overlap.
"""
import json
import re

import numpy as np

from . import palette, png


class SheetError(Exception):
    pass


class Sheet:
    def __init__(self, name, fw, fh, origin, outline, columns):
        self.name, self.fw, self.fh, self.origin, self.outline, self.columns = name, fw, fh, origin, outline, columns
        self.colours = {".": None, "_": "erase"}
        self.glow = set()
        self.parts = {}
        self.frames = {}      # name -> list of (part, x, y)
        self.anims = {}       # name -> (fps, loop, [frame names])


def parse(text, where="<sprite>"):
    lines = text.splitlines()
    sheet = None
    i = 0

    def fail(msg):
        raise SheetError(f"{where}:{i + 1}: {msg}")

    while i < len(lines):
        line = lines[i].split("#", 1)[0].rstrip() if not lines[i].lstrip().startswith("#") else ""
        if not line.strip():
            i += 1
            continue
        words = line.split()
        if words[0] == "sheet":
            m = re.fullmatch(r"sheet (\w+) frame (\d+)x(\d+) origin (-?\d+),(-?\d+) outline (\w+)", " ".join(words))
            if not m:
                fail("expected 'sheet NAME frame WxH origin X,Y outline COLOUR|none'")
            outline = None if m[6] == "none" else palette.rgba(m[6])
            sheet = Sheet(m[1], int(m[2]), int(m[3]), [int(m[4]), int(m[5])], outline, 8)
        elif sheet is None:
            fail("the file must start with a 'sheet' line")
        elif words[0] == "columns":
            sheet.columns = int(words[1])
        elif words[0] == "palette":
            i += 1
            while i < len(lines) and lines[i].strip() != "end":
                entry = lines[i].split("#", 1)[0].split()
                if entry:
                    ch, rest = entry[0], entry[1:]
                    if len(ch) != 1 or ch in "._" or not rest:
                        fail(f"bad palette entry '{lines[i].strip()}'")
                    colour = rest.pop(0)
                    if rest and rest[0].endswith("%"):
                        colour += " " + rest.pop(0)
                    if rest and rest[0] == "*":
                        sheet.glow.add(ch)
                    # any further words describe the entry
                    try:
                        sheet.colours[ch] = palette.parse_entry(colour)
                    except (KeyError, ValueError) as e:
                        fail(str(e))
                i += 1
        elif words[0] == "part":
            name = words[1]
            rows = []
            i += 1
            while i < len(lines) and lines[i].strip() != "end":
                if lines[i].strip():
                    rows.append(lines[i].strip())
                i += 1
            if i >= len(lines):
                fail(f"part '{name}' has no 'end'")
            if not rows or any(len(r) != len(rows[0]) for r in rows):
                fail(f"part '{name}': rows must be non-empty and of equal length")
            for r in rows:
                for ch in r:
                    if ch not in sheet.colours:
                        fail(f"part '{name}': '{ch}' is not in the palette")
            sheet.parts[name] = rows
        elif words[0] == "frame":
            if len(words) < 4 or words[2] != "=":
                fail("expected 'frame NAME = part@x,y ...'")
            placed = []
            for w in words[3:]:
                m = re.fullmatch(r"(\w+)(?::(r90|r180|r270|fx|fy))?@(-?\d+),(-?\d+)", w)
                if not m or m[1] not in sheet.parts:
                    fail(f"unknown part or bad placement '{w}'")
                placed.append((transformed(sheet, m[1], m[2]), int(m[3]), int(m[4])))
            if words[1] in sheet.frames:
                fail(f"frame '{words[1]}' defined twice")
            sheet.frames[words[1]] = placed
        elif words[0] == "anim":
            m = re.fullmatch(r"anim (\w+) fps (\d+(?:\.\d+)?) (loop|once) = (.+)", " ".join(words))
            if not m:
                fail("expected 'anim NAME fps N loop|once = frames...'")
            names = m[4].split()
            for n in names:
                if n not in sheet.frames:
                    fail(f"anim '{m[1]}': unknown frame '{n}'")
            fps = float(m[2])
            sheet.anims[m[1]] = (int(fps) if fps.is_integer() else fps, m[3] == "loop", names)
        else:
            fail(f"unknown line '{words[0]}'")
        i += 1
    if sheet is None:
        raise SheetError(f"{where}: empty")
    return sheet


def transformed(sheet, name, how):
    """The name of the part turned or mirrored as asked, made on first use."""
    if how is None:
        return name
    key = f"{name}:{how}"
    if key not in sheet.parts:
        rows = sheet.parts[name]
        if how == "fx":
            out = [r[::-1] for r in rows]
        elif how == "fy":
            out = rows[::-1]
        elif how == "r180":
            out = [r[::-1] for r in rows[::-1]]
        elif how == "r90":  # clockwise
            out = ["".join(rows[len(rows) - 1 - y][x] for y in range(len(rows))) for x in range(len(rows[0]))]
        else:
            out = ["".join(rows[y][len(rows[0]) - 1 - x] for y in range(len(rows))) for x in range(len(rows[0]))]
        sheet.parts[key] = out
    return key


def render_frame(sheet, placed):
    img = np.zeros((sheet.fh, sheet.fw, 4), np.uint8)
    outlined = np.zeros((sheet.fh, sheet.fw), bool)
    for part, px, py in placed:
        for y, row in enumerate(sheet.parts[part]):
            for x, ch in enumerate(row):
                if ch == ".":
                    continue
                fx, fy = px + x, py + y
                if not (0 <= fx < sheet.fw and 0 <= fy < sheet.fh):
                    raise SheetError(f"{sheet.name}: part '{part}' spills out of the frame at {fx},{fy}")
                if ch == "_":
                    img[fy, fx] = palette.CLEAR
                    outlined[fy, fx] = False
                else:
                    img[fy, fx] = sheet.colours[ch]
                    outlined[fy, fx] = ch not in sheet.glow
    if sheet.outline is not None:
        empty = img[:, :, 3] == 0
        near = np.zeros_like(outlined)
        near[1:, :] |= outlined[:-1, :]
        near[:-1, :] |= outlined[1:, :]
        near[:, 1:] |= outlined[:, :-1]
        near[:, :-1] |= outlined[:, 1:]
        img[empty & near] = sheet.outline
    return img


def build(sheet):
    """(RGBA sheet image, description dict without 'image')."""
    names = list(sheet.frames)
    cols = min(sheet.columns, len(names))
    rows = (len(names) + cols - 1) // cols
    out = np.zeros((rows * sheet.fh, cols * sheet.fw, 4), np.uint8)
    for k, n in enumerate(names):
        x, y = (k % cols) * sheet.fw, (k // cols) * sheet.fh
        out[y:y + sheet.fh, x:x + sheet.fw] = render_frame(sheet, sheet.frames[n])
    index = {n: k for k, n in enumerate(names)}
    anims = {}
    for a, (fps, loop, frames) in sheet.anims.items():
        # "speed" and "frame_size" repeat "fps" and the frame size for readers that use those names.
        anims[a] = {"frames": [index[f] for f in frames], "fps": fps, "speed": fps, "loop": loop}
    desc = {"frame_width": sheet.fw, "frame_height": sheet.fh, "frame_size": [sheet.fw, sheet.fh],
            "frame_count": len(names), "columns": cols, "origin": sheet.origin, "animations": anims}
    return out, desc


def write(sheet, png_path):
    img, desc = build(sheet)
    png.write(png_path, img)
    desc = {"image": png_path.name, **desc}
    json_path = png_path.with_suffix(".json")
    json_path.write_text(dumps(desc))
    return img, desc


def dumps(obj):
    """JSON with short lists kept on one line, so sheet descriptions stay readable in diffs."""
    text = json.dumps(obj, indent=2)
    return re.sub(r"\[\s+([^\[\]{}]*?)\s+\]", lambda m: "[" + re.sub(r"\s+", " ", m[1]) + "]", text) + "\n"
