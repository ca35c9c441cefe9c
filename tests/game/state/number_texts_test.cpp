// The clocks as the menus show them, around the 99-hour cap: everything under 100 hours reads as
// it is; only 100 hours or more reads as the end of the clock.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/state/number_texts.hpp"

namespace sb::game {
namespace {

TEST(NumberTexts, ClocksReadAsTheyAreUpToTheHundredthHour) {
    constexpr double H = 3600.0;
    struct Case {
        const char* name;
        double seconds;
        const char* time;
        const char* speedrun;
    };
    // Fractions are cut, not rounded: a millisecond below 360000 s still ends in 59, or 59:999
    // with milliseconds. 1.001 has no exact binary form, so a careless cut could lose its last
    // millisecond. NaN fails every ordered comparison, so a plain clamp between two limits may let
    // it through; here it must read as zero, like a negative time.
    const Case cases[] = {
        {"nothing played", 0.0, "0:00:00", "0:00:00:000"},
        {"1 h 2 min 5.5 s", H + 125.5, "1:02:05", "1:02:05:500"},
        {"a millisecond", 1.001, "0:00:01", "0:00:01:001"},
        {"99 h 30 min", 99 * H + 1800.0, "99:30:00", "99:30:00:000"},
        {"just under 100 h", 100 * H - 0.001, "99:59:59", "99:59:59:999"},
        {"99 h 59 min 59 s", 99 * H + 3599.0, "99:59:59", "99:59:59:000"},
        {"exactly 100 h", 100 * H, "99:59:59", "99:59:59:999"},
        {"100 h 30 min", 100 * H + 1800.0, "99:59:59", "99:59:59:999"},
        {"far beyond", 1e12, "99:59:59", "99:59:59:999"},
        {"negative", -5.0, "0:00:00", "0:00:00:000"},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), "0:00:00", "0:00:00:000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(time_text(c.seconds), c.time);
        EXPECT_EQ(speedrun_time_text(c.seconds), c.speedrun);
    }
}

TEST(NumberTexts, PaddedWithZeros) {
    EXPECT_EQ(level_number_text(7), "007");
    EXPECT_EQ(level_number_text(42), "042");
    EXPECT_EQ(level_number_text(101), "101");
    // Five digits is a minimum width, not a limit. Only with the second argument true does the
    // count stop at 99999; otherwise 1234567 is shown whole.
    EXPECT_EQ(retries_number_text(42), "00042");
    EXPECT_EQ(retries_number_text(99999, true), "99999");
    EXPECT_EQ(retries_number_text(100000, true), "99999");
    EXPECT_EQ(retries_number_text(1234567), "1234567");
    EXPECT_EQ(retries_number_text(0), "00000");
    // Level numbers stop at 999 without being asked to, and negative numbers read as zero in both
    // texts.
    EXPECT_EQ(level_number_text(1000), "999");
    EXPECT_EQ(level_number_text(-3), "000");
    EXPECT_EQ(retries_number_text(-1), "00000");
}

}  // namespace
}  // namespace sb::game
