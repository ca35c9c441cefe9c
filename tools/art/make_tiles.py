#!/usr/bin/python3
"""Builds the tileset: the castle tiles (ids 0-47) and the same tiles in the forest look (ids
48-95) in one picture, assets/tiles/tileset.png; the margin backdrops; tileset.json (every tile's
kind, for tools and tests) and tileset.tsx (the same kinds as Tiled tile properties, for maps)."""
import pathlib
import sys

import numpy as np

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from assetlib import png, sheet  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
THEMES = [("castle", "backdrop.png"), ("forest", "backdrop_forest.png")]
SPIKE_DIRECTIONS = {"spikes_up": "up", "spikes_right": "right", "spikes_down": "down", "spikes_left": "left"}
# Tiled property of each kind that collides; the others are scenery.
TSX_PROPERTY = {"solid": "solid", "one_way": "one_way", "spikes": "spikes"}


def kind_of(name):
    if name.startswith(("solid_", "inner_")):
        return "solid"
    if name.startswith("one_way_"):
        return "one_way"
    if name in SPIKE_DIRECTIONS:
        return "spikes"
    if name.startswith("back_"):
        return "background"
    if name.startswith("backdrop"):
        return "backdrop"
    raise ValueError(f"tile '{name}' has no kind: name it solid_*, inner_*, one_way_*, spikes_*, back_* or backdrop*")


def backdrop(tiles_img, ids, columns):
    """A 32x32 picture of the backdrop tiles in a checker, to repeat over a window's margins."""
    out = np.zeros((32, 32, 4), np.uint8)
    for k, (x, y) in enumerate([(0, 0), (16, 0), (0, 16), (16, 16)]):
        i = ids[(k + k // 2) % len(ids)]
        tx, ty = (i % columns) * 16, (i // columns) * 16
        out[y:y + 16, x:x + 16] = tiles_img[ty:ty + 16, tx:tx + 16]
    return out


def tsx(tiles, columns, width, height):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             f'<tileset version="1.10" tiledversion="1.10.1" name="tileset" tilewidth="16" tileheight="16" '
             f'tilecount="{len(tiles)}" columns="{columns}">',
             f' <image source="tileset.png" width="{width}" height="{height}"/>']
    for t in tiles:
        prop = TSX_PROPERTY.get(t["kind"])
        if prop:
            lines += [f' <tile id="{t["id"]}">', '  <properties>',
                      f'   <property name="{prop}" type="bool" value="true"/>', '  </properties>', ' </tile>']
    lines.append('</tileset>')
    return "\n".join(lines) + "\n"


def main(out_root):
    names, images, columns = None, [], None
    for theme, back in THEMES:
        src = HERE / "tiles" / f"{theme}.sprite"
        s = sheet.parse(src.read_text(), where=str(src.relative_to(HERE.parents[1])))
        img, desc = sheet.build(s)
        if names is None:
            names, columns = list(s.frames), desc["columns"]
        elif list(s.frames) != names or desc["columns"] != columns:
            raise SystemExit(f"{src}: its tiles must have the same names in the same order as the castle's")
        if len(names) % columns:
            raise SystemExit(f"{src}: {len(names)} tiles do not fill whole rows of {columns}")
        images.append(img)
        ids = [i for i, n in enumerate(names) if kind_of(n) == "backdrop"]
        png.write(out_root / "tiles" / back, backdrop(img, ids, columns))
    whole = np.concatenate(images, axis=0)
    png.write(out_root / "tiles" / "tileset.png", whole)

    per_theme = len(names)
    tiles = []
    for k, (theme, _) in enumerate(THEMES):
        for i, n in enumerate(names):
            t = {"id": k * per_theme + i, "name": n, "theme": theme, "kind": kind_of(n)}
            if n in SPIKE_DIRECTIONS:
                t["direction"] = SPIKE_DIRECTIONS[n]
            tiles.append(t)
    by_name = {n: i for i, n in enumerate(names)}
    roles = {
        "solid_interior": by_name["solid_0"],
        "solid_exposed_top": by_name["solid_1"],
        "one_way_single": by_name["one_way_single"],
        "spikes_up": by_name["spikes_up"],
        "spikes_right": by_name["spikes_right"],
        "spikes_down": by_name["spikes_down"],
        "spikes_left": by_name["spikes_left"],
        "background": [by_name["back_wall"], by_name["back_wall_worn"]],
        "backdrop": [i for i, n in enumerate(names) if kind_of(n) == "backdrop"],
    }
    info = {"image": "tileset.png", "tile_width": 16, "tile_height": 16, "columns": columns,
            "tile_count": len(tiles), "themes": {t: k * per_theme for k, (t, _) in enumerate(THEMES)},
            "backdrops": {t: b for t, b in THEMES},
            "solid_edge_bits": {"top": 1, "right": 2, "bottom": 4, "left": 8},
            "roles": roles, "tiles": tiles}
    (out_root / "tiles" / "tileset.json").write_text(sheet.dumps(info))
    (out_root / "tiles" / "tileset.tsx").write_text(tsx(tiles, columns, whole.shape[1], whole.shape[0]))


if __name__ == "__main__":
    main(pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else HERE.parents[1] / "assets")
