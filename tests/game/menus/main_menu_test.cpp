// The title screen: its choices, two back presses to leave, the phone's three choices, and the
// heirs' fusion after the credits.
#include "engine/render/animated_sprite2d.hpp"
#include "tests/game/menus/menu_test_support.hpp"

namespace sb::game::testing {
namespace {

class MainMenuTest : public MenuWorld {};

TEST_F(MainMenuTest, TwoBackPressesLeaveTheGameAfterAMoment) {
    open_main_menu();
    MainMenu* title = screen<MainMenu>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->labels[0]->text, "PLAY");
    EXPECT_EQ(title->labels[3]->text, "EXIT");
    frames(15);
    // The first back press only moves the selection to "exit". Leaving takes a second one made
    // there.
    tap("ui_cancel");
    EXPECT_EQ(selection(), 3);
    EXPECT_EQ(quits, 0);
    frames(15);
    tap("ui_cancel");
    // The title stops taking input at once, although quit_game is called only later.
    EXPECT_FALSE(title->is_active());
    // Presses during the wait do nothing.
    tap("ui_up");
    tap("ui_accept");
    EXPECT_EQ(selection(), 3);
    EXPECT_EQ(menus->current_menu(), title);
    // The back press and the two ignored presses took two frames each, so these 14 make 20 frames
    // since the second back press.
    frames(14);
    EXPECT_EQ(quits, 1);
}

TEST_F(MainMenuTest, ChoicesOpenTheirScreensAndValueChangesAreInvalid) {
    open_main_menu();
    tap("ui_right");  // nothing to change here
    EXPECT_NE(screen<MainMenu>(), nullptr);
    tap("ui_accept");
    ASSERT_NE(screen<SaveMenu>(), nullptr);
    frames(15);
    tap("ui_cancel");  // back from the save menu
    ASSERT_NE(screen<MainMenu>(), nullptr);
    EXPECT_EQ(selection(), 0);
    // The exit entry leaves too.
    for (int i = 0; i < 3; ++i) tap("ui_down");
    tap("ui_accept");
    frames(20);
    EXPECT_EQ(quits, 1);
}

TEST_F(MainMenuTest, AfterTheCreditsTheHeirsFuseAndNeverFadeIn) {
    open_main_menu();
    EXPECT_EQ(screen<MainMenu>()->current_animation(), "fade_in");
    menus->end_credits_to_main();
    frames(3);
    MainMenu* title = screen<MainMenu>();
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->is_fusion());
    EXPECT_EQ(title->current_animation(), "fuse");
    frames(90);
    // The test asks for the exact same position, so the two wizards must have finished moving
    // within the 90 frames.
    EXPECT_EQ(title->wizard_left->position, title->wizard_right->position);
}

class PhoneMainMenuTest : public MenuWorld {
  protected:
    // MenuWorld::SetUp calls this to fill in the build flags. The override is reached there
    // because the fixture is fully constructed by then.
    bool mobile_build() const override { return true; }
};

TEST_F(PhoneMainMenuTest, ThreeChoicesAndBackOnlyPlaysTheInvalidSound) {
    open_main_menu();
    MainMenu* title = screen<MainMenu>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->options->option_count(), 3u);
    // The fourth label still exists and is only hidden, while the option list really has three
    // entries.
    EXPECT_FALSE(title->labels[3]->visible);
    frames(15);
    tap("ui_cancel");
    // Longer than the 20 frames in which the desktop title quits, so a delayed exit would show up
    // here.
    frames(30);
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(title->is_active());
    EXPECT_EQ(menus->current_menu(), title);
}

}  // namespace
}  // namespace sb::game::testing
