"""Every piece the music controller loads, and the files they become."""
import importlib

MODULES = ["main_menu"] + [f"stretch_{i:02d}" for i in range(13)] + ["last_level"]

# The level pieces the controller names, in the order the player meets them. There is no bridge
# after loop_4, loop_5 or loop_10: those loops hand over to the next directly, in a shared key.
LEVEL_PIECES = ["loop_0_intro", "loop_0", "loop_0_bridge", "loop_1", "loop_1_bridge", "loop_2", "loop_2_bridge",
                "loop_3", "loop_3_bridge", "loop_4", "loop_5", "loop_6", "loop_6_bridge", "loop_7", "loop_7_bridge",
                "loop_8", "loop_8_bridge", "loop_9", "loop_9_bridge", "loop_10", "loop_11", "loop_11_bridge",
                "loop_12"]
MENU_PIECE = "main_menu_music"
LAYERED_PIECE = "last_level"
LAYERS = 8


def pieces():
    """{name: Piece} for every piece defined under pieces/."""
    out = {}
    for m in MODULES:
        mod = importlib.import_module(f"pieces.{m}")
        for p in mod.PIECES:
            if p.name in out:
                raise ValueError(f"two pieces are called {p.name}")
            out[p.name] = p
    return out


def expected_files():
    """[(file name, piece name)] the game needs, in a stable order."""
    files = [(f"{MENU_PIECE}.ogg", MENU_PIECE)] + [(f"{n}.ogg", n) for n in LEVEL_PIECES]
    files += [(f"{LAYERED_PIECE}_layer_{i}.ogg", LAYERED_PIECE) for i in range(LAYERS)]
    return files
