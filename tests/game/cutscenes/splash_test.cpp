// The splash: a windowed start shows the studio logo fading in and out for 1.75 s, then the main
// menu; a headless start, a level start and a replay go on at once.
#include "game/cutscenes/splash.hpp"
#include "engine/render/sprite2d.hpp"
#include "tests/game/menus/menu_test_support.hpp"

namespace sb::game::testing {
namespace {

class Splash : public MenuWorld {
  protected:
    game::Splash* splash() const {
        for (const auto& child : main->menu_container->children())
            if (auto* s = dynamic_cast<game::Splash*>(child.get()))
                if (!s->is_queued_for_deletion()) return s;
        return nullptr;
    }
};

TEST_F(Splash, AWindowedStartFadesTheLogoInAndOutThenOpensTheMainMenu) {
    CommandLine windowed;
    ASSERT_TRUE(start_from_command_line(*main, windowed));
    game::Splash* shown = splash();
    ASSERT_NE(shown, nullptr);
    sb::Sprite2D* logo = shown->logo.get();
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->texture.valid());
    EXPECT_DOUBLE_EQ(game::Splash::total_seconds(), 1.75);

    // The opacity at a frame: a wait, in over 0.5 s, held, out over 0.5 s, a wait.
    const struct {
        const char* name;
        int frame;  // 60 a second
        float opacity;
    } steps[] = {
        {"waiting", 12, 0.0f},        {"halfway in", 30, 0.5f},  {"opaque", 45, 1.0f},
        {"still opaque", 54, 1.0f},   {"halfway out", 75, 0.5f}, {"out", 92, 0.0f},
        {"waiting again", 100, 0.0f},
    };
    int at = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        frames(step.frame - at);
        at = step.frame;
        ASSERT_EQ(splash(), shown);
        EXPECT_NEAR(logo->modulate.a, step.opacity, 0.02f);
        EXPECT_EQ(menus->current_menu(), nullptr);
        // It cannot be skipped, and nothing is paused under it.
        tap("ui_accept");
        tap("pause");
        at += 4;
        EXPECT_EQ(screen<PauseMenu>(), nullptr);
    }
    frames(105 - at + 1);
    EXPECT_NE(screen<MainMenu>(), nullptr);
    frames(1);
    EXPECT_EQ(splash(), nullptr);
    EXPECT_FALSE(menus->is_playing());
}

TEST_F(Splash, AHeadlessStartOrALevelStartShowsNone) {
    CommandLine headless;
    headless.headless = true;
    ASSERT_TRUE(start_from_command_line(*main, headless));
    frames(1);
    EXPECT_EQ(splash(), nullptr);
    EXPECT_NE(screen<MainMenu>(), nullptr);

    // A windowed level start (and so a replay, which starts at its level) plays at once.
    CommandLine level;
    level.level = 5;
    ASSERT_TRUE(start_from_command_line(*main, level));
    frames(1);
    EXPECT_EQ(splash(), nullptr);
    EXPECT_TRUE(level_running());
    EXPECT_EQ(loader->level_loaded_index, 5);
}

}  // namespace
}  // namespace sb::game::testing
