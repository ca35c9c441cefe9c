#!/usr/bin/python3
"""Builds every sprite sheet of tools/art/sprites/**/*.sprite into assets/sprites/<folder>/<name>.png + .json
(a source in sprites/mechanisms/ lands in assets/sprites/mechanisms/)."""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from assetlib import sheet  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent


def main(out_root):
    root = HERE / "sprites"
    for src in sorted(root.rglob("*.sprite")):
        s = sheet.parse(src.read_text(), where=str(src.relative_to(HERE.parents[1])))
        sheet.write(s, out_root / "sprites" / src.parent.relative_to(root) / f"{s.name}.png")


if __name__ == "__main__":
    main(pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else HERE.parents[1] / "assets")
