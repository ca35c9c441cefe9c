// A replay's `map` line, which the fixture levels of the mechanisms and platforms use (their
// replays are played four ways by tests/game/levels/fixture_replays_test.cpp).
#include <gtest/gtest.h>

#include <string>

#include "game/player/replay.hpp"

namespace sb::game::testing {
namespace {

// The `map` line: kept through a save, and only a path inside the data folder.
TEST(ReplayMapLine, ReadWrittenAndKeptInsideTheDataFolder) {
    struct Case {
        const char* line;
        const char* map;  // nullptr: refused
    };
    const Case cases[] = {
        {"map tests/fixtures/platforms/platforms_glass.tmx",
         "tests/fixtures/platforms/platforms_glass.tmx"},
        {"map /etc/passwd", nullptr},
        {"map ../outside.tmx", nullptr},
        {"map scenes/../../x.tmx", nullptr},
        {"map ", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Result<Replay> r =
            Replay::parse(std::string("staffbound replay 1\nlevel 5\n") + c.line + "\n-\n");
        if (!c.map) {
            EXPECT_FALSE(r);
            continue;
        }
        ASSERT_TRUE(r) << r.error();
        ASSERT_TRUE(r->map);
        EXPECT_EQ(*r->map, c.map);
        Result<Replay> again = Replay::parse(r->to_text());
        ASSERT_TRUE(again) << again.error();
        EXPECT_EQ(again->map, r->map);
        EXPECT_EQ(again->steps.size(), 1u);
    }
}

}  // namespace
}  // namespace sb::game::testing
