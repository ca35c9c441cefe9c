// Story mode walks the levels in order: in each stretch of the game each level's committed replay,
// played on the live level as the player would, wins it; the counter screen comes between; the
// save file records each step of progress. A stretch whose later maps have not landed yet is
// played up to the last level before the first missing map.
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

constexpr int CHAIN_MAX_FRAMES = 60 * 30;

struct Stretch {
    int first, last;
};

bool has_map(int level) {
    return std::filesystem::exists(std::filesystem::path(STAFFBOUND_SOURCE_DIR) /
                                   level_map_path(level_scene_path(level)));
}

class StoryChain : public MenuWorld, public ::testing::WithParamInterface<Stretch> {};

TEST_P(StoryChain, PlaysTheStretchWithTheCommittedReplaysChained) {
    const int CHAIN_FIRST = GetParam().first;
    int last = CHAIN_FIRST - 1;
    while (last < GetParam().last && has_map(last + 1)) ++last;
    if (last <= CHAIN_FIRST) GTEST_SKIP() << "the stretch's maps have not landed yet";
    const int CHAIN_LAST = last;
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
        ASSERT_GT(session->won_at_frame(), 0u)
            << "the replay did not win on the live level: " << session->result_line();
    }
}

INSTANTIATE_TEST_SUITE_P(Stretches, StoryChain,
                         ::testing::Values(Stretch{15, 35}, Stretch{35, 55}, Stretch{55, 80},
                                           Stretch{80, 100}),
                         [](const auto& info) {
                             return "Levels" + std::to_string(info.param.first) + "To" +
                                    std::to_string(info.param.last);
                         });

}  // namespace
}  // namespace sb::game::testing
