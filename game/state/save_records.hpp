// The save data and the settings as typed records. The save store reads the stored dictionaries
// once, checks every value, and hands these out; the rest of the game reads and changes fields,
// never keys. The store turns a changed record back into its stored keys, keeping the keys it does
// not know and the order of the file.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "game/state/level_constants.hpp"

namespace sb::game {

inline constexpr int SAVE_FILE_COUNT = 9;

// The record of one save file: where its story stands, its statistics and its modifiers. An absent
// key reads as 0 or false; the fields that are optional were never written for this file.
struct StoryRecord {
    int level = TUTORIAL_LEVEL;  // where the story resumes
    int retries = 0;
    double time = 0.0;                // play time, seconds
    double speedrun_time = 0.0;       // seconds
    bool ended = false;               // finished: the progress is no longer saved
    bool intro_cutscene = false;      // the story has started (the intro was seen)
    std::optional<int> extra_time;    // percent: 0, 10, 25, 50, 75 or 100
    bool used_accessibility = false;  // played with extra time; only ever set
    // Random order: the run position and the order of the run (a valid run order, or absent).
    std::optional<int> random_levels_index;
    std::optional<std::vector<int>> random_levels_order;
    // The per-level draws of mirror and swap 2, by level index (102 flags each).
    std::optional<std::vector<bool>> levels_mirror;
    std::optional<std::vector<bool>> levels_swap;
    // Modifiers.
    int cutscenes = 0;          // 0 shown, 1 skipped
    int speedrun_timer = 0;     // 1 shows the speedrun timer
    int speedrun_pausable = 0;  // 1 stops the speedrun clock while paused
    int order = 0;              // 0 normal, 1 random
    int mirror = 0;             // 0 no, 1 yes, 2 drawn per level
    int swap = 0;

    bool operator==(const StoryRecord&) const = default;
};

// The achievements held, in the order they were first stored (the order they are handed on).
struct Achievements {
    std::vector<std::string> unlocked;

    bool has(std::string_view key) const {
        return std::find(unlocked.begin(), unlocked.end(), key) != unlocked.end();
    }
    // True when the key is new.
    bool add(std::string_view key) {
        if (has(key)) return false;
        unlocked.emplace_back(key);
        return true;
    }
    bool operator==(const Achievements&) const = default;
};

// The speedrun menu's choices, kept in the save data.
struct SpeedrunChoices {
    bool speedrun_mode = false;
    bool speedrun_pausable = false;
    bool operator==(const SpeedrunChoices&) const = default;
};

// Everything the save file holds that the game reads. The copies of "video" and "language" in the
// save data are defaults nobody reads; the store keeps them as they are.
struct SavedData {
    int default_save_file = 1;  // 1..9, the save file shown first
    // By save-file number - 1; absent until the save menu first shows that file.
    std::array<std::optional<StoryRecord>, SAVE_FILE_COUNT> save_files;
    Achievements achievements;
    bool last_level = false;     // the final level is unlocked
    bool keyboard_test = false;  // nobody reads it; the settings' mark decides
    std::optional<SpeedrunChoices> speedrun;

    // The record of save file 1..9, or nullptr.
    const StoryRecord* save_file(int number) const {
        if (number < 1 || number > SAVE_FILE_COUNT) return nullptr;
        const auto& r = save_files[static_cast<size_t>(number - 1)];
        return r ? &*r : nullptr;
    }
    bool operator==(const SavedData&) const = default;
};

struct VideoSettings {
    bool fullscreen = true;
    // Absent when never stored.
    std::optional<Vec2i> window_resolution;
    bool pixel_perfect = false;
    bool shader_curvature = true;
    bool shader_scanlines = true;
    bool shader_distortion = true;
    bool shader_aberration = true;
    bool operator==(const VideoSettings&) const = default;
};

// Volume levels 0 to 100.
struct AudioLevels {
    int master = 100;
    int music = 100;
    int sounds = 100;
    bool operator==(const AudioLevels&) const = default;
};

// The controls menu's marks (spelled as stored).
struct ControlsFlags {
    bool keyboard_controls_overwitten = false;
    bool controller_controls_overwitten = false;
    bool operator==(const ControlsFlags&) const = default;
};

// The settings the game reads as fields. The stored bindings ("controls") are input events in
// their stored form, which the input tracker reads itself.
struct StoredSettings {
    std::string language = "en";
    std::optional<VideoSettings> video;
    std::optional<AudioLevels> audio;
    std::optional<ControlsFlags> controls_bools;
    bool keyboard_test = false;  // the keyboard test was done
    bool operator==(const StoredSettings&) const = default;
};

}  // namespace sb::game
