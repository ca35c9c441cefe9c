/*
 * Checks the clocks and the retry count of a run and their way in and out of a StoryRecord.
 * enter_story loads a record into RunStats, the advance calls add elapsed seconds, and
 * write_progress or write_ending copies the result back into a record together with the
 * RunPosition.
 */
#include <gtest/gtest.h>

#include "game/state/run_stats.hpp"

namespace sb::game {
namespace {

TEST(RunClocks, SpeedrunTimeIsTakenOnceUntilCleared) {
    RunStats stats;
    StoryRecord record;
    record.retries = 4;
    record.time = 10.0;
    record.speedrun_time = 20.0;
    stats.enter_story(record);
    EXPECT_EQ(stats.retry_count, 4);
    EXPECT_TRUE(stats.normal_timer_running && stats.speedrun_timer_running);
    double shown = 0.0;
    // `shown` receives the new total, 20 + 1 = 21, not the step.
    stats.advance_speedrun_clock(1.0, shown);
    stats.advance_normal_clock(1.0);
    EXPECT_DOUBLE_EQ(stats.speedrun_time, 21.0);
    EXPECT_DOUBLE_EQ(shown, 21.0);
    EXPECT_DOUBLE_EQ(stats.time, 11.0);

    // Back from a cutscene: the record's older speedrun time does not replace the running one.
    stats.enter_story(record);
    EXPECT_DOUBLE_EQ(stats.speedrun_time, 21.0);
    // The normal clock is taken afresh at each entry, so the running 11 goes back to the record's
    // 10.
    EXPECT_DOUBLE_EQ(stats.time, 10.0);

    // Clearing lets the next entry take the record's speedrun time again.
    stats.clear_speedrun_clock();
    stats.enter_story(record);
    EXPECT_DOUBLE_EQ(stats.speedrun_time, 20.0);

    // A finished timer ignores further steps: 5 more seconds leave it at 20.
    stats.speedrun_timer_finished = true;
    stats.advance_speedrun_clock(5.0, shown);
    EXPECT_DOUBLE_EQ(stats.speedrun_time, 20.0);
}

TEST(RunClocks, RetriesCountAboveTheTutorialOnly) {
    RunStats stats;
    stats.count_retry(0);
    EXPECT_EQ(stats.retry_count, 0);
    stats.count_retry(1);
    stats.count_retry(101);
    EXPECT_EQ(stats.retry_count, 2);
}

TEST(ProgressRecord, WritesTheRunAndKeepsTheAccessibilityMark) {
    RunStats stats;
    stats.retry_count = 3;
    stats.time = 7.5;
    stats.speedrun_time = 6.0;
    std::vector<int> order(102);
    for (int i = 0; i < 102; ++i) order[static_cast<size_t>(i)] = i;
    std::vector<bool> mirror(102, true);
    // Holds pointers to `order` and `mirror`, so both must outlive it. The null at the end stands
    // for no swap list, which leaves levels_swap unset below.
    RunPosition at{12, 0, true, 12, &order, MODIFIER_RANDOM, MODIFIER_ON, &mirror, nullptr};

    StoryRecord record;
    record.used_accessibility = true;
    record.mirror = 2;
    write_progress(record, stats, at);
    EXPECT_EQ(record.level, 12);
    EXPECT_EQ(record.retries, 3);
    EXPECT_EQ(record.time, 7.5);
    EXPECT_EQ(record.speedrun_time, 6.0);
    EXPECT_EQ(record.extra_time, 0);
    EXPECT_TRUE(record.used_accessibility);  // never written back to false
    EXPECT_EQ(record.random_levels_index, 12);
    ASSERT_TRUE(record.random_levels_order);
    EXPECT_EQ(record.random_levels_order->size(), 102u);
    ASSERT_TRUE(record.levels_mirror);
    EXPECT_EQ(record.levels_mirror->size(), 102u);
    EXPECT_FALSE(record.levels_swap);
    EXPECT_FALSE(record.ended);

    StoryRecord normal_order;
    // Only the level and extra time are given; the defaults mean normal order, so no random index
    // is written.
    write_progress(normal_order, stats, RunPosition{5, 20});
    EXPECT_FALSE(normal_order.random_levels_index);
    EXPECT_FALSE(normal_order.used_accessibility);
    EXPECT_EQ(normal_order.extra_time, 20);

    StoryRecord ending;
    write_ending(ending, stats, RunPosition{101, 20});
    EXPECT_TRUE(ending.ended);
    EXPECT_EQ(ending.level, 101);
    // The ending takes level 101 from the position but not its extra time of 20.
    EXPECT_FALSE(ending.extra_time);
}

}  // namespace
}  // namespace sb::game
