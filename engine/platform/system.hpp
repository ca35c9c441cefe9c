// What the game asks of the operating system beside the window: where it lives, where it may
// write, which language the user speaks and whether there is a display at all.
#pragma once

#include <filesystem>
#include <string>

namespace sb::platform {

// The folder holding the running executable ("" when the system will not say).
std::filesystem::path executable_dir();

// The per-user data folder for this game, created when missing (on Linux it follows
// XDG_DATA_HOME). Empty when the system has none or it cannot be created.
std::filesystem::path user_data_dir(const std::string& organisation, const std::string& app);

// The lower-case language code of the user's first preferred locale ("en", "fr", "ja"...), or
// "en" when the system gives none.
std::string locale_language();

// Whether a window can be shown: an X or Wayland display is set, or a video driver was chosen
// explicitly through SDL_VIDEODRIVER. SDL itself would fall back to an invisible driver silently.
bool has_display();

}  // namespace sb::platform
