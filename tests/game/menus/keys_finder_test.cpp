// The keyboard test over the first level a keyboard player starts, and the keys finder opened from
// it or from the controls menu, on the real main scene with key events.
#include <gtest/gtest.h>

#include "tests/game/menus/controls_test_support.hpp"

namespace sb::game::testing {
namespace {

// Left, up and right of the left heir, then the same for the right heir: the order in which the
// keys finder assigns its six slots to actions.
constexpr SDL_Scancode DEFAULT_SIX[6] = {SDL_SCANCODE_A,    SDL_SCANCODE_W,  SDL_SCANCODE_D,
                                         SDL_SCANCODE_LEFT, SDL_SCANCODE_UP, SDL_SCANCODE_RIGHT};

// The fixture hides the screen class of the same name, so the screen is written out as
// sb::game::KeyboardTest from here on.
class KeyboardTest : public ControlsWorld {
  protected:
    void SetUp() override {
        ControlsWorld::SetUp();
        main->save_load->delete_settings("keyboard_test");  // a first keyboard player
    }
    // Levels mode on a real map, started from a controller; the first keyboard press (a first
    // input of the right heir) brings the test up.
    void start_level_with_test(int level) {
        open_main_menu();
        input().joy_connected(0, "Xbox 360 Controller", sb::JoypadType::Xbox360);
        // The controller button makes the pad the device in use, so the level starts without the
        // test. The check for no open menu below confirms this before the first key is pressed.
        press_pad_button(0, SDL_CONTROLLER_BUTTON_Y);
        unregister_scene(level_scene_path(level));
        menus->manage_load_level(level, 0, 0, 0);
        frames(30);
        ASSERT_EQ(menus->current_menu(), nullptr);
        key(SDL_SCANCODE_D, true);
        frames(3);
        key(SDL_SCANCODE_D, false);
        frames(1);
        ASSERT_NE(test_screen(), nullptr);
        ASSERT_TRUE(tree.is_paused());
    }
    sb::game::KeyboardTest* test_screen() const { return screen<sb::game::KeyboardTest>(); }
    // Sends the six events without running a frame, so the next step sees them together.
    void hold(bool down) {
        for (SDL_Scancode sc : DEFAULT_SIX) key(sc, down);
    }
};

TEST_F(KeyboardTest, TheDefaultKeysHeldTogetherPassAndPlayResumes) {
    start_level_with_test(TUTORIAL_LEVEL);
    // Kept for comparison: play must go on in the same level instance and not in a freshly loaded
    // one.
    sb::Node* level = loader->current_level_instance.get();
    hold(true);
    frames(24);  // 0.4 s
    EXPECT_TRUE(test_screen()->is_active());
    // Letting go of one starts the count over.
    key(SDL_SCANCODE_UP, false);
    frames(1);
    EXPECT_EQ(test_screen()->time_pressed(), 0.0);
    key(SDL_SCANCODE_UP, true);
    // 24 frames before the release and 24 after it make 48. The test still being active here shows
    // that the earlier ones no longer count, because 24 + 8 = 32 frames in a row are enough to
    // finish it.
    frames(24);
    EXPECT_TRUE(test_screen()->is_active());
    frames(8);
    EXPECT_FALSE(test_screen()->is_active());
    EXPECT_TRUE(test_screen()->done->visible);
    hold(false);
    // The finished message stays up for about a second before the menu closes and the tree
    // resumes.
    frames(62);
    EXPECT_EQ(menus->current_menu(), nullptr);
    EXPECT_FALSE(tree.is_paused());
    EXPECT_EQ(loader->current_level_instance.get(), level);
    EXPECT_EQ(settings()["keyboard_test"], true);
    EXPECT_TRUE(loader->is_playing());
    for (const auto& chara : Global::get().player_charas)
        ASSERT_TRUE(chara && !chara->chara_disabled);
}

TEST_F(KeyboardTest, TabOpensTheKeysFinderOnlyAfterTwoSecondsAndEscapeThereResumesPlay) {
    start_level_with_test(TUTORIAL_LEVEL);
    // 50 frames are about 0.8 s, so this Tab comes too early. With the two frames of the key press
    // and 80 more, 132 frames or 2.2 s have passed at the second one.
    frames(50);
    press_key(SDL_SCANCODE_TAB);
    ASSERT_NE(test_screen(), nullptr);
    frames(80);
    press_key(SDL_SCANCODE_TAB);
    auto* finder = screen<KeysFinder>();
    ASSERT_NE(finder, nullptr);
    EXPECT_FALSE(finder->came_from_controls_menu);
    // Moving on to the finder already counts as having done the test, even though the six keys
    // were not held.
    EXPECT_EQ(settings()["keyboard_test"], true);
    press_key(SDL_SCANCODE_ESCAPE);
    frames(2);
    EXPECT_EQ(menus->current_menu(), nullptr);
    EXPECT_FALSE(tree.is_paused());
    // Leaving the finder with Escape assigns nothing, so the default key is still in place.
    EXPECT_EQ(key_positions(action::LEFT_L), std::vector<int>{SDL_SCANCODE_A});
}

TEST_F(KeyboardTest, ResetAndTheDebugKeysAreIgnoredUnderTheTest) {
    // Turned on so that the function keys have no other reason to be ignored than the open test.
    Global::get().allow_debug_controls = true;
    start_level_with_test(1);
    sb::Node* level = loader->current_level_instance.get();
    // A reset shows up in the level instance and in the retries text, so both are noted before the
    // keys are pressed.
    const std::string retries = loader->get_retries_number_string();
    for (SDL_Scancode sc : {SDL_SCANCODE_R, SDL_SCANCODE_F6, SDL_SCANCODE_F5}) {
        press_key(sc);
        frames(3);
    }
    EXPECT_EQ(loader->current_level_instance.get(), level);
    EXPECT_EQ(loader->loaded_level(), 1);
    EXPECT_EQ(loader->get_retries_number_string(), retries);
    EXPECT_TRUE(tree.is_paused());
    EXPECT_NE(test_screen(), nullptr);
    // Once the test is done, reset works again.
    press_key(SDL_SCANCODE_ESCAPE);
    frames(3);
    ASSERT_EQ(menus->current_menu(), nullptr);
    press_key(SDL_SCANCODE_R);
    frames(3);
    EXPECT_NE(loader->current_level_instance.get(), level);
}

// Declared after the KeyboardTest cases on purpose of name lookup: above this point plain
// KeysFinder means the game's screen, and from here on it means the fixture. Moving it up would
// change the type that the Tab test asks for.
class KeysFinder : public ControlsWorld {
  protected:
    sb::game::KeysFinder* finder() const { return screen<sb::game::KeysFinder>(); }
    void open_from_controls() {
        open_controls();
        // The menu must be on its keyboard page, because the controller page refuses this option.
        confirm(controls_menu_entries::TEST);
        frames(2);
        ASSERT_NE(finder(), nullptr);
        ASSERT_TRUE(finder()->came_from_controls_menu);
    }
    int filled() const {
        int n = 0;
        // A slot key of 0 marks an empty slot, so the sum counts the slots in use.
        for (int i = 0; i < sb::game::KeysFinder::SLOTS; ++i) n += finder()->slot_key(i) != 0;
        return n;
    }
};

TEST_F(KeysFinder, SlotsFillByKeyAndEmptyOnRelease) {
    open_from_controls();
    struct Step {
        const char* name;
        SDL_Scancode key;
        bool down;
        // The total after the step, not the change: the rows run in one session and each builds on
        // the keys held so far.
        int filled;
        const char* sound;  // "" none
    };
    // clang-format off
    const Step steps[] = {
        {"Shift fills a slot of its own", SDL_SCANCODE_LSHIFT, true,  1, "key"},
        {"then A fills the next",         SDL_SCANCODE_A,      true,  2, "key"},
        {"the reset key is refused",      SDL_SCANCODE_R,      true,  2, "invalid"},
        {"the pause key P too",           SDL_SCANCODE_P,      true,  2, "invalid"},
        {"J",                             SDL_SCANCODE_J,      true,  3, "key"},
        {"K",                             SDL_SCANCODE_K,      true,  4, "key"},
        {"L",                             SDL_SCANCODE_L,      true,  5, "key"},
        {"I fills the sixth",             SDL_SCANCODE_I,      true,  6, "key"},
        {"a seventh key is only heard",   SDL_SCANCODE_O,      true,  6, "key"},
        {"releasing one frees its slot",  SDL_SCANCODE_A,      false, 5, ""},
    };
    // clang-format on
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Lets the row without a sound check that nothing was added, since last() would still name
        // the sound of an earlier row.
        const size_t before = sounds->played.size();
        // A is sent with the Shift modifier because Shift is held from the first row on. It must
        // still fill a slot as plain A.
        key(s.key, s.down, s.key == SDL_SCANCODE_A ? KEY_MOD_SHIFT : 0);
        frames(1);
        EXPECT_EQ(filled(), s.filled);
        if (*s.sound)
            EXPECT_EQ(sounds->last(), s.sound);
        else
            EXPECT_EQ(sounds->played.size(), before);
    }
    EXPECT_EQ(finder()->slot_key(0), SDL_SCANCODE_LSHIFT);
    // Freed slots stay where they are: slot 1 is empty while the later keys keep theirs, and
    // nothing moves up to fill it.
    EXPECT_EQ(finder()->slot_key(1), 0);
    EXPECT_EQ(finder()->key_visualizers[0]->key_label->text, "Left Shift");
    // The countdown starts over once six are held again; O, still held, does not count.
    frames(30);
    EXPECT_EQ(finder()->time_pressed(), 0.0);
    key(SDL_SCANCODE_A, true);
    frames(30);
    // 30 frames at 60 a second are 0.5 s, counted from the moment A fills the sixth slot again.
    EXPECT_NEAR(finder()->time_pressed(), 0.5, 0.02);
    key(SDL_SCANCODE_J, false);
    frames(1);
    EXPECT_EQ(finder()->time_pressed(), 0.0);
}

TEST_F(KeysFinder, TheChosenKeysAndAnEarlierResetKeySurviveTheNextStart) {
    // `reset` moved to T in the controls menu first.
    open_controls();
    start_rebinding(6);
    press_key(SDL_SCANCODE_T);
    frames(8);
    ASSERT_EQ(key_positions(action::RESET), std::vector<int>{SDL_SCANCODE_T});
    // A controller remapping stored earlier keeps its flag.
    Value flags = settings()["controls_bools"];
    // Set by hand to stand for an earlier controller remapping. The finder writes its own flag
    // into the same object and must not wipe out this one.
    flags["controller_controls_overwitten"] = true;
    main->save_load->save_settings("controls_bools", flags);

    menus->load_controls_menu();
    frames(3);
    confirm(controls_menu_entries::TEST);
    frames(2);
    ASSERT_NE(finder(), nullptr);
    const SDL_Scancode six[6] = {SDL_SCANCODE_J, SDL_SCANCODE_I, SDL_SCANCODE_L,
                                 SDL_SCANCODE_F, SDL_SCANCODE_G, SDL_SCANCODE_H};
    for (SDL_Scancode sc : six) {
        key(sc, true);
        // One frame per key keeps the presses apart, so the slots fill in this order.
        frames(1);
    }
    // With the frame after the last press this makes 93 frames, about 1.55 s, by which time the
    // countdown has ended.
    frames(92);
    EXPECT_FALSE(finder()->is_active());
    for (SDL_Scancode sc : six) key(sc, false);
    frames(62);
    // Back in the controls menu with "test" selected, the keyboard page showing the new keys.
    ASSERT_NE(controls(), nullptr);
    EXPECT_EQ(selection(), controls_menu_entries::TEST);
    EXPECT_EQ(controls()->row_text(0), "J");
    EXPECT_EQ(controls()->row_text(1), "I");

    Value stored = settings();
    EXPECT_EQ(stored["keyboard_test"], true);
    EXPECT_EQ(stored["controls_bools"]["keyboard_controls_overwitten"], true);
    EXPECT_EQ(stored["controls_bools"]["controller_controls_overwitten"], true);
    // The six movement actions plus reset and pause: the whole set is stored, not just the six
    // keys chosen here.
    EXPECT_EQ(stored["controls"].size(), 8u);

    sb::SceneTree next;
    ASSERT_NE(build_main_scene(next, config), nullptr);
    for (int i = 0; i < 3; ++i) next.iteration(sb::SceneTree::PHYSICS_DELTA);
    auto keys_of = [&next](const char* action) {
        // Controller bindings are left out, so each action can be compared with a list of exactly
        // one key.
        std::vector<int> out;
        for (const sb::InputEvent& e : sb::InputMap::of(next).action_get_events(action))
            if (e.is_key()) out.push_back(e.physical_keycode);
        return out;
    };
    const char* actions[6] = {action::LEFT_L, action::UP_L, action::RIGHT_L,
                              action::LEFT_R, action::UP_R, action::RIGHT_R};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(actions[i]);
        EXPECT_EQ(keys_of(actions[i]), std::vector<int>{six[i]});
    }
    // T was set in the controls menu before the finder ran, so finding it here shows that saving
    // the six keys did not bring back the default.
    EXPECT_EQ(keys_of(action::RESET), std::vector<int>{SDL_SCANCODE_T});
}

}  // namespace
}  // namespace sb::game::testing
