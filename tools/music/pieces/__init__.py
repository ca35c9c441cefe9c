"""One module per stretch of levels (plus the menu theme and the final level's layered piece).
Each module's PIECES lists the pieces it defines, named after the files the game loads."""
