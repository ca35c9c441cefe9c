/*
 * Checks what Global makes of the build flags it is given and which fields reset() puts back. The
 * objects are local to each test, so nothing carries over from one to the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/state/global.hpp"

namespace sb::game {
namespace {

TEST(Global, BuildFlagRuleThePhoneBuildWins) {
    struct Row {
        BuildFlags built;
        bool mobile, steam;
    };
    // The last row is the one that decides: with both flags set, mobile stays true and steam turns
    // false.
    const Row rows[] = {
        {{false, false}, false, false},
        {{true, false}, true, false},
        {{false, true}, false, true},
        {{true, true}, true, false},
    };
    for (const Row& r : rows) {
        Global g(r.built);
        EXPECT_EQ(g.mobile, r.mobile);
        EXPECT_EQ(g.steam, r.steam);
    }
}

TEST(Global, TheBinaryFlavourHoldsTheRule) {
    const char* flavour = std::getenv("SB_FLAVOUR");
    Global g(build_flags());
    EXPECT_FALSE(g.mobile && g.steam);
    // getenv gives null when the variable is unset, and a std::string must not be built from null.
    // With no known flavour only the check above applies.
    const std::string f = flavour ? flavour : "";
    if (f == "mobile") {
        EXPECT_TRUE(g.mobile);
    } else if (f == "steam") {
        EXPECT_TRUE(g.steam);
    } else if (f == "desktop") {
        EXPECT_FALSE(g.mobile || g.steam);
    }
}

TEST(Global, ResetRestoresTheRunDefaultsAndKeepsTheRest) {
    Global g(BuildFlags{});
    EXPECT_EQ(g.level_selected, 0);
    g.language = "fr";
    g.extra_time = 50;
    g.speedrun_mode = true;
    g.speedrun_pausable = true;
    g.speedrun_time = 12.5;
    g.in_story_mode = true;
    g.game_ended = true;
    g.level_selected = 42;
    g.clear_selected = 2;
    g.mirror_selected = 1;
    g.swap_selected = 2;
    g.reset();
    EXPECT_EQ(g.extra_time, 0);
    EXPECT_FALSE(g.speedrun_mode);
    EXPECT_EQ(g.speedrun_time, 0.0);
    EXPECT_FALSE(g.in_story_mode);
    // Not the starting value: a new Global selects level 0, a reset one level 1.
    EXPECT_EQ(g.level_selected, 1);
    EXPECT_EQ(g.clear_selected, 0);
    EXPECT_EQ(g.mirror_selected, 0);
    EXPECT_EQ(g.swap_selected, 0);
    // These three were changed above as well, but reset() must leave them alone.
    EXPECT_TRUE(g.speedrun_pausable);
    EXPECT_TRUE(g.game_ended);
    EXPECT_EQ(g.language, "fr");
}

}  // namespace
}  // namespace sb::game
