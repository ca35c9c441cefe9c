/*
 * Keeps a run's retry count and its two clocks, and copies them to and from the story record.
 * `enter_story` loads the values and starts both clocks, the advance methods add each frame's
 * delta, and the write functions store the result with the run's position. The writers change only
 * the fields they name, so the rest of the record survives.
 */
#include "game/state/run_stats.hpp"

namespace sb::game {

void RunStats::advance_speedrun_clock(double delta, double& global_speedrun) {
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
    // Loaded once only: if the live clock reads 75 and the record 60, entering again keeps 75.
    // `clear_speedrun_clock` lets the next entry load it anew.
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

void write_common(StoryRecord& record, const RunStats& stats, const RunPosition& at) {
    record.level = at.level_index;
    record.retries = stats.retry_count;
    record.time = stats.time;
    record.speedrun_time = stats.speedrun_time;
}

void write_order_and_draws(StoryRecord& record, const RunPosition& at) {
    if (at.random) {
        record.random_levels_index = at.position;
        // A missing order is stored as an empty one.
        record.random_levels_order = at.order ? *at.order : std::vector<int>{};
    }
    // Draws are stored only for a modifier set to random; otherwise the record keeps its earlier
    // ones.
    if (at.mirror == MODIFIER_RANDOM && at.levels_mirror) record.levels_mirror = *at.levels_mirror;
    if (at.swap == MODIFIER_RANDOM && at.levels_swap) record.levels_swap = *at.levels_swap;
}

}  // namespace

void write_progress(StoryRecord& record, const RunStats& stats, const RunPosition& at) {
    write_common(record, stats, at);
    record.extra_time = at.extra_time;
    // Once a run has used extra time it stays marked, whatever the setting is now.
    if (stats.used_accessibility) record.used_accessibility = true;
    write_order_and_draws(record, at);
}

// Leaves the extra time and accessibility mark as the record already has them.
void write_ending(StoryRecord& record, const RunStats& stats, const RunPosition& at) {
    write_common(record, stats, at);
    record.ended = true;
    write_order_and_draws(record, at);
}

}  // namespace sb::game
