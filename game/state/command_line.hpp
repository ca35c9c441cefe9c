// The game binary's command line, shared by people, tests and tools.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sb::game {

struct CommandLine {
    bool headless = false;   // no window, no sound
    long frames = -1;        // quit after this many frames (-1: run until closed)
    std::string screenshot;  // write the shown picture as PNG before quitting
    int level = -1;          // start at this level index in levels mode
    std::string replay;      // play inputs from this file
    std::string record;      // record inputs to this file
    std::string data_dir;    // the per-user data folder
    int window_width = 0;    // windowed at this size when both are set
    int window_height = 0;
    bool test_card = false;     // draw the display test picture instead of the game
    std::string make_previews;  // write every level's preview pictures into this folder
    std::string menu;           // open this settings screen at start (SETTINGS_SCREENS)
    std::string cutscene;       // "intro" or "ending": play it on save file 1 (to look at it)
    bool help = false;
    bool version = false;
};

// The screens `--menu` opens: the settings hub and the screens it leads to.
inline constexpr const char* SETTINGS_SCREENS[] = {"settings", "language",      "video",
                                                   "audio",    "accessibility", "speedrun",
                                                   "data",     "credits",       "controls"};
bool is_settings_screen(const std::string& name);
std::string settings_screen_list();

struct ParsedCommandLine {
    CommandLine options;
    std::string error;  // empty when the line was understood
};

ParsedCommandLine parse_command_line(const std::vector<std::string>& args);
std::string command_line_help();
// "staffbound <version>" and a line break, as `--version` prints it.
std::string version_text();

}  // namespace sb::game
