// Every level of the game that has a committed replay (scenes/levels/<name>.replay beside its map)
// must be won by it, played headless from the level's start. A replay that stops winning after a
// change of the motor or of a map is a real fault.
#include <filesystem>

#include "engine/core/log.hpp"
#include "game/flow/replay_session.hpp"
#include "game/persistence/save_load.hpp"
#include "game/state/command_line.hpp"
#include "game/state/level_loader_rules.hpp"
#include "tests/game/flow/level_loader_test_support.hpp"
#include "tests/game/save_config_support.hpp"

namespace sb::game::testing {
namespace {

TEST(CommittedLevelReplays, EachWinsItsLevelPlain) {
    Global::reinit(BuildFlags{false, false});
    reset_scene_registry();
    const std::filesystem::path levels = Global::get().resources().data_dir() / "scenes" / "levels";
    int played = 0;
    for (const auto& entry : std::filesystem::directory_iterator(levels)) {
        if (entry.path().extension() != ".replay") continue;
        const std::string name = entry.path().stem().string();
        // Phone replays (<name>.touch.replay) are played by the phone build's own test.
        if (std::filesystem::path(name).extension() == ".touch") continue;
        int index = -1;
        for (int i = 0; i < LEVEL_COUNT; ++i)
            if (level_names()[static_cast<size_t>(i)] == name) index = i;
        ASSERT_GE(index, 0) << entry.path() << " is named after no level of the level list";
        TempFolder folder;
        SaveLoadConfig config = scratch_save_config(folder.path(), false);
        CommandLine options;
        options.replay = entry.path().string();
        options.level = index;
        log::Capture capture;
        EXPECT_EQ(run_replay(options, config), 0) << name << ": " << capture.text();
        ++played;
    }
    if (played == 0) GTEST_SKIP() << "no level has a committed replay yet";
}

}  // namespace
}  // namespace sb::game::testing
