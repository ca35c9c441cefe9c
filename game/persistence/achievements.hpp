// The 25 achievements: one for winning each of 21 levels, four for finishing the story. The keys
// are the store client's achievement names and the keys of the save data's "achievements".
// Extra time (accessibility) blocks every one of them.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "game/state/save_records.hpp"

namespace sb::game {

class SaveLoad;

struct LevelAchievement {
    int level_index;
    std::string_view key;
};

inline constexpr std::array<LevelAchievement, 21> LEVEL_ACHIEVEMENTS = {{
    {1, "symmetrical"},
    {6, "wooden_platform"},
    {11, "spikes"},
    {16, "sandstone"},
    {21, "glass"},
    {24, "springboard"},
    {27, "bellows"},
    {31, "spike_ball"},
    {36, "switch"},
    {41, "moving_platform"},
    {46, "button"},
    {51, "spiked_pendulum"},
    {56, "box"},
    {61, "smasher"},
    {66, "fireball"},
    {71, "quantum_platform"},
    {76, "directional_block"},
    {81, "toggle_platform"},
    {86, "swapper"},
    {91, "final_stretch"},
    {100, "dungeon_master"},
}};

inline constexpr std::array<std::string_view, 4> BEAT_GAME_ACHIEVEMENTS = {"twinhand", "speedrun",
                                                                           "retries", "randomizer"};

// Finishing within this many seconds on either clock grants "speedrun".
inline constexpr double SPEEDRUN_ACHIEVEMENT_SECONDS = 1800.0;
// At most this many retries grant "retries".
inline constexpr int RETRIES_ACHIEVEMENT_MAX = 300;

// All 25 keys: the level ones in level order, then the story ones.
const std::array<std::string_view, 25>& achievement_names();
bool is_achievement_name(std::string_view key);
// The achievement that winning this level grants, if any.
std::optional<std::string_view> level_achievement(int level_index);
// Achievements count only without extra time.
inline bool achievements_allowed(int extra_time) {
    return extra_time == 0;
}

// The run as it stands when the story is finished.
struct FinishedRun {
    double normal_time = 0.0;    // seconds on the play-time clock
    double speedrun_time = 0.0;  // seconds on the speedrun clock
    int retry_count = 0;
    int order = 0;   // 0 normal, 1 random
    int mirror = 0;  // 0 no, 1 yes, 2 random per level
};
// The story achievements whose condition holds, in table order.
std::vector<std::string_view> beat_game_achievements_earned(const FinishedRun& run);

// Adds to `achievements` what winning `level_index` grants; true when something new was added.
// Nothing with extra time.
bool add_level_achievement(Achievements& achievements, int level_index, int extra_time);
// The same for the story achievements.
bool add_beat_game_achievements(Achievements& achievements, const FinishedRun& run, int extra_time);

// The whole step at a win (not for an instant next level): reads the achievements afresh from the
// store, adds the level's one, and if something was new stores it, reloads the save data and, on
// Steam builds, hands the whole dictionary to the bridge in Global. True when something was new.
bool grant_level_achievement(SaveLoad& save_load, int level_index);
// The same at the end of the story; only in story mode and without extra time.
bool grant_beat_game_achievements(SaveLoad& save_load, const FinishedRun& run);

}  // namespace sb::game
