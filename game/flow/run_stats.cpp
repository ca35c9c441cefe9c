/*
 * Keeps the clocks and retry count of a run, writes them into save records and decides which
 * achievements a run has earned. enter_story loads the figures from a record and starts both
 * clocks, the advance methods add frame time, and write_progress or write_ending puts the result
 * back. The achievement functions work apart from that state: they turn a level number or the
 * facts of a finished run into keys, which grant_achievements then marks in a record.
 */
#include "game/flow/run_stats.hpp"

namespace sb::game {

const std::vector<LevelAchievement>& level_achievements() {
    static const std::vector<LevelAchievement> table = {
        {1, "symmetrical"},      {6, "wooden_platform"},  {11, "spikes"},
        {16, "sandstone"},       {21, "glass"},           {24, "springboard"},
        {27, "bellows"},         {31, "spike_ball"},      {36, "switch"},
        {41, "moving_platform"}, {46, "button"},          {51, "spiked_pendulum"},
        {56, "box"},             {61, "smasher"},         {66, "fireball"},
        {71, "quantum_platform"}, {76, "directional_block"}, {81, "toggle_platform"},
        {86, "swapper"},         {91, "final_stretch"},   {100, "dungeon_master"},
    };
    return table;
}

std::optional<std::string_view> level_achievement_key(int level_index) {
    // Levels without an entry give nullopt: 24 gives "springboard", 25 gives nothing.
    for (const auto& a : level_achievements())
        if (a.level == level_index) return a.key;
    return std::nullopt;
}

const std::vector<std::string_view>& beat_game_achievement_keys() {
    static const std::vector<std::string_view> keys = {"twinhand", "speedrun", "retries",
                                                       "randomizer"};
    return keys;
}

// Both limits are inclusive, and either clock alone can earn "speedrun". "randomizer" needs the
// random order and random mirroring together. The keys must match those in
// beat_game_achievement_keys.
std::vector<std::string_view> beat_game_achievements_earned(const RunFacts& f) {
    std::vector<std::string_view> earned = {"twinhand"};
    if (f.normal_time <= SPEEDRUN_ACHIEVEMENT_SECONDS ||
        f.speedrun_time <= SPEEDRUN_ACHIEVEMENT_SECONDS)
        earned.push_back("speedrun");
    if (f.retries <= RETRIES_ACHIEVEMENT_LIMIT) earned.push_back("retries");
    if (f.random_order && f.mirror == MODIFIER_RANDOM) earned.push_back("randomizer");
    return earned;
}

bool grant_achievements(Record& achievements, const std::vector<std::string_view>& keys) {
    if (!achievements.is_object()) achievements = Record::object();
    bool changed = false;
    for (auto key : keys) {
        std::string k(key);
        auto it = achievements.find(k);
        // Just a stored `true` counts as granted; a `false` or a value of another type is
        // overwritten. The result is true when at least one key was newly set, so granting the
        // same keys again returns false.
        if (it != achievements.end() && it->is_boolean() && it->get<bool>()) continue;
        achievements[k] = true;
        changed = true;
    }
    return changed;
}

void RunStats::advance_speedrun_clock(double delta, double& global_speedrun) {
    // Once finished, the clock stands still even while the running flag is set, and the global
    // copy keeps its last value.
    if (!speedrun_timer_running || speedrun_timer_finished) return;
    speedrun_time += delta;
    global_speedrun = speedrun_time;
}

void RunStats::advance_normal_clock(double delta) {
    if (normal_timer_running) time += delta;
}

void RunStats::enter_story(const StoryRecord& record) {
    retry_count = record.retries;
    time = record.time;
    // The stored speedrun time is taken once. Entering the story again must not set a clock that
    // has run on to 95 seconds back to a stored 90; clear_speedrun_clock lifts this guard.
    if (!speedrun_time_already_loaded) {
        speedrun_time = record.speedrun_time;
        speedrun_time_already_loaded = true;
    }
    normal_timer_running = true;
    speedrun_timer_running = true;
    used_accessibility = record.used_accessibility;
}

void RunStats::clear_speedrun_clock() {
    speedrun_time = 0.0;
    speedrun_timer_finished = false;
    speedrun_time_already_loaded = false;
}

namespace {

void write_common(Record& record, const RunStats& stats, const RunPosition& at) {
    record["level"] = at.level_index;
    record["retries"] = stats.retry_count;
    record["time"] = stats.time;
    record["speedrun_time"] = stats.speedrun_time;
}

void write_order_and_draws(Record& record, const RunPosition& at) {
    if (at.random) {
        record["random_levels_index"] = at.position;
        // A random run without an order stores an empty list, so the key is present either way.
        record["random_levels_order"] = at.order ? Record(*at.order) : Record::array();
    }
    // Draws are stored just for a modifier set to random; otherwise a list already in the record
    // is left untouched.
    if (at.mirror == MODIFIER_RANDOM && at.levels_mirror)
        record["levels_mirror"] = Record(*at.levels_mirror);
    if (at.swap == MODIFIER_RANDOM && at.levels_swap)
        record["levels_swap"] = Record(*at.levels_swap);
}

}  // namespace

void write_progress(Record& record, const RunStats& stats, const RunPosition& at) {
    if (!record.is_object()) record = Record::object();
    write_common(record, stats, at);
    record["extra_time"] = at.extra_time;
    // Once a run has used extra time it stays marked, whatever the setting is now.
    if (stats.used_accessibility) record["used_accessibility"] = true;
    write_order_and_draws(record, at);
}

// Unlike write_progress this leaves `extra_time` and `used_accessibility` as the record has them,
// and it adds the `ended` mark.
void write_ending(Record& record, const RunStats& stats, const RunPosition& at) {
    if (!record.is_object()) record = Record::object();
    write_common(record, stats, at);
    record["ended"] = true;
    write_order_and_draws(record, at);
}

}  // namespace sb::game
