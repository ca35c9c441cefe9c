// The end of the story, whole: a story on a save file stands at the final level, the committed
// replay climbs it through the real menus, loader, level and credits, and the game comes back to
// the main menu. The save file is then ended and the story's achievements are there, unless the
// run used extra time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/core/canvas.hpp"
#include "engine/input/input_map.hpp"
#include "game/cutscenes/end_credits.hpp"
#include "game/final_level/lariat.hpp"
#include "game/final_level/royal_end.hpp"
#include "game/final_level/scrolling_level.hpp"
#include "game/flow/replay_session.hpp"
#include "game/menus/main_menu.hpp"
#include "game/menus/pause_menu.hpp"
#include "game/player/player_chara.hpp"
#include "game/player/replay.hpp"
#include "game/presentation/music_controller.hpp"
#include "game/presentation/translation_loader.hpp"
#include "tests/game/menus/menu_test_support.hpp"
#include "tests/game/replay_deals.hpp"

namespace sb::game::testing {
namespace {

// The lowest and highest z of the quads drawn.
class ZRange : public sb::Canvas {
  public:
    void draw_sprite(const SpriteDraw& d) override {
        lowest = std::min(lowest, d.z);
        highest = std::max(highest, d.z);
    }
    int lowest = std::numeric_limits<int>::max();
    int highest = std::numeric_limits<int>::min();
};

struct StoryEndCase {
    Deal deal;
    int extra_time;
};

class StoryEndWorld : public MenuWorld {
  protected:
    void SetUp() override {
        MenuWorld::SetUp();
        // The real final level, not the menus' stand-in.
        const std::string scene = level_scene_path(FINAL_LEVEL);
        register_scene(scene, [scene] {
            return build_scrolling_level(scene, "scenes/levels/scrolling_level.tmx");
        });
        Global::get().set_data_dir(STAFFBOUND_SOURCE_DIR);
        TranslationLoader().load();
        auto& input = sb::InputMap::of(tree);
        for (const char* a : REPLAY_ACTIONS)
            if (!input.has_action(a)) input.add_action(a);
        open_main_menu();
    }
    // A story on save file 2 standing at the final level, its cutscenes off, and the committed
    // replay playing into it as `deal` deals it.
    void start_story(Deal deal, int extra_time) {
        Result<Replay> replay = Replay::load(std::filesystem::path(STAFFBOUND_SOURCE_DIR) /
                                             "scenes/levels/scrolling_level.replay");
        ASSERT_TRUE(replay) << replay.error();
        prepare_replay(*replay, FINAL_LEVEL);
        Record record = SaveLoad::fresh_save_file_record();
        record["level"] = FINAL_LEVEL;
        record["cutscenes"] = 1;
        record["intro_cutscene"] = true;
        record["extra_time"] = extra_time;
        record["mirror"] = deal_mirrors(deal) ? MODIFIER_ON : MODIFIER_OFF;
        record["swap"] = deal_swaps(deal) ? MODIFIER_ON : MODIFIER_OFF;
        main->save_load->save_data(SaveLoad::save_file_key(2), record);
        menus->manage_load_save(2, read_story_record(record), false);
        frames(2);
        ASSERT_TRUE(dynamic_cast<ScrollingLevel*>(loader->current_level_instance.get()));
        session = ReplaySession::play(tree, dealt(*replay, deal));
    }
    // One frame of the game with the replay's inputs.
    void step() {
        frames(1);
        if (session) session->after_frame();
    }
    // Steps until `done` holds, at most `limit` frames; the frames taken.
    template <class Done>
    int step_until(Done done, int limit) {
        int n = 0;
        while (!done() && n < limit) {
            step();
            ++n;
        }
        return n;
    }
    void TearDown() override {
        session.reset();
        Global::get().player_charas = {};
        Global::get().set_data_dir(ResourceCache::find_data_dir({}));
        MenuWorld::TearDown();
    }
    std::unique_ptr<ReplaySession> session;
};

class FinalLevelStory : public StoryEndWorld, public ::testing::WithParamInterface<StoryEndCase> {};

TEST_P(FinalLevelStory, TheReplayClimbsIntoTheCreditsAndTheStoryEnds) {
    const StoryEndCase c = GetParam();
    start_story(c.deal, c.extra_time);
    if (HasFatalFailure()) return;
    EXPECT_EQ(Global::get().mirrored, deal_mirrors(c.deal)) << "the save file's modifiers apply";
    // The climb (under two minutes) and the credits' 32 s, with room to spare.
    constexpr int MAX_FRAMES = 60 * 60 * 3;
    int credits_at = -1, menu_at = -1, menus_opened = 0;
    bool was_menu = false;
    for (int f = 0; f < MAX_FRAMES && menu_at < 0; ++f) {
        step();
        if (credits_at < 0 && menus->end_credits_instance()) {
            credits_at = f;
            // Each heir walked in and is held under its arch, not beside it; the bosses have fled.
            auto* level = dynamic_cast<ScrollingLevel*>(loader->current_level_instance.get());
            ASSERT_TRUE(level);
            for (int h = 0; h < 2; ++h) {
                ASSERT_TRUE(level->chara_in_half(h) && level->royal_end(h));
                EXPECT_LE(std::abs(level->chara_in_half(h)->global_position().x -
                                   level->royal_end(h)->global_position().x),
                          8.0f)
                    << "half " << h;
                // Fleeing, or flown off already (a boss that has gone frees itself).
                const Lariat* boss = level->lariat(h);
                EXPECT_TRUE(!boss || boss->is_fleeing()) << "half " << h;
            }
        }
        // A page is up: the whole picture is drawn in one z order, and the credits must come
        // over everything of the level, its night blockers and counters too.
        if (credits_at > 0 && f == credits_at + 5 * 60) {
            auto* shown = dynamic_cast<EndCredits*>(menus->end_credits_instance());
            ASSERT_TRUE(shown);
            ZRange level_z, credits_z;
            sb::draw_tree(loader->current_level_instance.get(), level_z);
            sb::draw_tree(shown, credits_z);
            ASSERT_LE(credits_z.lowest, credits_z.highest) << "the credits draw nothing";
            EXPECT_GT(credits_z.lowest, level_z.highest);
        }
        const bool is_menu = screen<MainMenu>() != nullptr;
        if (is_menu && !was_menu) {
            ++menus_opened;
            menu_at = f;
        }
        was_menu = is_menu;
    }
    ASSERT_GT(credits_at, 0) << "the climb never asked for the credits";
    ASSERT_GT(menu_at, 0) << "the credits never returned to the main menu";
    // The main menu's theme comes back with it.
    auto* music = dynamic_cast<MusicController*>(main->music_controller.get());
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->main_menu_music_on());
    EXPECT_FALSE(music->last_level_music_on());
    EXPECT_TRUE(Global::get().game_ended);
    EXPECT_NEAR(menu_at - credits_at, 32 * 60, 3);
    EXPECT_EQ(menus_opened, 1);
    // The final level goes with the credits.
    frames(3);
    EXPECT_EQ(loader->current_level_instance.get(), nullptr);
    EXPECT_EQ(menus->end_credits_instance(), nullptr);

    // The save file as stored, read back from the store.
    main->save_load->load_data();
    const Record saved = save_file_record(2);
    EXPECT_EQ(saved["ended"], true);
    const Achievements& got = main->save_load->saved_data().achievements;
    if (c.extra_time == 0) {
        // A quick run without retries: the three it earns, not the random-order one.
        for (const char* key : {"twinhand", "speedrun", "retries"})
            EXPECT_TRUE(got.has(key)) << key;
        EXPECT_FALSE(got.has("randomizer"));
    } else {
        EXPECT_TRUE(got.unlocked.empty()) << "a run with extra time earns no achievement";
    }
    EXPECT_EQ(Global::get().extra_time, 0);
}

// Paused during the credits (the level under them is hidden then), nothing of the end moves on:
// the credits and their clock wait, the run's clock stays stopped, and the main menu still comes
// once, 32 s of unpaused credits after their start.
TEST_F(StoryEndWorld, APauseDuringTheCreditsHoldsThemAndTheFinishedRun) {
    start_story(Deal::Plain, 0);
    if (HasFatalFailure()) return;
    step_until([this] { return menus->end_credits_instance() != nullptr; }, 60 * 60 * 2);
    auto* credits = dynamic_cast<EndCredits*>(menus->end_credits_instance());
    ASSERT_TRUE(credits);
    const sb::Handle<EndCredits> live(credits);
    main->save_load->load_data();
    const Value time_at_end = save_file_record(2)["time"];
    const int before = step_until([] { return false; }, 10 * 60);

    tap("pause");
    ASSERT_NE(screen<PauseMenu>(), nullptr);
    const int steps = credits->step_count();
    frames(40 * 60);
    ASSERT_TRUE(live) << "the credits ended under the pause";
    EXPECT_EQ(credits->step_count(), steps);
    EXPECT_TRUE(loader->current_level_instance.get());
    tap("pause");
    ASSERT_EQ(screen<PauseMenu>(), nullptr);

    const int after = step_until([this] { return screen<MainMenu>() != nullptr; }, 60 * 60);
    ASSERT_NE(screen<MainMenu>(), nullptr);
    EXPECT_NEAR(before + after, 32 * 60, 6);
    main->save_load->load_data();
    const Record saved = save_file_record(2);
    EXPECT_EQ(saved["ended"], true);
    EXPECT_EQ(saved["time"], time_at_end) << "the finished run's clock ran again";
}

// clang-format off
const StoryEndCase STORY_END_CASES[] = {
    {Deal::Plain, 0},
    {Deal::Mirror, 0},
    {Deal::Swap, 0},
    {Deal::Plain, 25},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Deals, FinalLevelStory, ::testing::ValuesIn(STORY_END_CASES),
                         [](const ::testing::TestParamInfo<StoryEndCase>& i) {
                             return std::string(deal_name(i.param.deal)) +
                                    (i.param.extra_time ? "_extra_time" : "");
                         });

}  // namespace
}  // namespace sb::game::testing
