// The statistics of a run (retries, the play-time and speedrun clocks) and how a story record takes
// them in and writes them out. Plain data and functions: the level loader owns one RunStats and
// calls the save store around them.
#pragma once

#include <vector>

#include "game/state/level_loader_rules.hpp"
#include "game/state/save_records.hpp"

namespace sb::game {

struct RunStats {
    int retry_count = 0;
    double time = 0.0;           // the normal clock, seconds
    double speedrun_time = 0.0;  // the speedrun clock, seconds
    bool normal_timer_running = false;
    bool speedrun_timer_running = false;
    bool speedrun_timer_finished = false;
    bool speedrun_time_already_loaded = false;
    bool used_accessibility = false;

    // Advances the clocks by one frame. The speedrun clock is returned through `global_speedrun`
    // only while it runs, so the shown time follows it.
    void advance_speedrun_clock(double delta, double& global_speedrun);
    void advance_normal_clock(double delta);

    // Entering a story run from its record: the retries and play time always, the speedrun time
    // only once after each clearing, so a cutscene's return keeps the running time.
    void enter_story(const StoryRecord& record);
    // Back to an empty, stopped speedrun clock.
    void clear_speedrun_clock();
    // A retry counts only above the tutorial.
    void count_retry(int level_index) {
        if (level_index > TUTORIAL_LEVEL) ++retry_count;
    }
};

// Where the run stands, for writing into its record.
struct RunPosition {
    int level_index = 0;
    int extra_time = 0;
    bool random = false;
    int position = 0;
    const std::vector<int>* order = nullptr;
    int mirror = MODIFIER_OFF;
    int swap = MODIFIER_OFF;
    const std::vector<bool>* levels_mirror = nullptr;
    const std::vector<bool>* levels_swap = nullptr;
};
// What a progress save writes into a story record.
void write_progress(StoryRecord& record, const RunStats& stats, const RunPosition& at);
// What the end of the game writes: the progress without the accessibility fields, and `ended`.
void write_ending(StoryRecord& record, const RunStats& stats, const RunPosition& at);

}  // namespace sb::game
