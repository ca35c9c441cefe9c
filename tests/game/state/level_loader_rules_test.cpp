/*
 * Checks the rules that lead a run from level to level: scene paths by index, the drawing and
 * checking of random orders, the even flag draws, the step to the next level and the level number
 * used for music. Each Random starts from a constant in its test, and the step and music rules are
 * plain functions of their arguments.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/state/level_loader_rules.hpp"

namespace sb::game {
namespace {

TEST(LevelNames, EveryIndexNamesALevelScene) {
    const auto& names = level_names();
    // A set drops repeats, so one name entered in place of another would bring the count down to
    // 101.
    std::set<std::string> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), 102u);
    EXPECT_EQ(level_scene_path(0), "scenes/levels/tutorial");
    EXPECT_EQ(level_scene_path(70), "scenes/levels/boxes_from_avobe");
    EXPECT_EQ(level_scene_path(101), "scenes/levels/scrolling_level");
    for (const auto& n : names) {
        ASSERT_FALSE(n.empty());
        // The casts below are needed because islower and isdigit are undefined for a negative
        // char.
        for (char c : n)
            ASSERT_TRUE(std::islower(static_cast<unsigned char>(c)) ||
                        std::isdigit(static_cast<unsigned char>(c)) || c == '_')
                << n;
    }
    EXPECT_EQ(level_scene_path(-1), "");
    EXPECT_EQ(level_scene_path(102), "");
}

TEST(RandomOrder, AlwaysAFullRunWithTheFirstLevelInFrontAndTheFinalLast) {
    Random random(7);
    int tutorial_not_second = 0;
    // 101 is reserved for the end of the run and -5 is no level, so both fall back to 0. 100 is
    // the highest first level that is kept.
    for (int first : {0, 1, 37, 100, 101, -5}) {
        for (int round = 0; round < 50; ++round) {
            auto order = draw_random_order(first, random);
            ASSERT_EQ(order.size(), 102u);
            ASSERT_TRUE(is_valid_order(order));
            int expected_first = (first < 0 || first > 100) ? 0 : first;
            EXPECT_EQ(order.front(), expected_first);
            EXPECT_EQ(order.back(), 101);
            // The rounds for 101 and -5 open with 0, so their second entry is never 0 and they add
            // 100 to the count by themselves. Going above 100 takes at least one draw for 1, 37 or
            // 100 with the tutorial further back than second.
            if (first != 0 && order[1] != 0) ++tutorial_not_second;
        }
    }
    // The tutorial lands anywhere when it is not the first level.
    EXPECT_GT(tutorial_not_second, 100);
}

TEST(RandomOrder, ShufflesTheMiddle) {
    Random random(1);
    auto a = draw_random_order(0, random);
    auto b = draw_random_order(0, random);
    EXPECT_NE(a, b);
    // Without the 0 in front and the 101 at the end, the rest must be 1 to 100, once each.
    std::vector<int> sorted(a.begin() + 1, a.end() - 1);
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 100; ++i) EXPECT_EQ(sorted[static_cast<size_t>(i)], i + 1);
}

TEST(RandomOrder, ValidityCheck) {
    Random random(3);
    auto good = draw_random_order(5, random);
    EXPECT_TRUE(is_valid_order(good));
    auto short_order = good;
    short_order.pop_back();
    EXPECT_FALSE(is_valid_order(short_order));
    auto duplicate = good;
    // The length stays 102, so the contents have to give this one away.
    duplicate[3] = duplicate[4];
    EXPECT_FALSE(is_valid_order(duplicate));
    auto final_not_last = good;
    // Still one of each level, but now 101 opens the order and 5 closes it.
    std::swap(final_not_last[0], final_not_last[101]);
    EXPECT_FALSE(is_valid_order(final_not_last));
}

TEST(Draws, OneHundredTwoFlagsOfEvenOdds) {
    Random random(11);
    int trues = 0;
    for (int round = 0; round < 100; ++round) {
        auto flags = draw_flags(random);
        ASSERT_EQ(flags.size(), 102u);
        trues += static_cast<int>(std::count(flags.begin(), flags.end(), true));
    }
    // 100 rounds of 102 flags make 10200; the tolerance accepts from 4794 to 5406 trues, about six
    // standard deviations each way.
    EXPECT_NEAR(trues / 10200.0, 0.5, 0.03);
}

TEST(Steps, BetweenLevels) {
    struct Case {
        const char* what;
        int got;
        int expected;
    };
    // Positions count places in a random order, levels count indexes. An instant next holds at
    // position 101, while a win there wraps to 0. Levels wrap to 1 instead, passing over the
    // tutorial, and a win on 100 reaches 101 only when the final is unlocked.
    const Case cases[] = {
        {"instant next in random order", instant_next_position(5), 6},
        {"instant next keeps the final position", instant_next_position(101), 101},
        {"instant next from 100", instant_next_position(100), 101},
        {"instant next level", instant_next_level(41), 42},
        {"instant next past the final level", instant_next_level(101), 1},
        {"instant next to the final level", instant_next_level(100), 101},
        {"win after the tutorial", next_level_after_win(0, false), 1},
        {"win on 100, final locked", next_level_after_win(100, false), 1},
        {"win on 100, final unlocked", next_level_after_win(100, true), 101},
        {"win on 101", next_level_after_win(101, true), 1},
        {"win in random order", next_position_after_win(100), 101},
        {"win past the end of the order", next_position_after_win(101), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(MusicLevel, FollowsThePositionInRandomOrder) {
    std::vector<int> from_tutorial = {0, 5, 7};
    std::vector<int> from_level = {42, 5, 7};
    std::vector<int> from_final = {101, 5, 7};
    // In normal order the level number itself is used, in random order the position. At position
    // 0, level 42 counts as 1, while levels 0 and 101 keep their own numbers.
    EXPECT_EQ(music_level(false, 42, 3, from_level), 42);
    EXPECT_EQ(music_level(true, 7, 2, from_level), 2);
    EXPECT_EQ(music_level(true, 0, 0, from_tutorial), 0);
    EXPECT_EQ(music_level(true, 42, 0, from_level), 1);
    EXPECT_EQ(music_level(true, 101, 0, from_final), 101);
}

}  // namespace
}  // namespace sb::game
