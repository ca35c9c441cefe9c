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

// The settings hub. The speedrun and data entries are offered only from the main menu: opened
// from the pause, the hub lacks both and the entries after them sit two places higher.
namespace settings_hub_entries {
constexpr int LANGUAGE = 0;
constexpr int VIDEO = 1;
constexpr int AUDIO = 2;
constexpr int CONTROLS = 3;
constexpr int ACCESSIBILITY = 4;
constexpr int SPEEDRUN = 5;  // not from the pause
constexpr int DATA = 6;      // not from the pause
constexpr int CREDITS = 7;
constexpr int BACK = 8;
constexpr int COUNT = 9;

constexpr bool offered_from_pause(int entry) {
    return entry != SPEEDRUN && entry != DATA;
}
// The place of an entry offered from the pause, in the hub opened from there.
constexpr int from_pause(int entry) {
    return entry > DATA ? entry - 2 : entry;
}
}  // namespace settings_hub_entries

}  // namespace sb::game
