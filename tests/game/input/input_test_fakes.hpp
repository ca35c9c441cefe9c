// Stand-ins for the save store and the window, for tests of the input tracker.
#pragma once

#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/input/general_input_controller.hpp"

namespace sb::game::test {

// The callbacks from access() hold this object's address, so it must stay in place and outlive
// whoever keeps them. Reading hands out a copy of the settings, and saving the same key twice
// lists it twice in saved_keys.
struct FakeSettings {
    nlohmann::ordered_json settings = nlohmann::ordered_json::object();
    std::vector<std::string> saved_keys;

    SettingsAccess access() {
        return {[this] { return settings; },
                [this](const std::string& key, const nlohmann::ordered_json& value) {
                    settings[key] = value;
                    saved_keys.push_back(key);
                }};
    }
};

struct FakeWindow {
    WindowAccess::Mode mode = WindowAccess::Mode::Windowed;
    std::vector<std::pair<int, int>> sizes;
    bool pointer_visible = true;
    bool pointer_over = true;
    int size_changes = 0;

    // The callbacks read and write the live fields, so a test can change pointer_over after
    // handing the access over and the next call sees it.
    WindowAccess access() {
        WindowAccess w;
        w.get_mode = [this] { return mode; };
        w.set_mode = [this](WindowAccess::Mode m) { mode = m; };
        w.set_size = [this](int width, int height) { sizes.emplace_back(width, height); };
        w.set_pointer_visible = [this](bool v) { pointer_visible = v; };
        w.pointer_over_focused_window = [this] { return pointer_over; };
        return w;
    }
};

}  // namespace sb::game::test
