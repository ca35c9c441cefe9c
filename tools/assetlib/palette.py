"""The game's 32 colours by name. Every picture is drawn from these and nothing else."""

COLOURS = {
    # darks and stone greys: backgrounds, walls
    "ink": "#0b0a12",
    "night": "#1b1a2b",
    "shadow": "#2a2742",
    "slate_dark": "#3d3a5c",
    "slate": "#575478",
    "stone": "#7b789a",
    "stone_light": "#a8a6c2",
    "white": "#e6e4f0",
    # browns and golds: wood, banners, skin, light
    "bark_dark": "#2b1d1a",
    "bark": "#4a2f26",
    "wood_dark": "#6e4634",
    "wood": "#95633f",
    "wood_light": "#bf8a4f",
    "gold": "#e0b86b",
    "gold_light": "#f4e1a1",
    "cream": "#fff6d6",
    # greens: the forest
    "forest_night": "#14261d",
    "forest_dark": "#1f3d2a",
    "forest": "#2f5b36",
    "leaf_dark": "#4a7d3f",
    "leaf": "#74a64b",
    "leaf_light": "#a9cf62",
    # reds and oranges: hazards and the left heir
    "wine_dark": "#3b1020",
    "wine": "#6b1a2a",
    "crimson": "#a3263a",
    "red": "#d94040",
    "orange_red": "#f26b4a",
    "orange": "#ff9e5e",
    # blues: the right heir, sky and glass
    "navy": "#1a3b5c",
    "blue": "#2c6a8f",
    "teal": "#4fa3c7",
    "ice": "#8ed8e8",
}

CLEAR = (0, 0, 0, 0)


def rgb(name):
    """(r, g, b) of a palette colour; unknown names are an error, so typos cannot slip through."""
    if name not in COLOURS:
        raise KeyError(f"'{name}' is not one of the 32 palette colours")
    h = COLOURS[name]
    return (int(h[1:3], 16), int(h[3:5], 16), int(h[5:7], 16))


def rgba(name, alpha=255):
    if name == "clear":
        return CLEAR
    return rgb(name) + (alpha,)


def parse_entry(text):
    """'stone_light' or 'stone_light 60%' -> RGBA. Partial alpha is for particles and fades only."""
    parts = text.split()
    alpha = 255
    if len(parts) == 2 and parts[1].endswith("%"):
        alpha = round(255 * int(parts[1][:-1]) / 100)
    elif len(parts) != 1:
        raise ValueError(f"bad colour '{text}'")
    return rgba(parts[0], alpha)
