#!/usr/bin/python3
"""Builds the tilesets (castle, forest, cellars, battlements, tower: same tile ids), their margin backdrops,
the final level's sky (make_sky.py) and assets/tiles/tileset.json, the table of tile ids by kind
that levels and checks read."""
import json
import pathlib
import sys

import numpy as np

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from assetlib import png, sheet  # noqa: E402

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import make_sky  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
THEMES = [("castle", "tileset.png", "backdrop.png"), ("forest", "tileset_forest.png", "backdrop_forest.png"),
          ("cellars", "tileset_cellars.png", "backdrop_cellars.png"),
          ("battlements", "tileset_battlements.png", "backdrop_battlements.png"),
          ("tower", "tileset_tower.png", "backdrop_tower.png")]
SPIKE_DIRECTIONS = {"spikes_up": "up", "spikes_right": "right", "spikes_down": "down", "spikes_left": "left"}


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


def main(out_root):
    names = None
    for theme, image, back in THEMES:
        src = HERE / "tiles" / f"{theme}.sprite"
        s = sheet.parse(src.read_text(), where=str(src.relative_to(HERE.parents[1])))
        img, desc = sheet.build(s)
        if names is None:
            names = list(s.frames)
        elif list(s.frames) != names:
            raise SystemExit(f"{src}: its tiles must have the same names in the same order as the castle's")
        png.write(out_root / "tiles" / image, img)
        ids = [i for i, n in enumerate(names) if kind_of(n) == "backdrop"]
        png.write(out_root / "tiles" / back, backdrop(img, ids, desc["columns"]))
    tiles = []
    for i, n in enumerate(names):
        t = {"id": i, "name": n, "kind": kind_of(n)}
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
    info = {"tile_width": 16, "tile_height": 16, "columns": desc["columns"], "tile_count": len(names),
            "images": [t[1] for t in THEMES], "backdrops": [t[2] for t in THEMES],
            "solid_edge_bits": {"top": 1, "right": 2, "bottom": 4, "left": 8},
            "roles": roles, "tiles": tiles}
    (out_root / "tiles" / "tileset.json").write_text(sheet.dumps(info))
    make_sky.main(out_root)


if __name__ == "__main__":
    main(pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else HERE.parents[1] / "assets")
