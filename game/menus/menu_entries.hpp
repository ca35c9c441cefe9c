// The entries of the menus that a closing screen comes back to: the menu loader reopens the parent
// with the entry that led to the closed screen selected. Each number is a place in the parent's
// option list, counted from 0.
#pragma once

namespace sb::game {

namespace main_menu_entries {
constexpr int PLAY = 0;
constexpr int LEVELS = 1;
constexpr int SETTINGS = 2;
constexpr int EXIT = 3;  // not on phones
}  // namespace main_menu_entries

namespace save_menu_entries {
constexpr int FILE_ROW = 0;  // steps through the files
constexpr int PLAY = 1;
constexpr int MODIFIERS = 2;
constexpr int DELETE = 3;
constexpr int BACK = 4;
}  // namespace save_menu_entries

namespace controls_menu_entries {
constexpr int PAGE_ROW = 0;       // keyboard or controller
constexpr int FIRST_BINDING = 1;  // eight rows of bindings, 1 to 8
constexpr int TEST = 9;           // the keys finder
constexpr int DEFAULTS = 10;
constexpr int BACK = 11;
}  // namespace controls_menu_entries

// The settings hub. Opened from the pause it has no data entry, so the entries after it sit one
// place higher.
namespace settings_hub_entries {
constexpr int LANGUAGE = 0;
constexpr int VIDEO = 1;
constexpr int AUDIO = 2;
constexpr int CONTROLS = 3;
constexpr int ACCESSIBILITY = 4;
constexpr int DATA = 5;
constexpr int CREDITS = 6;
constexpr int BACK = 7;
// The hub lists no speedrun entry of its own; the speedrun menu comes back to the data entry's
// place.
constexpr int SPEEDRUN = DATA;

constexpr int from_pause(int entry) {
    return entry > DATA ? entry - 1 : entry;
}
}  // namespace settings_hub_entries

}  // namespace sb::game
