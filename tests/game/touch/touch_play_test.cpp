// The phone build played by touch through whole frames of the real main scene: strokes steer the
// heirs of level 1, two thumbs steer both, the pause button pauses, a tap on a menu option's area
// chooses it, and a level reset waits for the thumbs to lift.
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input_map.hpp"
#include "engine/render/camera2d.hpp"
#include "engine/render/display.hpp"
#include "game/flow/level_loader.hpp"
#include "game/flow/main_scene.hpp"
#include "game/flow/menu_loader.hpp"
#include "game/flow/replay_session.hpp"
#include "game/menus/accessibility_menu.hpp"
#include "game/menus/main_menu.hpp"
#include "game/menus/save_menu.hpp"
#include "game/player/player_chara.hpp"
#include "game/presentation/sub_viewport_container.hpp"
#include "game/state/global.hpp"
#include "game/state/level_loader_rules.hpp"
#include "game/state/scenes.hpp"
#include "game/state/steam_manager.hpp"
#include "game/touch/clickable_area.hpp"
#include "game/touch/touch_button.hpp"
#include "game/touch/touch_controller.hpp"
#include "game/touch/touch_controls.hpp"
#include "game/touch/touch_screen.hpp"
#include "game/touch/virtual_pad.hpp"
#include "tests/game/flow/level_loader_test_support.hpp"

namespace sb::game::testing {
namespace {

class TouchPlay : public ::testing::Test {
  protected:
    void SetUp() override {
        Global::reinit(BuildFlags{true, false});
        reset_scene_registry();
        Global::get().set_data_dir(STAFFBOUND_SOURCE_DIR);
        Display& d = tree.service<Display>();
        d.set_window_size({2400, 1080});
        d.set_screen_dpi(420.0f);
        SaveLoadConfig config;
        config.executable_dir = folder.path();
        config.user_data_dir = folder.path();
        config.system_locale = [] { return std::string("en"); };
        main = build_main_scene(tree, std::move(config));
    }
    void TearDown() override {
        Global::get().player_charas = {};
        Global::get().set_data_dir(ResourceCache::find_data_dir({}));
        reset_scene_registry();
        Global::reinit(build_flags());
    }

    void start_level_1() {
        LevelLoader* loader = main->level_loader.get();
        loader->load_single_level_options(1, 0, 0, 0);
        loader->load_level();
        frames(5);
        ASSERT_TRUE(Global::get().player_charas[0] && Global::get().player_charas[1]);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tree.iteration(SceneTree::PHYSICS_DELTA);
    }
    void press(int finger, Vec2 at) {
        InputMap::of(tree).parse_input_event(InputEvent::screen_touch(finger, true, at));
    }
    void drag(int finger, Vec2 at) {
        InputMap::of(tree).parse_input_event(InputEvent::screen_drag(finger, at));
    }
    void lift(int finger, Vec2 at) {
        InputMap::of(tree).parse_input_event(InputEvent::screen_touch(finger, false, at));
    }
    // A thumb stroke from `from` by `by`, in two drags as a real thumb gives at least.
    void stroke(int finger, Vec2 from, Vec2 by) {
        press(finger, from);
        drag(finger, from + by * 0.1f);
        drag(finger, from + by);
    }
    PlayerChara* heir(int i) { return Global::get().player_charas[static_cast<size_t>(i)].get(); }
    LevelLoader* loader() { return main->level_loader.get(); }
    MenuLoader* menus() { return dynamic_cast<MenuLoader*>(main->menu_loader.get()); }

    log::Capture quiet;
    TempFolder folder;
    SceneTree tree;
    MainScene* main = nullptr;
};

TEST_F(TouchPlay, TheFourControlsAreOnThePhoneAndShownInALevel) {
    start_level_1();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(loader()->touch_control(i), nullptr);
    }
    EXPECT_TRUE(dynamic_cast<TouchController*>(loader()->touch_control(0))->is_enabled());
    EXPECT_TRUE(dynamic_cast<TouchButton*>(loader()->touch_control(3))->is_enabled());
    // The picture makes room for the thumbs.
    EXPECT_FLOAT_EQ(Global::get().subviewport_container->camera->zoom.x, 3.375f);
}

TEST_F(TouchPlay, StrokesSteerTheHeirs) {
    start_level_1();
    PlayerChara* right = heir(1);
    const float y0 = right->global_position().y;
    // A right-half stroke up: the right heir jumps.
    stroke(0, {1800, 700}, {0, -70});
    frames(6);
    EXPECT_LT(right->global_position().y, y0 - 2.0f) << "no jump";
    lift(0, {1800, 630});
    frames(60);
    // A hold to the side runs...
    const float x0 = right->global_position().x;
    stroke(0, {1800, 700}, {-70, 0});
    frames(20);
    const float x1 = right->global_position().x;
    EXPECT_LT(x1, x0 - 10.0f) << "no run";
    // ...and the lift stops it.
    lift(0, {1730, 700});
    frames(10);
    const float x2 = right->global_position().x;
    frames(10);
    EXPECT_NEAR(right->global_position().x, x2, 0.5f);
}

TEST_F(TouchPlay, TwoThumbsSteerBothHeirs) {
    start_level_1();
    const float l0 = heir(0)->global_position().x, r0 = heir(1)->global_position().x;
    stroke(0, {400, 700}, {70, 0});
    stroke(1, {2000, 700}, {-70, 0});
    frames(20);
    EXPECT_GT(heir(0)->global_position().x, l0 + 10.0f);
    EXPECT_LT(heir(1)->global_position().x, r0 - 10.0f);
}

TEST_F(TouchPlay, ThePauseButtonOpensThePauseMenu) {
    start_level_1();
    auto* pause = dynamic_cast<TouchButton*>(loader()->touch_control(3));
    ASSERT_NE(pause, nullptr);
    const Rect2 r = pause->screen_rect();
    ASSERT_GT(r.size.x, 40.0f);
    // In the top right corner of the picture (pillarboxed to 2160 wide), out of the thumbs' way.
    EXPECT_GT(r.position.x, 2000.0f);
    EXPECT_LE(r.position.x + r.size.x, 2280.0f);
    EXPECT_LT(r.position.y, 100.0f);
    press(3, r.position + r.size * 0.5f);
    lift(3, r.position + r.size * 0.5f);
    frames(3);
    EXPECT_TRUE(menus()->is_paused());
    EXPECT_TRUE(tree.is_paused());
    // The pause menu hides the sticks.
    EXPECT_FALSE(dynamic_cast<TouchController*>(loader()->touch_control(1))->is_enabled());
}

TEST_F(TouchPlay, AResetWaitsForTheThumbsToLift) {
    start_level_1();
    stroke(0, {1800, 700}, {-70, 0});
    frames(5);
    sb::Node* level = loader()->current_level_instance.get();
    loader()->reset_level(true);
    frames(10);
    EXPECT_TRUE(loader()->is_reset_queued());
    EXPECT_EQ(loader()->current_level_instance.get(), level);
    lift(0, {1730, 700});
    frames(3);
    EXPECT_FALSE(loader()->is_reset_queued());
    EXPECT_NE(loader()->current_level_instance.get(), level);
}

TEST_F(TouchPlay, AStickDisabledDuringATouchDoesNotHoldAResetBack) {
    start_level_1();
    stroke(0, {1800, 700}, {-70, 0});
    frames(2);
    sb::Node* level = loader()->current_level_instance.get();
    dynamic_cast<TouchController*>(loader()->touch_control(1))->disable();
    loader()->reset_level(true);
    frames(3);
    EXPECT_FALSE(loader()->is_reset_queued());
    EXPECT_NE(loader()->current_level_instance.get(), level);
}

TEST_F(TouchPlay, TheCounterScreenPutsTheControlsAwayUntilTheNextLevel) {
    start_level_1();
    Result<Replay> replay = Replay::load(std::filesystem::path(STAFFBOUND_SOURCE_DIR) / "scenes" /
                                         "levels" / "basic_zigzags.touch.replay");
    ASSERT_TRUE(replay) << replay.error();
    auto session = ReplaySession::play(tree, std::move(*replay));
    for (int f = 0; f < 600 && !session->won(); ++f) {
        tree.iteration(SceneTree::PHYSICS_DELTA);
        session->after_frame();
    }
    ASSERT_TRUE(session->won()) << "the thumbs did not win level 1";
    frames(2);
    ASSERT_TRUE(loader()->has_counter_screen());
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(dynamic_cast<TouchControlCalls*>(loader()->touch_control(i))->is_touching());
    }
    EXPECT_FALSE(dynamic_cast<TouchController*>(loader()->touch_control(0))->is_enabled());
    EXPECT_FALSE(dynamic_cast<TouchButton*>(loader()->touch_control(3))->is_enabled());
    frames(150);  // the counter rolls on to level 2
    EXPECT_EQ(loader()->loaded_level(), 2);
    EXPECT_TRUE(dynamic_cast<TouchController*>(loader()->touch_control(0))->is_enabled());
    EXPECT_TRUE(dynamic_cast<TouchButton*>(loader()->touch_control(3))->is_enabled());
}

TEST_F(TouchPlay, ATapOnAnOptionsAreaChoosesIt) {
    menus()->load_main_menu();
    frames(40);
    auto* menu = dynamic_cast<MainMenu*>(menus()->current_menu());
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->clickable_areas.empty()) << "no touch areas on the phone";
    auto* play = dynamic_cast<ClickableArea*>(menu->clickable_areas[0].get());
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(play->is_initialized());
    // The area lies in the container the menu loader empties at every change of screen.
    EXPECT_EQ(play->parent(), Global::get().subviewport_container->clickable_areas_container.get());
    const Rect2 r = play->screen_rect();
    ASSERT_GT(r.size.x, 0.0f);
    press(0, r.position + r.size * 0.5f);
    lift(0, r.position + r.size * 0.5f);
    frames(5);
    EXPECT_NE(dynamic_cast<SaveMenu*>(menus()->current_menu()), nullptr) << "play was not chosen";
}

TEST_F(TouchPlay, RemovingAnOptionWhoseAreaIsGoneIsSafe) {
    menus()->load_main_menu();
    frames(40);
    auto* menu = dynamic_cast<MainMenu*>(menus()->current_menu());
    ASSERT_NE(menu, nullptr);
    ASSERT_GE(menu->clickable_areas.size(), 2u);
    menu->clickable_areas[0]->queue_free();
    frames(1);
    const size_t before = menu->options->option_count();
    menu->options->remove_option(0);
    EXPECT_EQ(menu->options->option_count(), before - 1);
    // The area of the option that moved up answers for its new place.
    auto* next = dynamic_cast<ClickableArea*>(menu->clickable_areas[0].get());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->index(), 0);
}

// The left heir on the three-zone pad: each row is a thumb's path over the pad (zones by name,
// "off" a point beside it) and what the heir and the pad hold after it.
TEST_F(TouchPlay, ThePadSteersTheLeftHeir) {
    struct Case {
        const char* name;
        std::vector<const char*> path;  // pressed at the first, dragged over the rest
        bool lift;                      // lifted at the last point
        int held;                       // -1 left, 0 nothing, 1 right, at the end
        bool jumps;
        bool thumb_followed;
    };
    // clang-format off
    const Case cases[] = {
        {"left, slid to the right, lifted there: jumps and runs on right", {"left", "middle", "right"}, true,  1, true,  false},
        {"left, lifted over the middle: jumps and stops",                  {"left", "middle"},          true,  0, true,  false},
        {"held on the right: runs right, no jump",                         {"right"},                   false, 1,  false, true},
        {"right, slid back to the left and held",                          {"right", "middle", "left"}, false, -1, false, true},
        {"slid off the pad and lifted there: runs on, no jump",            {"right", "off"},            true,  1, false, false},
        {"a press beside the pad is not the pad's",                        {"off"},                     true,  0, false, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_level_1();
        main->use_touch_pad(true);
        auto* pad = dynamic_cast<VirtualPad*>(loader()->touch_control(0));
        ASSERT_NE(pad, nullptr);
        ASSERT_TRUE(pad->is_enabled()) << "the pad did not take over an enabled stick";
        pad->reset();  // nothing held over from the case before
        const Rect2 r = pad->screen_rect();
        ASSERT_GT(r.size.x, 150.0f);
        auto at = [&](const std::string& z) {
            const float third = r.size.x / 3.0f;
            const float y = r.position.y + r.size.y / 2.0f;
            if (z == "left") return Vec2{r.position.x + third * 0.5f, y};
            if (z == "middle") return Vec2{r.position.x + third * 1.5f, y};
            if (z == "right") return Vec2{r.position.x + third * 2.5f, y};
            return Vec2{r.position.x + r.size.x + 60.0f, r.position.y - 60.0f};
        };
        PlayerChara* h = heir(0);
        const float y0 = h->global_position().y;
        press(0, at(c.path[0]));
        frames(4);
        for (size_t i = 1; i < c.path.size(); ++i) {
            drag(0, at(c.path[i]));
            frames(4);
        }
        float lowest = h->global_position().y;
        if (c.lift) lift(0, at(c.path.back()));
        for (int f = 0; f < 12; ++f) {
            frames(1);
            lowest = std::min(lowest, h->global_position().y);
        }
        EXPECT_EQ(lowest < y0 - 2.0f, c.jumps);
        const float x1 = h->global_position().x;
        frames(10);
        const float dx = h->global_position().x - x1;
        InputMap& map = InputMap::of(tree);
        EXPECT_EQ(map.is_action_pressed(action::LEFT_L), c.held < 0);
        EXPECT_EQ(map.is_action_pressed(action::RIGHT_L), c.held > 0);
        // (The left heir starts a tile from the wall on its left: running left soon stops.)
        const int moved = dx > 1.0f ? 1 : dx < -1.0f ? -1 : 0;
        EXPECT_TRUE(moved == c.held || (c.held < 0 && moved == 0)) << "dx " << dx;
        EXPECT_EQ(pad->is_touching(), c.thumb_followed);
        // The side zones' lamps show what is held.
        EXPECT_EQ(pad->lamps[0]->color == VisualInput::PRESSED_COLOR, c.held < 0);
        EXPECT_EQ(pad->lamps[1]->color == VisualInput::PRESSED_COLOR, c.held > 0);
        if (c.lift) continue;
        lift(0, at(c.path.back()));
        frames(2);
    }
}

TEST_F(TouchPlay, ThePadIsLaidOutInTheCornerAndHandsBackToTheStick) {
    start_level_1();
    main->use_touch_pad(true);
    auto* pad = dynamic_cast<VirtualPad*>(loader()->touch_control(0));
    ASSERT_NE(pad, nullptr);
    const Rect2 r = pad->screen_rect();
    const Rect2 view = touch_view_rect(&tree);
    EXPECT_FLOAT_EQ(r.position.x, view.position.x + VirtualPad::DISTANCE_FROM_EDGES);
    EXPECT_FLOAT_EQ(r.position.y + r.size.y,
                    view.position.y + view.size.y - VirtualPad::DISTANCE_FROM_EDGES);
    // Clear of the restart button between the thumbs.
    auto* restart = dynamic_cast<TouchButton*>(loader()->touch_control(2));
    ASSERT_NE(restart, nullptr);
    EXPECT_LT(r.position.x + r.size.x, restart->screen_rect().position.x);
    // A thumb on the pad holds a reset back like one on a stick; a disabled pad forgets it.
    press(0, {r.position.x + r.size.x / 6.0f, r.position.y + r.size.y / 2.0f});
    frames(2);
    loader()->reset_level(true);
    frames(3);
    EXPECT_TRUE(loader()->is_reset_queued());
    pad->disable();
    frames(3);
    EXPECT_FALSE(loader()->is_reset_queued());
    // Back to the stick: the pad lets go, the stick steers again.
    main->use_touch_pad(false);
    frames(5);
    EXPECT_NE(dynamic_cast<TouchController*>(loader()->touch_control(0)), nullptr);
    EXPECT_FALSE(InputMap::of(tree).is_action_pressed(action::LEFT_L));
}

// The phone layout on the screens it is made for: every control inside the picture, none over
// another, and the pause button clear of the level's retry counter.
TEST_F(TouchPlay, TheControlsKeepClearOfEachOtherAndOfTheCounters) {
    const Vec2i screens[] = {{2400, 1080}, {1280, 800}, {1920, 1080}, {2048, 1536}};
    auto overlap = [](Rect2 a, Rect2 b) {
        return a.position.x < b.position.x + b.size.x && b.position.x < a.position.x + a.size.x &&
               a.position.y < b.position.y + b.size.y && b.position.y < a.position.y + a.size.y;
    };
    auto inside = [](Rect2 a, Rect2 v) {
        return a.position.x >= v.position.x && a.position.y >= v.position.y &&
               a.position.x + a.size.x <= v.position.x + v.size.x &&
               a.position.y + a.size.y <= v.position.y + v.size.y;
    };
    for (Vec2i screen : screens) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        tree.service<Display>().set_window_size(screen);
        start_level_1();
        // What the screen scaler announces when the window changes.
        Global::get().subviewport_container->size_changed.emit();
        frames(2);
        auto* pause = dynamic_cast<TouchButton*>(loader()->touch_control(3));
        auto* restart = dynamic_cast<TouchButton*>(loader()->touch_control(2));
        ASSERT_TRUE(pause && restart);
        const Rect2 view = touch_view_rect(&tree);
        const Rect2 p = pause->screen_rect();
        const Vec2 corner = pause->counter_corner();
        // The retry counter's box, from its corner: five digits and an icon, 13 px high.
        const float zoom = touch_camera_zoom(&tree);
        const Rect2 counter{{corner.x - 48.0f * zoom, corner.y - 13.0f * zoom},
                            {48.0f * zoom, 13.0f * zoom}};
        EXPECT_FALSE(overlap(p, counter)) << "the pause button covers the retry counter";
        EXPECT_TRUE(inside(p, view));
        EXPECT_TRUE(inside(restart->screen_rect(), view));
        main->use_touch_pad(true);
        frames(2);
        auto* pad = dynamic_cast<VirtualPad*>(loader()->touch_control(0));
        ASSERT_NE(pad, nullptr);
        EXPECT_TRUE(inside(pad->screen_rect(), view));
        EXPECT_FALSE(overlap(pad->screen_rect(), restart->screen_rect()));
        main->use_touch_pad(false);
    }
}

// The pad is chosen in the accessibility menu by tapping its row's arrows: kept in the settings
// and taken by the next level at once.
TEST_F(TouchPlay, TheAccessibilityMenuChoosesThePad) {
    menus()->load_main_menu();
    frames(10);
    menus()->load_accessibility_menu();
    frames(40);
    auto* menu = dynamic_cast<AccessibilityMenu*>(menus()->current_menu());
    ASSERT_NE(menu, nullptr);
    // Outside a game the time row is gone: the left thumb's row and "back" are offered.
    ASSERT_EQ(menu->options->option_count(), 2u);
    EXPECT_EQ(menu->options->option_name(0), "touch_pad");
    std::vector<ClickableArea*> arrows;
    for (const auto& area : menu->options->value_areas())
        if (ClickableArea* a = area.get(); a && a->index() == 0) arrows.push_back(a);
    ASSERT_EQ(arrows.size(), 2u) << "the row has no touch areas on its arrows";
    ClickableArea* right =
        arrows[0]->action == ClickableArea::Action::Increase ? arrows[0] : arrows[1];
    const Rect2 r = right->screen_rect();
    press(0, r.position + r.size * 0.5f);
    lift(0, r.position + r.size * 0.5f);
    frames(3);
    EXPECT_TRUE(menu->touch_pad());
    EXPECT_EQ(main->save_load->get_loaded_settings().value(TOUCH_PAD_SETTING, false), true);
    EXPECT_NE(dynamic_cast<VirtualPad*>(loader()->touch_control(0)), nullptr);
    // A second tap on the same arrow is refused; the left one goes back to strokes.
    press(0, r.position + r.size * 0.5f);
    lift(0, r.position + r.size * 0.5f);
    frames(3);
    EXPECT_TRUE(menu->touch_pad());
    ClickableArea* left = right == arrows[0] ? arrows[1] : arrows[0];
    const Rect2 l = left->screen_rect();
    press(0, l.position + l.size * 0.5f);
    lift(0, l.position + l.size * 0.5f);
    frames(3);
    EXPECT_FALSE(menu->touch_pad());
    EXPECT_NE(dynamic_cast<TouchController*>(loader()->touch_control(0)), nullptr);
}

// Chosen while the pause menu is up (its settings lead to the accessibility menu): the pad is
// there, enabled, when play goes on.
TEST_F(TouchPlay, APadChosenDuringThePauseSteersWhenPlayGoesOn) {
    start_level_1();
    auto* pause = dynamic_cast<TouchButton*>(loader()->touch_control(3));
    ASSERT_NE(pause, nullptr);
    const Rect2 r = pause->screen_rect();
    press(3, r.position + r.size * 0.5f);
    lift(3, r.position + r.size * 0.5f);
    frames(3);
    ASSERT_TRUE(menus()->is_paused());
    loader()->use_touch_pad(true);
    menus()->unload_pause_menu();
    frames(5);
    auto* pad = dynamic_cast<VirtualPad*>(loader()->touch_control(0));
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(pad->is_enabled());
    const Rect2 p = pad->screen_rect();
    press(0, {p.position.x + p.size.x * 5.0f / 6.0f, p.position.y + p.size.y / 2.0f});
    frames(2);
    EXPECT_TRUE(InputMap::of(tree).is_action_pressed(action::RIGHT_L));
}

// A stored choice is taken when the game starts.
TEST_F(TouchPlay, TheStoredChoiceIsTakenAtTheStart) {
    main->save_load->save_settings(TOUCH_PAD_SETTING, true);
    SceneTree again;
    again.service<Display>().set_window_size({2400, 1080});
    SaveLoadConfig config;
    config.executable_dir = folder.path();
    config.user_data_dir = folder.path();
    config.system_locale = [] { return std::string("en"); };
    MainScene* fresh = build_main_scene(again, std::move(config));
    again.iteration(SceneTree::PHYSICS_DELTA);
    EXPECT_NE(dynamic_cast<VirtualPad*>(fresh->level_loader->touch_control(0)), nullptr);
}

}  // namespace
}  // namespace sb::game::testing
