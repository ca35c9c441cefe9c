// Story mode walks the levels in order: from level 15 to 35 each level's committed replay, played
// on the live level as the player would, wins it; the counter screen comes between; the save file
// records each step of progress.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/flow/main_scene.hpp"
#include "game/flow/replay_session.hpp"
#include "game/player/replay.hpp"
#include "game/state/level_loader_rules.hpp"
#include "tests/game/menus/menu_test_support.hpp"

namespace sb::game::testing {
namespace {

constexpr int CHAIN_FIRST = 15;
constexpr int CHAIN_LAST = 35;
constexpr int CHAIN_MAX_FRAMES = 60 * 30;

class StoryChain : public MenuWorld {};

TEST_F(StoryChain, PlaysLevels15To35WithTheCommittedReplaysChained) {
    reset_scene_registry();  // the real maps, not the menu tests' stand-in levels
    register_main_scene_scenes();
    Global::get().set_data_dir(STAFFBOUND_SOURCE_DIR);
    open_main_menu();
    Record record = SaveLoad::fresh_save_file_record();
    record["level"] = CHAIN_FIRST;
    record["cutscenes"] = 1;  // off: no intro
    main->save_load->save_data("save_file_1", record);
    menus->manage_load_save(1, read_story_record(record), false);
    for (int level = CHAIN_FIRST; level <= CHAIN_LAST; ++level) {
        const std::string name = level_names()[static_cast<size_t>(level)];
        SCOPED_TRACE(name);
        // Through the counter screen to the next level, which starts as a fresh load does.
        bool counter_seen = level == CHAIN_FIRST;
        for (int f = 0; f < 60 * 10; ++f) {
            counter_seen = counter_seen || loader->has_counter_screen();
            if (counter_seen && loader->level_loaded_index == level &&
                !loader->has_counter_screen() && level_running())
                break;
            frames(1);
        }
        ASSERT_EQ(loader->level_loaded_index, level);
        EXPECT_TRUE(counter_seen) << "no counter screen before the level";
        EXPECT_EQ(save_file_record(1)["level"], level) << "the progress saved";
        Result<Replay> replay = Replay::load(std::filesystem::path(STAFFBOUND_SOURCE_DIR) /
                                             "scenes" / "levels" / (name + ".replay"));
        ASSERT_TRUE(replay) << replay.error();
        auto session = ReplaySession::play(tree, std::move(*replay));
        for (int f = 0; f < CHAIN_MAX_FRAMES && !session->finished(); ++f) {
            tree.iteration(SceneTree::PHYSICS_DELTA);
            session->after_frame();
        }
        ASSERT_GT(session->won_at_frame(), 0u) << "the replay did not win on the live level";
    }
}

}  // namespace
}  // namespace sb::game::testing
