// The final level through the real main scene, loader, heirs and physics: its two halves never let
// the heirs meet, the cameras stop the clock at the tower and ask for the music's layers, the
// fireballs kill, the royal ends hold the heirs safe and end the game, and a restart brings the
// music back to its base layer.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/scene_tree.hpp"
#include "engine/core/timer.hpp"
#include "engine/input/input_map.hpp"
#include "game/final_level/lariat.hpp"
#include "game/final_level/royal_end.hpp"
#include "game/final_level/scrolling_level.hpp"
#include "game/flow/level_loader.hpp"
#include "game/flow/main_scene.hpp"
#include "game/level/level_timer.hpp"
#include "game/persistence/save_load.hpp"
#include "game/player/player_chara.hpp"
#include "game/player/replay.hpp"
#include "game/state/global.hpp"
#include "game/state/level_constants.hpp"
#include "game/state/scenes.hpp"
#include "tests/game/flow/level_loader_test_support.hpp"
#include "tests/game/replay_deals.hpp"

namespace sb::game::testing {
namespace {

using SC = ScrollingConstants;

// Keeps each requested layer in call order, apart from the inherited `calls` list, so the tests
// can check the latest layer, the order of the whole run and the count of resets separately.
class FinalMusic : public RecordingMusic {
  public:
    std::vector<int> layers;
    void change_to_layer(int layer) override { layers.push_back(layer); }
};

// Runs the main scene with the music and menu loader replaced by recorders. The raw pointers below
// are borrowed: the nodes belong to `tree`. `folder` is declared before `tree`, so it is destroyed
// after it and the save directory outlives the scene that was built on it.
class FinalLevel : public ::testing::Test {
  protected:
    void SetUp() override {
        Global::reinit(BuildFlags{false, false});
        reset_scene_registry();
        Global::get().set_data_dir(STAFFBOUND_SOURCE_DIR);
        // A fixed seed makes the level's random draws repeat from run to run.
        Global::get().seed_random(FINAL_LEVEL);
        std::filesystem::create_directories(folder.path() / "user");
        SaveLoadConfig config;
        config.executable_dir = folder.path();
        config.user_data_dir = folder.path() / "user";
        config.system_locale = [] { return std::string("en"); };
        main = build_main_scene(tree, std::move(config));
        loader = main->level_loader.get();
        // The recorder hangs from the root and not from the level, so it survives a restart and
        // still holds what was asked before it.
        music = tree.root()->add_child_typed(std::make_unique<FinalMusic>());
        loader->music_controller = music;
        menus = tree.root()->add_child_typed(std::make_unique<RecordingMenuLoader>());
        auto& input = sb::InputMap::of(tree);
        for (const char* a : REPLAY_ACTIONS)
            if (!input.has_action(a)) input.add_action(a);
        loader->load_single_level_options(FINAL_LEVEL, WHEN_WINNING_NEXT, MODIFIER_OFF,
                                          MODIFIER_OFF);
        loader->load_level();
        // The level has to exist before the recording menu loader can be handed to it. That
        // hand-over reaches this one instance only; a level built later by a restart is another
        // object.
        frames(3);
        level()->set_menu_loader(menus);
    }
    // Runs before the fixture's members are destroyed, so the global state lets go of the heirs
    // while they are still alive.
    void TearDown() override {
        Global::get().player_charas = {};
        Global::get().set_data_dir(ResourceCache::find_data_dir({}));
        reset_scene_registry();
    }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) tree.iteration(sb::SceneTree::PHYSICS_DELTA);
    }
    // Looked up afresh on each call, because a restart replaces the instance; a stored pointer
    // would dangle. The result is null when the current instance is missing or is no scrolling
    // level, and `heir` dereferences it unchecked.
    ScrollingLevel* level() const {
        return dynamic_cast<ScrollingLevel*>(loader->current_level_instance.get());
    }
    PlayerChara* heir(int half) const { return level()->chara_in_half(half); }
    // Puts the heir of `half` at local x, standing on the run's floor (or at `y`).
    void place(int half, float x, float y = 88.0f) {
        PlayerChara* c = heir(half);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(c);
        // The second half runs towards negative x, so one local x names the same place in both:
        // `place(1, 120)` puts that heir at x -120 and at y 88 plus its half's offset.
        c->set_global_position({half == 0 ? x : -x, y + ScrollingLevel::half_offset_y(half)});
        c->sync_transform();
    }
    // Into its royal end, standing on the top floor.
    void into_royal_end(int half) {
        RoyalEnd* end = level()->royal_end(half);
        ASSERT_TRUE(end);
        PlayerChara* c = heir(half);
        c->set_global_position(end->global_position() - sb::Vec2{0.0f, 6.0f});
        c->sync_transform();
    }
    // Adds a fireball to the heir's own half, starting at `from_offset` from the aim point. The
    // aim is taken once, 5 above the heir's position as y grows downwards, and does not follow the
    // heir. The half owns the fireball, so a caller that runs frames and then asks about it needs
    // a Handle.
    LariatFireball* throw_at(int half, sb::Vec2 from_offset) {
        PlayerChara* c = heir(half);
        auto* f =
            level()->halves[static_cast<size_t>(half)]->add_child_typed(build_lariat_fireball());
        const sb::Vec2 at = c->global_position() - sb::Vec2{0.0f, 5.0f};
        f->set_projectile(at + from_offset, at, Lariat::PROJECTILE_SPEED);
        return f;
    }

    TempFolder folder;
    sb::SceneTree tree;
    MainScene* main = nullptr;
    LevelLoader* loader = nullptr;
    FinalMusic* music = nullptr;
    RecordingMenuLoader* menus = nullptr;
};

TEST_F(FinalLevel, TheHalvesAreTwoWorldsSoAMeetingNeverWins) {
    ASSERT_TRUE(level());
    ASSERT_TRUE(heir(0) && heir(1));
    EXPECT_TRUE(heir(0)->side_left);
    EXPECT_FALSE(heir(1)->side_left);
    // Side by side at the halves' shared edge, and at the same place of their halves: neither
    // touches the other, nothing steps on to another level.
    const float places[] = {6.0f, 120.0f, 400.0f};
    for (float x : places) {
        SCOPED_TRACE(x);
        place(0, x);
        // At the first place the heirs stand at x 6 and -6, only 12 apart across the shared edge.
        place(1, x);
        frames(20);
        EXPECT_FALSE(heir(0)->win);
        EXPECT_FALSE(heir(1)->win);
        EXPECT_EQ(loader->loaded_level(), FINAL_LEVEL);
        EXPECT_FALSE(loader->has_counter_screen());
    }
}

TEST_F(FinalLevel, AFireballKillsTheHeirItTouches) {
    // Starts 40 to the left and 40 above the aim point, about 57 away; the loop below ends at the
    // death or after 120 frames.
    throw_at(0, {-40.0f, -40.0f});
    for (int i = 0; i < 120 && !heir(0)->is_dead(); ++i) frames(1);
    EXPECT_TRUE(heir(0)->is_dead());
}

TEST_F(FinalLevel, AFireballFliesStraightPastItsTargetToItsRange) {
    // No frame runs here, so the fireball is still at its start, 105 above the heir's position.
    // Flying straight down, it ends below the heir only if RANGE is more than 105.
    auto* f = throw_at(0, {0.0f, -100.0f});
    const sb::Vec2 start = f->global_position();
    EXPECT_NEAR(f->end_point().distance_to(start), LariatFireball::RANGE, 0.01f);
    EXPECT_GT(f->end_point().y, heir(0)->global_position().y) << "it passes the aimed-at point";
}

TEST_F(FinalLevel, AHeirInItsRoyalEndIsImmortalAndItsBlockSwallowsFireballs) {
    into_royal_end(0);
    frames(3);
    RoyalEnd* end = level()->royal_end(0);
    ASSERT_TRUE(end->is_active());
    EXPECT_EQ(end->chara(), heir(0));
    EXPECT_FALSE(Global::get().game_ended) << "one heir in is no win";
    // The block may free the fireball during the frames below; the Handle then tests false, where
    // a raw pointer would dangle.
    sb::Handle<LariatFireball> f(throw_at(0, {-30.0f, -30.0f}));
    frames(90);
    EXPECT_FALSE(heir(0)->is_dead());
    EXPECT_FALSE(f) << "the block freed it";
}

TEST_F(FinalLevel, BothHeirsInEndTheGameOnceAndTheBossesFleeIntoTheCredits) {
    into_royal_end(1);
    frames(3);
    EXPECT_FALSE(Global::get().game_ended);
    into_royal_end(0);
    frames(3);
    EXPECT_TRUE(Global::get().game_ended);
    EXPECT_TRUE(level()->royal_end(0)->won());
    EXPECT_FALSE(level()->royal_end(1)->won()) << "the win runs once, from the second one in";
    EXPECT_TRUE(loader->run_stats().speedrun_timer_finished);
    EXPECT_FALSE(loader->run_stats().normal_timer_running);
    // The bosses stop at a throwing sweep once their heirs are safe: up on the tower.
    level()->jump_to_top();
    // Waits at most 1200 frames, and the EXPECT after the loop tells a timeout from success.
    for (int i = 0; i < 60 * 20 && !level()->end_credits_loaded(); ++i) frames(1);
    EXPECT_TRUE(level()->end_credits_loaded());
    EXPECT_EQ(std::count(menus->calls.begin(), menus->calls.end(), "load_end_credits"), 1);
    ASSERT_FALSE(music->layers.empty());
    EXPECT_EQ(music->layers.back(), SC::CREDITS_LAYER);
}

TEST_F(FinalLevel, TheClockStopsAtTheTowerAndEachStretchAsksForItsLayer) {
    auto* timer = dynamic_cast<LevelTimer*>(level()->level_layout->level_timer());
    ASSERT_TRUE(timer);
    // The first input starts the level clock; without it the stop at the tower would prove
    // nothing.
    heir(0)->emit_first_input();
    frames(30);
    ASSERT_TRUE(timer->timer && !timer->timer->is_stopped());
    struct Stretch {
        float x;
        int layer;
    };
    // Each x lies 8 past its threshold. The stretches are listed in climbing order, which the
    // sorted check at the end relies on.
    const Stretch stretches[] = {{SC::BAND_2_X + 8.0f, 2},
                                 {SC::BAND_3_X + 8.0f, 3},
                                 {SC::BAND_4_X + 8.0f, 4},
                                 {SC::TOWER_TRIGGER_X + 8.0f, SC::TOWER_LAYER}};
    for (const Stretch& s : stretches) {
        SCOPED_TRACE(s.layer);
        // The other heir keeps up, so that no camera is pulled back.
        place(0, s.x);
        place(1, s.x);
        frames(4);
        ASSERT_FALSE(music->layers.empty());
        EXPECT_EQ(music->layers.back(), s.layer);
    }
    EXPECT_TRUE(level()->cameras[0]->is_tower_reached());
    EXPECT_TRUE(timer->timer->is_stopped());
    const double left = timer->timer->time_left();
    frames(60);
    // Compared exactly: a stopped timer must not lose even one step in 60 frames.
    EXPECT_EQ(timer->timer->time_left(), left);
    // The climb: layer 6, from the left view only, once it has risen a little.
    for (int i = 0; i < 60 * 8 && music->layers.back() != SC::CLIMB_LAYER; ++i) frames(1);
    EXPECT_EQ(music->layers.back(), SC::CLIMB_LAYER);
    // Repeats are allowed, so 2, 2, 3 passes, while 3, 2 fails.
    EXPECT_TRUE(std::is_sorted(music->layers.begin(), music->layers.end()))
        << "the music only ever moves up";
}

TEST_F(FinalLevel, ALaggingViewIsPulledAlongByTheOther) {
    place(0, 900.0f);
    frames(3);
    ScrollingCamera* idle = level()->cameras[1];
    EXPECT_TRUE(idle->is_way_behind());
    // Only heir 0 was moved, to 900. The other view must follow to CATCH_UP_DISTANCE short of
    // that, with the sign turned because its half runs towards negative x.
    EXPECT_NEAR(idle->position.x, -(900.0f - SC::CATCH_UP_DISTANCE), 4.0f);
}

TEST_F(FinalLevel, ARestartBringsTheMusicBackToItsBaseLayer) {
    place(0, SC::BAND_3_X + 8.0f);
    place(1, SC::BAND_3_X + 8.0f);
    frames(4);
    ASSERT_EQ(level()->music_index(), 3);
    heir(0)->emit_first_input();
    heir(0)->force_die();
    // Band 3 was asserted above, so reading 0 here means the level was replaced. A null level also
    // ends the loop, and the ASSERT below reports it before anything dereferences it.
    for (int i = 0; i < 60 && level() && level()->music_index() != 0; ++i) frames(1);
    ASSERT_TRUE(level());
    EXPECT_EQ(level()->music_index(), 0) << "the new level starts from band 0";
    EXPECT_EQ(std::count(music->calls.begin(), music->calls.end(), "reset_last"), 1);
}

// The committed replay climbs to both royal ends in every deal; the mirror-image runs need no
// replay of their own.
class FinalLevelReplay : public ::testing::TestWithParam<Deal> {
  protected:
    void SetUp() override { enter_replay_world(); }
    void TearDown() override { leave_replay_world(); }
};

TEST_P(FinalLevelReplay, ClimbsToBothRoyalEnds) {
    const auto path =
        std::filesystem::path(STAFFBOUND_SOURCE_DIR) / "scenes/levels/scrolling_level.replay";
    Result<Replay> replay = Replay::load(path);
    ASSERT_TRUE(replay) << replay.error();
    // The deal goes in twice, once to transform the recorded inputs and once for the level they
    // play in; the two must agree. The last argument limits the run to 3600 frames, and a result
    // of 0 counts as not won.
    const uint64_t won =
        play_dealt_replay(dealt(*replay, GetParam()), FINAL_LEVEL, GetParam(), 60 * 60);
    EXPECT_GT(won, 0u);
    EXPECT_TRUE(Global::get().game_ended);
}

INSTANTIATE_TEST_SUITE_P(Deals, FinalLevelReplay, ::testing::ValuesIn(EVERY_DEAL),
                         [](const ::testing::TestParamInfo<Deal>& i) {
                             // GoogleTest needs a unique name for each parameter, made of letters,
                             // digits and underscores only.
                             return std::string(deal_name(i.param));
                         });

}  // namespace
}  // namespace sb::game::testing
