// The names of bound inputs: keys by the current layout, controller buttons by the family of the
// controller used last, axes with direction words in the current language (and in English for
// the tutorial's comparisons), the suffix of a second or third controller.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "engine/input/input_map.hpp"
#include "game/input/general_input_controller.hpp"
#include "game/presentation/input_names.hpp"
#include "game/state/global.hpp"

namespace sb::game {
namespace {

// Builds input events by hand and checks the text InputNames gives for them. An InputNames is
// wired to two things the fixture owns: the InputMap, which is told of connected controllers, and
// the tracker, whose last_device_number says which one was used last. Direction words come from
// the translations in Global, so use_language must run before a label is asked for; SetUp does
// this in English, and TearDown sets Global up again with the build's own flags.
struct KeyNames : ::testing::Test {
    InputMap map;
    std::unique_ptr<GeneralInputController> tracker = std::make_unique<GeneralInputController>();

    void SetUp() override { use_language("en", false); }
    void TearDown() override { Global::reinit(build_flags()); }

    void use_language(const std::string& language, bool mobile) {
        // The global state is set up anew here, so translations and language are filled in after
        // it. Clearing the table leaves just the four direction words put in below.
        Global& g = Global::reinit({mobile, false});
        g.translations.clear();
        auto put = [&g](const char* key, const char* en, const char* jp) {
            g.translations[key] = {{"en", en}, {"jp", jp}};
        };
        put("setmc_left", "Left", "左");
        put("setmc_right", "Right", "右");
        put("setmc_up", "Up", "上");
        put("setmc_down", "Down", "下");
        g.language = language;
    }
    InputNames names_after(const std::string& pad_name, JoypadType type, int device = 0) {
        // An empty pad_name connects nothing, which is how a test stands for no controller seen
        // yet.
        if (!pad_name.empty()) map.joy_connected(device, pad_name, type);
        tracker->last_device_number = device;
        InputNames names;
        // The handle and the map pointer refer to the fixture's own members, so the returned
        // object must not outlive the test.
        names.general_input_controller = Handle<GeneralInputController>(tracker.get());
        names.input_map = &map;
        return names;
    }
};

TEST_F(KeyNames, ButtonsFollowTheFamilyOfTheControllerUsedLast) {
    struct Case {
        const char* name;
        const char* pad;
        JoypadType type;
        bool mobile;
        // SDL's button number, counted from 0: 9 is the left shoulder, shown as LB on Xbox and L
        // on Switch, and 13 is the pad's left. A number beyond the known ones is shown one higher,
        // so 24 reads "Button 25".
        int button;
        const char* shown;
    };
    // clang-format off
    const Case cases[] = {
        {"generic pad",                  "Some Pad",               JoypadType::Unknown,   false, 0,  "A"},
        {"PS4 by name",                  "PS4 Controller",         JoypadType::Unknown,   false, 0,  "Cross"},
        {"PlayStation by SDL's type",    "DualSense Wireless",     JoypadType::PS5,       false, 3,  "Triangle"},
        {"Switch by SDL's type",         "Nintendo Switch Pro",    JoypadType::SwitchPro, false, 0,  "B"},
        {"Switch by name",               "Switch",                 JoypadType::Unknown,   false, 9,  "L"},
        {"left Joy-Con",                 "Joy-Con (L)",            JoypadType::Unknown,   false, 6,  "+"},
        {"Xbox shoulder",                "Xbox 360 Controller",    JoypadType::Xbox360,   false, 9,  "LB"},
        {"phone PlayStation: L2",        "PlayStation Controller", JoypadType::PS4,       true,  4,  "L2"},
        {"desktop 'PlayStation': Back",  "PlayStation Controller", JoypadType::PS4,       false, 4,  "Back"},
        {"Switch home reads",            "Switch",                 JoypadType::Unknown,   false, 5,  "Home"},
        {"extra button",                 "PS4 Controller",         JoypadType::PS4,       false, 15, "Microphone"},
        {"paddle",                       "Xbox One Controller",    JoypadType::XboxOne,   false, 17, "Paddle 2"},
        {"touchpad",                     "PS4 Controller",         JoypadType::PS4,       false, 20, "Touchpad"},
        {"beyond SDL's buttons",         "Some Pad",               JoypadType::Unknown,   false, 24, "Button 25"},
        {"pad direction in words",       "Some Pad",               JoypadType::Unknown,   false, 13, "Left"},
        {"no controller seen yet",       "",                       JoypadType::Unknown,   false, 1,  "B"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use_language("en", c.mobile);
        // Without this the pad of the previous case would stay connected as device 0, and the last
        // case, which connects none, would still see it.
        map.joy_disconnected(0);
        InputNames names = names_after(c.pad, c.type);
        InputEvent e = InputEvent::joypad_button(InputEvent::ALL_DEVICES, c.button);
        EXPECT_EQ(names.get_label_for_input(&e), c.shown);
    }
}

TEST_F(KeyNames, AxesTakeTheCurrentLanguageAndTheEnglishVariantStaysEnglish) {
    use_language("jp", false);
    InputNames names = names_after("Some Pad", JoypadType::Unknown);
    struct Case {
        int axis;
        // The sign picks the direction: on the sticks -1 is left or up and 1 is right or down. The
        // triggers, axes 4 and 5, show no direction. An axis without a name is counted from 1 and
        // keeps its sign, so 7 at -1 reads "Axis 8 -".
        float value;
        const char* shown;
        const char* english;
    };
    const Case cases[] = {
        {0, -1.0f, "LS 左", "LS Left"}, {0, 1.0f, "LS 右", "LS Right"},
        {1, -1.0f, "LS 上", "LS Up"},   {3, 1.0f, "RS 下", "RS Down"},
        {2, -1.0f, "RS 左", "RS Left"}, {4, 1.0f, "LT", "LT"},
        {5, 1.0f, "RT", "RT"},          {7, -1.0f, "Axis 8 -", "Axis 8 -"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        InputEvent e = InputEvent::joypad_motion(InputEvent::ALL_DEVICES, c.axis, c.value);
        EXPECT_EQ(names.get_label_for_input(&e), c.shown);
        EXPECT_EQ(names.get_english_label_for_input(&e), c.english);
    }
}

TEST_F(KeyNames, ABindingOfALaterControllerSaysWhichOne) {
    InputNames names = names_after("Some Pad", JoypadType::Unknown);
    InputEvent third = InputEvent::joypad_button(2, 0);
    InputEvent first = InputEvent::joypad_button(0, 0);
    InputEvent any = InputEvent::joypad_button(InputEvent::ALL_DEVICES, 0);
    // Devices count from 0, so device 2 is shown as [3]. The first controller and a binding for
    // all devices get no suffix, and the English label leaves it out even for device 2.
    EXPECT_EQ(names.get_label_for_input(&third), "A [3]");
    EXPECT_EQ(names.get_english_label_for_input(&third), "A");
    EXPECT_EQ(names.get_label_for_input(&first), "A");
    EXPECT_EQ(names.get_label_for_input(&any), "A");
    EXPECT_EQ(names.get_label_for_input(nullptr), "");
}

TEST_F(KeyNames, KeysReadAsTheCurrentLayoutPrintsThem) {
    InputNames names = names_after("", JoypadType::Unknown);
    // A French board: the positions of Q, W, A and M carry A, Z, Q and ",".
    names.keycode_for_physical = [](int sc) -> int {
        switch (sc) {
            case SDL_SCANCODE_Q:
                return SDLK_a;
            case SDL_SCANCODE_W:
                return SDLK_z;
            case SDL_SCANCODE_A:
                return SDLK_q;
            default:
                return SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(sc));
        }
    };
    struct Case {
        int physical;
        const char* shown;
    };
    // A physical key is a position, not a letter: the A position gives SDLK_q on this board and so
    // reads "Q".
    const Case cases[] = {
        {SDL_SCANCODE_A, "Q"},
        {SDL_SCANCODE_W, "Z"},
        {SDL_SCANCODE_D, "D"},
        {SDL_SCANCODE_LSHIFT, "Left Shift"},
        {SDL_SCANCODE_LEFT, "Left"},
        {SDL_SCANCODE_UP, "Up"},
        {SDL_SCANCODE_SPACE, "Space"},
        {SDL_SCANCODE_ESCAPE, "Escape"},
        {SDL_SCANCODE_KP_ENTER, "Keypad Enter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        InputEvent e = InputEvent::physical_key(c.physical);
        EXPECT_EQ(names.get_label_for_input(&e), c.shown);
    }
    // A layout that has no key at a position still names the position.
    names.keycode_for_physical = [](int) { return 0; };
    // Key code 0 is SDL's unknown key, so the label falls back from the layout to the name of the
    // position itself.
    InputEvent semicolon = InputEvent::physical_key(SDL_SCANCODE_SEMICOLON);
    EXPECT_EQ(names.get_label_for_input(&semicolon), ";");
}

TEST_F(KeyNames, MouseButtons) {
    InputNames names = names_after("", JoypadType::Unknown);
    // Buttons 1, 2 and 3 are left, middle and right. Button 5 shows its own number, without the 1
    // that is added for controller buttons.
    const std::pair<int, const char*> cases[] = {
        {1, "Mouse LB"}, {2, "Mouse MB"}, {3, "Mouse RB"}, {5, "Mouse 5"}};
    for (const auto& [button, shown] : cases) {
        InputEvent e = InputEvent::mouse_button(button);
        EXPECT_EQ(names.get_label_for_input(&e), shown);
    }
}

}  // namespace
}  // namespace sb::game
