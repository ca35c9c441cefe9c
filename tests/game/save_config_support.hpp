// A save store for tests: everything inside a scratch folder, the system language English.
#pragma once

#include <filesystem>
#include <string>

#include "game/persistence/save_load.hpp"

namespace sb::game {

// The user's data in `folder`/user, or in `folder` itself when `user_subfolder` is false.
inline SaveLoadConfig scratch_save_config(const std::filesystem::path& folder,
                                          bool user_subfolder = true) {
    SaveLoadConfig config;
    config.executable_dir = folder;
    config.user_data_dir = user_subfolder ? folder / "user" : folder;
    config.system_locale = [] { return std::string("en"); };
    return config;
}

}  // namespace sb::game
