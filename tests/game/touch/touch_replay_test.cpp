// Phone replays: the touch form of the replay file reads and writes back, refuses what is not a
// touch, and the committed phone replay of level 1 wins it in the phone build.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.hpp"
#include "game/flow/replay_session.hpp"
#include "game/persistence/save_load.hpp"
#include "game/player/replay.hpp"
#include "game/state/command_line.hpp"
#include "game/state/global.hpp"
#include "game/state/scenes.hpp"
#include "tests/game/flow/level_loader_test_support.hpp"
#include "tests/game/replay_deals.hpp"

namespace sb::game::testing {
namespace {

TEST(PhoneReplayFile, TouchesReadAndWriteBack) {
    const std::string text =
        "staffbound replay 1\nlevel 1\nflavour phone\n-\ntouch 0 480 800 touch 1 1920 800\n"
        "right_l touch 0 550 800\n";
    Result<Replay> r = Replay::parse(text);
    ASSERT_TRUE(r) << r.error();
    EXPECT_TRUE(r->phone);
    ASSERT_EQ(r->steps.size(), 3u);
    EXPECT_EQ(r->touches_at(1), (std::vector<ReplayTouch>{{0, 480, 800}, {1, 1920, 800}}));
    EXPECT_EQ(r->to_text(), text);
}

TEST(PhoneReplayFile, RefusesBadTouches) {
    struct Case {
        const char* name;
        const char* lines;
    };
    // clang-format off
    const Case cases[] = {
        {"touches in a desktop replay", "touch 0 1 1\n"},
        {"a finger given twice", "flavour phone\ntouch 0 1 1 touch 0 2 2\n"},
        {"off the screen", "flavour phone\ntouch 0 2401 10\n"},
        {"a finger id too high", "flavour phone\ntouch 10 1 1\n"},
        {"too few numbers", "flavour phone\ntouch 0 1\n"},
        {"not a number", "flavour phone\ntouch 0 x 1\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Replay::parse(std::string("staffbound replay 1\n") + c.lines));
    }
}

TEST(PhoneReplay, WinsLevel1InThePhoneBuild) {
    if (!build_flags().mobile) GTEST_SKIP() << "phone replays are played by the phone build";
    Global::reinit(build_flags());
    reset_scene_registry();
    const auto path = std::filesystem::path(STAFFBOUND_SOURCE_DIR) / "scenes" / "levels" /
                      "basic_zigzags.touch.replay";
    TempFolder folder;
    SaveLoadConfig config;
    config.executable_dir = folder.path();
    config.user_data_dir = folder.path();
    config.system_locale = [] { return std::string("en"); };
    CommandLine options;
    options.replay = path.string();
    log::Capture capture;
    EXPECT_EQ(run_replay(options, config), 0) << capture.text();
    EXPECT_NE(capture.text().find("result: won at frame"), std::string::npos) << capture.text();
}

// A deal moves the thumbs as it moves the heirs: mirrored, the whole glass is seen in a mirror
// (each thumb goes to the other half and strokes the other way); swapped, the thumbs change
// halves and stroke as before; both, each keeps its half and strokes the other way.
Replay dealt_touches(Replay r, Deal d) {
    const int w = Replay::PHONE_WIDTH;
    auto swap_half = [w](int x) { return x < w / 2 ? x + w / 2 : x - w / 2; };
    for (auto& step : r.touches)
        for (ReplayTouch& t : step) {
            if (deal_swaps(d)) t.x = swap_half(t.x);
            if (deal_mirrors(d)) t.x = w - t.x;
        }
    return r;
}

TEST(PhoneReplay, WinsLevel1InEveryDeal) {
    if (!build_flags().mobile) GTEST_SKIP() << "phone replays are played by the phone build";
    Global::reinit(build_flags());
    reset_scene_registry();
    Global::get().set_data_dir(STAFFBOUND_SOURCE_DIR);
    Result<Replay> replay = Replay::load(std::filesystem::path(STAFFBOUND_SOURCE_DIR) / "scenes" /
                                         "levels" / "basic_zigzags.touch.replay");
    ASSERT_TRUE(replay) << replay.error();
    for (Deal d : EVERY_DEAL) {
        SCOPED_TRACE(deal_name(d));
        EXPECT_GT(play_dealt_replay(dealt_touches(*replay, d), 1, d, 1200), 0u);
    }
    // The deal is what wins: the plain thumbs do not win the swapped level.
    EXPECT_EQ(play_dealt_replay(*replay, 1, Deal::Swap, 1200), 0u);
    leave_replay_world();
    Global::reinit(build_flags());
}

TEST(PhoneReplay, TheDesktopBuildDoesNotPlayOne) {
    Global::reinit(BuildFlags{false, false});
    reset_scene_registry();
    const auto path = std::filesystem::path(STAFFBOUND_SOURCE_DIR) / "scenes" / "levels" /
                      "basic_zigzags.touch.replay";
    TempFolder folder;
    SaveLoadConfig config;
    config.executable_dir = folder.path();
    config.user_data_dir = folder.path();
    CommandLine options;
    options.replay = path.string();
    log::Capture capture;
    EXPECT_EQ(run_replay(options, config), 2);
    EXPECT_NE(capture.text().find("is a phone replay"), std::string::npos) << capture.text();
    Global::reinit(build_flags());
}

}  // namespace
}  // namespace sb::game::testing
