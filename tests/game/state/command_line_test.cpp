/*
 * Feeds argument lists to parse_command_line and checks both parts of what it returns: the filled
 * options when `error` is empty, and a readable reason when it is not. One test passes its options
 * together in a single list, the other one faulty list per row.
 */
#include <gtest/gtest.h>

#include "game/state/command_line.hpp"

namespace sb::game {
namespace {

TEST(CommandLine, ReadsEveryOption) {
    auto r = parse_command_line({"--headless", "--frames", "120", "--screenshot", "out.png",
                                 "--level", "7", "--replay", "a.replay", "--record", "b.replay",
                                 "--data-dir", "/tmp/x", "--window", "1280x720", "--test-card",
                                 "--cutscene", "ending"});
    // Stops here on a failed parse, as the option checks below would only repeat that failure.
    ASSERT_EQ(r.error, "");
    const CommandLine& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.screenshot, "out.png");
    EXPECT_EQ(o.level, 7);
    EXPECT_EQ(o.replay, "a.replay");
    EXPECT_EQ(o.record, "b.replay");
    EXPECT_EQ(o.data_dir, "/tmp/x");
    EXPECT_EQ(o.window_width, 1280);
    EXPECT_EQ(o.window_height, 720);
    EXPECT_TRUE(o.test_card);
    EXPECT_EQ(o.cutscene, "ending");
}

TEST(CommandLine, RejectsBadValuesWithAClearReason) {
    struct Row {
        std::vector<std::string> args;
        std::string reason;
    };
    // Level bounds are inclusive, so 102 is the first index too high, and 1e3 is refused rather
    // than read as 1000. A zero width is refused like a missing height.
    const Row rows[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "--frames needs a whole number"},
        {{"--frames", "-3"}, "--frames needs a whole number"},
        {{"--level", "102"}, "level index from 0 to 101"},
        {{"--level", "1e3"}, "level index from 0 to 101"},
        {{"--window", "800"}, "--window needs a size"},
        {{"--window", "0x600"}, "--window needs a size"},
        {{"--screenshot", ""}, "--screenshot needs a path"},
        {{"--cutscene", "credits"}, "--cutscene needs intro or ending"},
        {{"--fly"}, "unknown option \"--fly\""},
    };
    for (const Row& row : rows) {
        auto r = parse_command_line(row.args);
        // The reason need only occur somewhere in the message, so the wording around it is free to
        // change.
        EXPECT_NE(r.error.find(row.reason), std::string::npos) << r.error;
    }
}

}  // namespace
}  // namespace sb::game
