// Looking away from the game during play: the window's own focus and minimise events, as SDL
// delivers them, open the pause menu wherever the `pause` action would, so neither the level nor
// its time limit runs on while the player is elsewhere.
#include <gtest/gtest.h>

#include "engine/platform/event_pump.hpp"
#include "engine/render/display.hpp"
#include "tests/game/menus/menu_test_support.hpp"
#include "tests/gl/render_gl_support.hpp"

namespace sb::game::testing {
namespace {

class WindowFocus : public MenuWorld {
  protected:
    void SetUp() override {
        MenuWorld::SetUp();
        window = gltest::gl().window.get();
        if (!window) GTEST_SKIP() << gltest::gl().error;
        window->attach(pump);
        tree.service<sb::Display>().attach_window(window);
    }
    void TearDown() override {
        // The window is shared by every test of this program: leave it as it was found.
        if (window) {
            send(SDL_WINDOWEVENT_RESTORED);
            send(SDL_WINDOWEVENT_FOCUS_GAINED);
            tree.service<sb::Display>().attach_window(nullptr);
        }
        MenuWorld::TearDown();
    }
    void send(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window->sdl_window());
        e.window.event = event;
        pump.dispatch(e);
    }
    void start_story() {
        Record record = SaveLoad::fresh_save_file_record();
        record["level"] = 3;
        record["cutscenes"] = 1;
        menus->manage_load_save(2, read_story_record(record), false);
        frames(2);
    }
    // What a hazard does: the freeze, then the reload 0.2 s later.
    void die() {
        auto* left = dynamic_cast<PlayerChara*>(loader->current_level_instance->child(1));
        ASSERT_NE(left, nullptr);
        left->disable_reset = true;
        tree.set_paused(true);
        sb::Handle<LevelLoader> levels(loader);
        tree.create_timer(0.2)->timeout.connect([levels] {
            if (levels) levels->reset_level(false);
        });
    }

    sb::Window* window = nullptr;
    sb::EventPump pump;
};

TEST_F(WindowFocus, LookingAwayDuringPlayOpensThePauseWherePauseWouldBeHonoured) {
    const struct {
        const char* name;
        std::vector<Uint8> events;  // sent in one frame
        bool during_freeze;         // sent in the freeze after a death
        bool paused;                // the pause menu is open afterwards
    } cases[] = {
        {"focus lost", {SDL_WINDOWEVENT_FOCUS_LOST}, false, true},
        {"minimised", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST}, false, true},
        {"focus lost in the freeze after a death", {SDL_WINDOWEVENT_FOCUS_LOST}, true, true},
        {"minimised in the freeze after a death", {SDL_WINDOWEVENT_MINIMIZED}, true, true},
        {"back before pausing was possible",
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
         true,
         false},
        {"focus gained", {SDL_WINDOWEVENT_FOCUS_GAINED}, false, false},
    };
    open_main_menu();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start_story();
        ASSERT_TRUE(level_running());
        if (c.during_freeze) die();
        for (Uint8 event : c.events) send(event);
        frames(30);  // past the freeze and the reload
        EXPECT_EQ(menus->is_paused(), c.paused);
        EXPECT_EQ(screen<PauseMenu>() != nullptr, c.paused);
        EXPECT_EQ(tree.is_paused(), c.paused);
        if (c.paused) {
            // Nothing of the level runs while the player is away: the tree and the play clock.
            const double time = loader->run_stats().time;
            frames(60);
            EXPECT_EQ(loader->run_stats().time, time);
            EXPECT_TRUE(tree.is_paused());
            // Coming back leaves the choice to the player: the pause menu stays.
            send(SDL_WINDOWEVENT_RESTORED);
            send(SDL_WINDOWEVENT_FOCUS_GAINED);
            frames(2);
            EXPECT_TRUE(menus->is_paused());
        }
        send(SDL_WINDOWEVENT_RESTORED);
        menus->pause_to_main();
        frames(2);
    }
    // At the title nothing is paused, and a loss there does not pause the next level.
    send(SDL_WINDOWEVENT_FOCUS_LOST);
    frames(2);
    EXPECT_FALSE(menus->is_paused());
    start_story();
    frames(2);
    EXPECT_FALSE(menus->is_paused());
    EXPECT_TRUE(level_running());
}

}  // namespace
}  // namespace sb::game::testing
