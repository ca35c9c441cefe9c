"""Level sketches: a level drawn as two text grids (the body and the scenery behind it), turned into
a Tiled map with every wall piece, ledge end and back-wall tile chosen by its neighbours.

A sketch file (scenes/levels/sources/<name>.txt):

    # comment lines start with '#'
    time 12                   # the time limit in seconds (required)
    mobile_extra_time 3       # seconds added on phones
    look castle               # or forest, cellars, battlements, tower
    half                      # one half of a two-view level: one heir (L) only; the game mirrors
                              # the map into the other half (the final level)
    object TYPE COL ROW [WxH] [NAME=VALUE ...]   # a mechanism on a cell (any number of lines)
    layout                    # then one line per map row, every row the same width
    ################################
    ...
    decor                     # optional, the same size: what hangs on the back wall
    ...

An object is a rectangle of W by H pixels (16x16 by default) whose top-left corner is the cell's,
of Tiled type TYPE (`box`, `smasher`, `moving_platform`... see scenes/levels/README.md); VALUE is
true/false (bool), a whole number (int), a number with a point (float), #ID (a reference to the
object with that id: objects are numbered from 3 in file order) or text (string). `rotation=DEG` is
no property but Tiled's turn of the object (clockwise), about its middle, so the object still covers
its cell (sideways bars, upright spike-ball tracks).

Layout characters:
    #  wall            =  one-way ledge        .  open
    ^  spikes up       >  spikes right         v  spikes down        <  spikes left
    L  left heir's start (an open cell; the heir stands in it)
    R  right heir's start

Decor characters (only where the layout is open; anything else leaves the plain back wall):
    w window   b banner top   d banner bottom   t torch   c chain   g grate
    p pillar (a vertical run of p becomes top, shaft and foot)
    (  cobweb in the top-left corner   )  cobweb in the top-right corner
    _  nothing: the sky behind the level shows through
    x  backdrop    X  marked backdrop
"""
import math
import pathlib
import re
import zlib
from xml.sax.saxutils import escape

TILE = 16
FLIP_H = 0x80000000

# Tile ids of tileset.tsx / tileset_forest.tsx.
ONE_WAY_LEFT, ONE_WAY_MID, ONE_WAY_RIGHT, ONE_WAY_SINGLE = 24, 25, 26, 27
SPIKES = {"^": 28, ">": 29, "v": 30, "<": 31}
INNER_CORNERS = (16, 17, 18, 19)  # open diagonal: top-left, top-right, bottom-right, bottom-left
INTERIOR_VARIANTS = (20, 21, 22, 23)
BACK_PLAIN, BACK_WORN, BACK_SHADED = 32, 33, 34
DECOR = {"w": 35, "b": 36, "d": 37, "t": 38, "c": 39, "g": 43, "(": 44, ")": 45, "x": 46, "X": 47}
PILLAR_TOP, PILLAR_MID, PILLAR_FOOT = 40, 41, 42

LAYOUT_CHARS = set("#=.LR") | set(SPIKES)
DECOR_CHARS = set(".p_") | set(DECOR)
LOOKS = {"castle": "tileset.tsx", "forest": "tileset_forest.tsx", "cellars": "tileset_cellars.tsx",
         "battlements": "tileset_battlements.tsx", "tower": "tileset_tower.tsx"}


class SketchError(Exception):
    pass


class Sketch:
    def __init__(self, name, layout, decor, props, look, objects=None):
        self.objects = objects or []  # lists of words: TYPE COL ROW [WxH] [NAME=VALUE ...]
        self.name = name
        self.layout = layout  # list of strings
        self.decor = decor
        self.props = props  # list of (name, type, value)
        self.look = look
        self.half = False  # one heir only; see `half` in the format above

    @property
    def columns(self):
        return len(self.layout[0])

    @property
    def rows(self):
        return len(self.layout)

    def at(self, c, r):
        """Layout character; outside the map counts as wall, so the map's edge never looks open."""
        if 0 <= r < self.rows and 0 <= c < self.columns:
            return self.layout[r][c]
        return "#"

    def spawns(self):
        found = {}
        for r, row in enumerate(self.layout):
            for c, ch in enumerate(row):
                if ch in "LR":
                    found.setdefault(ch, []).append((c, r))
        return found


def read_sketch(path):
    path = pathlib.Path(path)
    name = path.stem
    props = []
    objects = []
    look = "castle"
    half = False
    grids = {"layout": [], "decor": []}
    current = None
    for number, raw in enumerate(path.read_text().splitlines(), 1):
        line = raw.rstrip()
        # Before the grids '#' opens a comment; inside them it is a wall.
        if line.startswith("#") and current is None:
            continue
        if not line:
            continue
        words = line.split()
        if words[0] in grids and len(words) == 1:
            current = words[0]
            continue
        if current is None:
            if words[0] == "look" and len(words) == 2 and words[1] in LOOKS:
                look = words[1]
            elif words == ["half"]:
                half = True
            elif words[0] in ("time", "mobile_extra_time") and len(words) == 2:
                try:
                    float(words[1])
                except ValueError:
                    raise SketchError(f"{path}:{number}: {words[0]} needs a number")
                props.append((words[0], "float", words[1]))
            elif words[0] == "bool" and len(words) == 3 and words[2] in ("true", "false"):
                props.append((words[1], "bool", words[2]))
            elif words[0] == "object" and len(words) >= 4:
                if not (words[2].isdigit() and words[3].isdigit()):
                    raise SketchError(f"{path}:{number}: an object needs TYPE COL ROW")
                for extra in words[4:]:
                    if "=" not in extra and not re.fullmatch(r"\d+x\d+", extra):
                        raise SketchError(f"{path}:{number}: '{extra}' is neither WxH nor NAME=VALUE")
                objects.append(words[1:])
            else:
                raise SketchError(f"{path}:{number}: cannot read '{line}'")
            continue
        allowed = LAYOUT_CHARS if current == "layout" else DECOR_CHARS | LAYOUT_CHARS
        bad = set(line) - allowed
        if bad:
            raise SketchError(f"{path}:{number}: unknown character(s) {''.join(sorted(bad))!r} in {current}")
        grids[current].append(line)
    layout, decor = grids["layout"], grids["decor"]
    if not layout:
        raise SketchError(f"{path}: no layout")
    width = len(layout[0])
    for grid, what in ((layout, "layout"), (decor, "decor")):
        for i, row in enumerate(grid):
            if len(row) != width:
                raise SketchError(f"{path}: {what} row {i} is {len(row)} wide, not {width}")
    if decor and len(decor) != len(layout):
        raise SketchError(f"{path}: decor has {len(decor)} rows, layout {len(layout)}")
    if not any(p[0] == "time" for p in props):
        raise SketchError(f"{path}: no time limit")
    sk = Sketch(name, layout, decor or ["." * width] * len(layout), props, look, objects)
    sk.half = half
    if half:
        sk.props.append(("one_heir", "bool", "true"))
    return sk


def _value_xml(name, text):
    if text in ("true", "false"):
        return f'<property name="{escape(name)}" type="bool" value="{text}"/>'
    if re.fullmatch(r"-?\d+", text):
        return f'<property name="{escape(name)}" type="int" value="{text}"/>'
    if re.fullmatch(r"-?\d+\.\d*", text):
        return f'<property name="{escape(name)}" type="float" value="{text}"/>'
    if re.fullmatch(r"#\d+", text):
        return f'<property name="{escape(name)}" type="object" value="{text[1:]}"/>'
    return f'<property name="{escape(name)}" value="{escape(text)}"/>'


def objects_xml(sk):
    """The mechanisms' object layer, as lines of Tiled text (none without objects)."""
    if not sk.objects:
        return []
    out = [' <objectgroup id="4" name="mechanisms">']
    for oid, words in enumerate(sk.objects, 3):
        kind, col, row = words[0], int(words[1]), int(words[2])
        w, h = TILE, TILE
        props = words[3:]
        if props and re.fullmatch(r"\d+x\d+", props[0]):
            w, h = (int(v) for v in props[0].split("x"))
            props = props[1:]
        turn = [p for p in props if p.startswith("rotation=")]
        props = [p for p in props if not p.startswith("rotation=")]
        x, y, extra = col * TILE, row * TILE, ""
        if turn:
            # Tiled turns a rectangle about its top-left corner: move the corner so that the middle
            # stays where the unturned rectangle has it.
            deg = float(turn[-1].split("=", 1)[1])
            a = math.radians(deg)
            hx, hy = w / 2, h / 2
            x = x + hx - (hx * math.cos(a) - hy * math.sin(a))
            y = y + hy - (hx * math.sin(a) + hy * math.cos(a))
            x, y = round(x, 3) + 0.0, round(y, 3) + 0.0
            extra = f' rotation="{deg:g}"'
        out.append(f'  <object id="{oid}" type="{escape(kind)}" x="{x:g}" y="{y:g}" '
                   f'width="{w}" height="{h}"{extra}>')
        if props:
            out.append("   <properties>")
            for p in props:
                name, text = p.split("=", 1)
                out.append("    " + _value_xml(name, text))
            out.append("   </properties>")
        out.append("  </object>")
    out.append(" </objectgroup>")
    return out


def _noise(name, c, r):
    """A fixed pseudo-random number 0..99 per cell, so the same sketch always gives the same map."""
    return zlib.crc32(f"{name}:{c}:{r}".encode()) % 100


def wall_tile(sk, c, r):
    solid = lambda dc, dr: sk.at(c + dc, r + dr) == "#"  # noqa: E731
    bits = (0 if solid(0, -1) else 1) | (0 if solid(1, 0) else 2) | (0 if solid(0, 1) else 4) | (0 if solid(-1, 0) else 8)
    if bits:
        return bits
    for tile, (dc, dr) in zip(INNER_CORNERS, ((-1, -1), (1, -1), (1, 1), (-1, 1))):
        if not solid(dc, dr):
            return tile
    n = _noise(sk.name, c, r)
    return INTERIOR_VARIANTS[n % 4] if n < 6 else 0


def ledge_tile(sk, c, r):
    left = sk.at(c - 1, r) == "="
    right = sk.at(c + 1, r) == "="
    if left and right:
        return ONE_WAY_MID
    if right:
        return ONE_WAY_LEFT
    if left:
        return ONE_WAY_RIGHT
    return ONE_WAY_SINGLE


def body_layer(sk):
    tiles = []
    for r in range(sk.rows):
        row = []
        for c in range(sk.columns):
            ch = sk.at(c, r)
            if ch == "#":
                row.append(wall_tile(sk, c, r))
            elif ch == "=":
                row.append(ledge_tile(sk, c, r))
            elif ch in SPIKES:
                row.append(SPIKES[ch])
            else:
                row.append(None)
        tiles.append(row)
    return tiles


def decor_layer(sk):
    tiles = []
    for r in range(sk.rows):
        row = []
        for c in range(sk.columns):
            if sk.at(c, r) == "#":
                row.append(None)  # hidden behind the wall
                continue
            d = sk.decor[r][c]
            if d == "_":
                row.append(None)
            elif d in DECOR:
                row.append(DECOR[d])
            elif d == "p":
                up = r > 0 and sk.decor[r - 1][c] == "p"
                down = r + 1 < sk.rows and sk.decor[r + 1][c] == "p"
                row.append(PILLAR_MID if up and down else PILLAR_FOOT if up else PILLAR_TOP if down else PILLAR_MID)
            elif sk.at(c, r - 1) in "#=":
                row.append(BACK_SHADED)  # under a ledge or a ceiling
            else:
                row.append(BACK_WORN if _noise(sk.name, c, r) < 15 else BACK_PLAIN)
        tiles.append(row)
    return tiles


def _csv(tiles):
    lines = [",".join("0" if t is None else str(t + 1) for t in row) for row in tiles]
    return ",\n".join(lines)


def to_tmx(sk):
    """The Tiled map of a sketch, as text. Spawn points sit where the heir's middle is: the middle of
    its cell, 8 px above the floor of the cell below."""
    spawns = sk.spawns()
    sides = "L" if sk.half else "LR"
    if sk.half and spawns.get("R"):
        raise SketchError(f"{sk.name}: a half has only the left heir's start")
    for side in sides:
        if len(spawns.get(side, [])) != 1:
            raise SketchError(f"{sk.name}: needs exactly one {side}, has {len(spawns.get(side, []))}")
    out = []
    w, h = sk.columns, sk.rows
    out.append('<?xml version="1.0" encoding="UTF-8"?>')
    out.append(f'<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" renderorder="right-down" '
               f'width="{w}" height="{h}" tilewidth="{TILE}" tileheight="{TILE}" infinite="0" '
               f'nextlayerid="{5 if sk.objects else 4}" nextobjectid="{3 + len(sk.objects)}">')
    out.append(" <properties>")
    for name, kind, value in sk.props:
        out.append(f'  <property name="{escape(name)}" type="{kind}" value="{escape(value)}"/>')
    out.append(" </properties>")
    out.append(f' <tileset firstgid="1" source="{LOOKS[sk.look]}"/>')
    for lid, lname, tiles in ((1, "background", decor_layer(sk)), (2, "walls", body_layer(sk))):
        out.append(f' <layer id="{lid}" name="{lname}" width="{w}" height="{h}">')
        out.append('  <data encoding="csv">')
        out.append(_csv(tiles))
        out.append("</data>")
        out.append(" </layer>")
    out.append(' <objectgroup id="3" name="spawns">')
    for oid, (side, word) in enumerate((("L", "left"), ("R", "right")), 1):
        if side not in sides:
            continue
        c, r = spawns[side][0]
        out.append(f'  <object id="{oid}" name="{word}" type="player_spawn_point" '
                   f'x="{c * TILE + TILE // 2}" y="{r * TILE + TILE // 2}">')
        out.append("   <properties>")
        out.append(f'    <property name="side" value="{word}"/>')
        out.append("   </properties>")
        out.append("   <point/>")
        out.append("  </object>")
    out.append(" </objectgroup>")
    out.extend(objects_xml(sk))
    out.append("</map>")
    return "\n".join(out) + "\n"


def preview(sk, tileset_png, scale=3):
    """A picture of the map as the game draws its tiles, with the two starts marked (red left, blue
    right) and the 448x256 picture framed, for looking at a level before it is played."""
    from PIL import Image, ImageDraw

    sheet = Image.open(tileset_png).convert("RGBA")
    cols = sheet.width // TILE
    img = Image.new("RGBA", (sk.columns * TILE, sk.rows * TILE), (11, 10, 18, 255))
    for layer in (decor_layer(sk), body_layer(sk)):
        for r, row in enumerate(layer):
            for c, t in enumerate(row):
                if t is None:
                    continue
                src = sheet.crop(((t % cols) * TILE, (t // cols) * TILE, (t % cols + 1) * TILE, (t // cols + 1) * TILE))
                img.alpha_composite(src, (c * TILE, r * TILE))
    draw = ImageDraw.Draw(img)
    for side, colour in (("L", (242, 107, 74, 255)), ("R", (79, 163, 199, 255))):
        for c, r in sk.spawns().get(side, []):
            draw.rectangle((c * TILE + 2, r * TILE, c * TILE + 13, r * TILE + 15), fill=colour)
    ox, oy = (sk.columns * TILE - 448) // 2, (sk.rows * TILE - 256) // 2
    draw.rectangle((ox - 1, oy - 1, ox + 448, oy + 256), outline=(255, 246, 214, 255))
    return img.resize((img.width * scale, img.height * scale), Image.NEAREST)
