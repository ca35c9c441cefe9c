// The option list on its own: moves, ends and wrapping, the held-key repeat and its speed-up, the
// back press after the repeat timer, Alt+Enter, activation, removal with touch areas, the phone's
// arrow, and where the arrow goes beside a text.
#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_map.hpp"
#include "engine/render/display.hpp"
#include "engine/render/label.hpp"
#include "game/input/general_input_controller.hpp"
#include "game/menus/option_list.hpp"
#include "game/presentation/ui_sounds.hpp"
#include "game/state/global.hpp"

namespace sb::game {
namespace {

// Keeps the sounds a list asks for, in order, as plain words, so a test can compare the whole
// sequence and notice an extra sound as well as a missing one.
class RecordingSounds : public UiSounds {
  public:
    std::vector<std::string> played;
    void play_invalid() override { played.push_back("invalid"); }
    void play_selection() override { played.push_back("selection"); }
};

// Plays the menu's part for the list under test. Each callback becomes one string of option name
// and index, such as "accept b 1", and the tests compare those strings. The quick steps leave the
// index out, so they read "decrease_quick b".
class RecordingMenu : public sb::Node2D, public OptionListController {
  public:
    RecordingMenu() : Node2D("menu") {}
    std::vector<std::string> calls;
    RecordingSounds* sounds = nullptr;
    std::vector<sb::Handle<sb::Node>> areas;
    void accept_option(const std::string& o, int i) override {
        calls.push_back("accept " + o + " " + std::to_string(i));
    }
    void increase(const std::string& o, int i) override {
        calls.push_back("increase " + o + " " + std::to_string(i));
    }
    void decrease(const std::string& o, int i) override {
        calls.push_back("decrease " + o + " " + std::to_string(i));
    }
    void increase_quick(const std::string& o, int) override {
        calls.push_back("increase_quick " + o);
    }
    void decrease_quick(const std::string& o, int) override {
        calls.push_back("decrease_quick " + o);
    }
    void cancel() override { calls.push_back("cancel"); }
    // Goes through `sounds`, which must be set before a list can ask for a sound. SetUp sets it
    // before any list is made, and both routes end in the same log.
    void play_selection() override { sounds->play_selection(); }
    UiSounds* get_ui_sounds() override { return sounds; }
    std::vector<sb::Handle<sb::Node>>* get_clickable_areas() override { return &areas; }
};

class OptionListTest : public ::testing::Test {
  protected:
    // Global outlives a single test, so it is put back to known values before the tree gets its
    // nodes. The bindings go into this tree's own input map, the same one that press() and
    // release() use.
    void SetUp() override {
        Global::reinit(BuildFlags{false, false});
        Global::get().language = "en";
        GeneralInputController::apply_default_bindings(sb::InputMap::of(tree));
        menu = tree.root()->add<RecordingMenu>();
        menu->sounds = menu->add<RecordingSounds>();
        arrow = menu->add<SelectionArrow>();
    }
    // The arrow test switches the language in Global; resetting here keeps that from reaching the
    // next test.
    void TearDown() override { Global::reinit(BuildFlags{false, false}); }

    // A list of `count` options named "a", "b", ... placed 20 px apart, entered into the tree.
    OptionList* make_list(int count, bool loop = false, bool horizontal = false,
                          int default_option = 0) {
        // The list is filled in while still outside the tree, so its controller, arrow and options
        // are in place when it enters.
        auto list = std::make_unique<OptionList>();
        list->controller = menu;
        list->selection_arrow = arrow;
        list->loop = loop;
        list->horizontal = horizontal;
        list->default_option = default_option;
        for (int i = 0; i < count; ++i) {
            // The nodes are named "A", "B" and so on, while the callbacks are expected to report
            // "a", "b": the lower-casing happens in the list. Past 26 options the characters run
            // on beyond 'Z' (index 39 gives 'h'), so a long list should be checked by index, not
            // by name.
            auto* label = menu->add<sb::Label>(std::string(1, static_cast<char>('A' + i)));
            label->text = "OPTION";
            // With a height of 16 and a step of 20, option 0 covers y 0..16, option 1 y 20..36 and
            // option 2 y 40..56. The pointer tests aim at these bands, so changing the spacing
            // moves their targets.
            label->position = {0.0f, 20.0f * static_cast<float>(i)};
            label->size = {448.0f, 16.0f};
            label->horizontal_alignment = HorizontalAlignment::Center;
            list->options.push_back(sb::Handle<sb::Node2D>(label));
        }
        // The menu takes ownership here; the raw pointer stays good only until the list is freed.
        OptionList* raw = menu->add_child_typed(std::move(list));
        frames(1);
        return raw;
    }
    void frames(int n) {
        // One iteration is a sixtieth of a second, so 12 frames make 0.2 s and 3 frames make 0.05
        // s.
        for (int i = 0; i < n; ++i) tree.iteration(sb::SceneTree::PHYSICS_DELTA);
    }
    void press(const std::string& action) { sb::InputMap::of(tree).action_press(action); }
    void release(const std::string& action) { sb::InputMap::of(tree).action_release(action); }
    // Takes two frames: one in which the list sees the action down and one in which it sees it up.
    // Without the second, two taps of the same action in a row would look like one long hold.
    void tap(const std::string& action) {
        press(action);
        frames(1);
        release(action);
        frames(1);
    }
    std::vector<std::string>& sounds() { return menu->sounds->played; }

    // The tree owns the nodes that `menu` and `arrow` point to. The framework builds a new fixture
    // for each test, so nodes and held actions do not carry over.
    sb::SceneTree tree;
    RecordingMenu* menu = nullptr;
    SelectionArrow* arrow = nullptr;
};

TEST_F(OptionListTest, MovesStopAtTheEndsOrWrapAndSoundAsTheyShould) {
    struct Case {
        const char* what;
        int count;
        bool loop;
        int start;
        const char* action;
        int expected;
        // A list that cannot move because it has a single option sounds "invalid". A longer list
        // stopped at its end still sounds "selection", although the index stays where it was.
        const char* sound;
    };
    const Case cases[] = {
        {"one option", 1, false, 0, "ui_down", 0, "invalid"},
        {"past the last, not looping", 3, false, 2, "ui_down", 2, "selection"},
        {"before the first, not looping", 3, false, 0, "ui_up", 0, "selection"},
        {"past the last, looping", 3, true, 2, "ui_down", 0, "selection"},
        {"before the first, looping", 3, true, 0, "ui_up", 2, "selection"},
        {"an ordinary step", 3, false, 0, "ui_down", 1, "selection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OptionList* list = make_list(c.count, c.loop);
        list->select_option(c.start);
        // Drops whatever the set-up played, so the comparison below sees the sounds of the tap
        // alone.
        sounds().clear();
        tap(c.action);
        EXPECT_EQ(list->get_current_selection(), c.expected);
        EXPECT_EQ(sounds(), std::vector<std::string>{c.sound});
        // The old list must be gone before the next case, or two active lists would answer the
        // same tap and both would write to the one sound log. The extra frame carries out the
        // queued removal.
        list->queue_free();
        frames(1);
    }
}

TEST_F(OptionListTest, DirectionsMeanMovesOrValueChangesByTheListsOrientation) {
    OptionList* vertical = make_list(3);
    vertical->select_option(1);
    tap("ui_right");
    tap("ui_left");
    tap("ui_right_quick");  // quick steps are not offered by this menu
    // Two entries after three taps: the quick step left no trace, not even as an ordinary
    // increase.
    EXPECT_EQ(menu->calls, (std::vector<std::string>{"increase b 1", "decrease b 1"}));
    vertical->menu_allows_quick_actions = true;
    tap("ui_left_quick");
    EXPECT_EQ(menu->calls.back(), "decrease_quick b");
    // Both lists share the menu and the input map. Left active, this one would also react to the
    // taps meant for the row and add its own calls.
    vertical->active = false;

    menu->calls.clear();
    // In a horizontal list the axes trade places: right moves the selection from 0 to 1, and down
    // raises the value of option 1.
    OptionList* row = make_list(3, false, true);
    tap("ui_right");
    EXPECT_EQ(row->get_current_selection(), 1);
    tap("ui_down");
    tap("ui_accept");
    EXPECT_EQ(menu->calls, (std::vector<std::string>{"increase b 1", "accept b 1"}));
}

TEST_F(OptionListTest, AHeldDirectionRepeatsThenSpeedsUp) {
    // Forty options leave room for the 11 moves expected here. In a short list the selection would
    // stop at the end and later repeats could not be seen.
    OptionList* list = make_list(40);
    // With 4 as the second value, the first four moves (frames 0, 12, 24 and 36) come at the slow
    // pace, and the gap after the fourth is already the short one of 3 frames.
    list->combo_to_fast_cooldown = {-1, 4};
    std::vector<int> moved_at;
    press("ui_down");
    // Notes the frame in which the index changed. The press is made before the loop, so the
    // immediate first move counts as frame 0; the repeat due at frame 60 falls just outside.
    for (int frame = 0; frame < 60; ++frame) {
        int before = list->get_current_selection();
        frames(1);
        if (list->get_current_selection() != before) moved_at.push_back(frame);
    }
    release("ui_down");
    // At once, then at 0.2, 0.4 and 0.6 s, then every 0.05 s (3 frames).
    std::vector<int> expected = {0, 12, 24, 36, 39, 42, 45, 48, 51, 54, 57};
    EXPECT_EQ(moved_at, expected);
    frames(20);
    // Letting go ends the fast pace: the next hold starts with the long wait again.
    EXPECT_DOUBLE_EQ(list->cooldown_value(), OptionList::COOLDOWN_SLOW);

    // Blocked repeats wait until the direction is let go.
    int at = list->get_current_selection();
    press("ui_up");
    frames(1);
    // The first step has been made and the direction is still down. Unblocked, the 30 frames that
    // follow would bring two more steps, 12 and 24 frames after the first.
    list->block_combo();
    frames(30);
    EXPECT_EQ(list->get_current_selection(), at - 1);
    release("ui_up");
    // The list has to see frames with the direction up; that is what lifts the block, so the next
    // press moves again.
    frames(2);
    press("ui_up");
    frames(1);
    EXPECT_EQ(list->get_current_selection(), at - 2);
    release("ui_up");
}

// A move starts the repeat timer of 0.2 s, and a cancel that arrives while it runs is dropped, not
// kept for later. The first cancel comes 6 frames after the move (0.1 s) and is lost; the second
// comes 24 frames after it (0.4 s) and gets through. The single "cancel" at the end shows that the
// early one was not delivered late.
TEST_F(OptionListTest, ABackPressIsHeededOnlyOnceTheRepeatTimerHasRunOut) {
    make_list(3);
    tap("ui_down");
    frames(4);  // 0.1 s after the move
    tap("ui_cancel");
    EXPECT_TRUE(menu->calls.empty());
    frames(16);  // 0.3 s after the move
    tap("ui_cancel");
    EXPECT_EQ(menu->calls, std::vector<std::string>{"cancel"});
}

TEST_F(OptionListTest, AltEnterDoesNotConfirm) {
    make_list(2);
    // Held across the whole tap, so the accept arrives while alt_enter is down. The last check
    // finds one accept only, which shows the first was discarded and not postponed.
    press("alt_enter");
    tap("ui_accept");
    release("alt_enter");
    EXPECT_TRUE(menu->calls.empty());
    frames(20);
    tap("ui_accept");
    EXPECT_EQ(menu->calls, std::vector<std::string>{"accept a 0"});
}

TEST_F(OptionListTest, AnActivatedListIgnoresTheNextTwoFrames) {
    OptionList* list = make_list(3);
    // Switched off first, so that activate() has to turn the list on as well as choose the option.
    list->active = false;
    list->activate(2);
    // The accept falls in the first frame after activation and the up in the second; both are
    // ignored, so option 2 stays selected and nothing is confirmed. The tap further down starts in
    // the third frame and moves from 2 to 1.
    press("ui_accept");
    frames(1);
    release("ui_accept");
    press("ui_up");
    frames(1);
    release("ui_up");
    EXPECT_TRUE(menu->calls.empty());
    EXPECT_EQ(list->get_current_selection(), 2);
    EXPECT_TRUE(list->active);
    tap("ui_up");
    EXPECT_EQ(list->get_current_selection(), 1);
}

TEST_F(OptionListTest, ASelectionAskedRightAfterCreationWinsOverTheDefault) {
    // Built by hand because make_list() runs a frame before it returns, and the request has to be
    // queued before the list's first frame.
    auto list = std::make_unique<OptionList>();
    list->controller = menu;
    list->selection_arrow = arrow;
    // The default is 2 and the request is 1, both different from 0, so the result tells which of
    // them won.
    list->default_option = 2;
    for (int i = 0; i < 3; ++i)
        list->options.push_back(sb::Handle<sb::Node2D>(menu->add<sb::Label>("o")));
    OptionList* raw = menu->add_child_typed(std::move(list));
    sb::Handle<sb::Node> handle(raw);
    // The deferred call runs later, when the list might already be gone. The handle turns false
    // once the node is freed, and the raw pointer is used only after that check.
    tree.call_deferred([raw, handle] {
        if (handle) raw->select_option(1);
    });
    frames(1);
    EXPECT_EQ(raw->get_current_selection(), 1);
}

TEST_F(OptionListTest, SelectingOutsideTheListIsIgnored) {
    OptionList* list = make_list(3);
    list->select_option(1);
    frames(1);
    Vec2 placed = arrow->position;
    int emitted = 0;
    // In a list of three, both 7 and -5 would wrap round to 1, the index already selected, so the
    // index alone could not show a wrap. Counting the signal does; clamping to 2 or 0 would show
    // in the index.
    list->option_selected.connect([&](int) { ++emitted; });
    list->select_option(7);
    list->select_option(-5);
    frames(1);
    EXPECT_EQ(list->get_current_selection(), 1);
    EXPECT_EQ(arrow->position, placed);
    EXPECT_EQ(emitted, 0);
}

TEST_F(OptionListTest, RemovingAnOptionTakesItsTouchAreaAndSkipsOnesAlreadyGone) {
    OptionList* list = make_list(4);
    for (int i = 0; i < 4; ++i)
        menu->areas.push_back(sb::Handle<sb::Node>(menu->add<sb::Node>("area")));
    // Areas match options by position. This one is freed on its own, and after a frame its entry
    // in the vector is an empty handle.
    sb::Node* gone = menu->areas[1].get();
    gone->queue_free();
    frames(1);
    // Copied out before the vector shrinks, so the test can still ask whether that node was freed.
    sb::Handle<sb::Node> third = menu->areas[2];
    // Option "b" goes together with its empty entry. If the entry stayed behind, areas and options
    // would be out of step, and the next call would miss the area of "c".
    list->remove_option(1);  // its area freed itself already
    list->remove_option(1);  // the third option now
    frames(1);
    EXPECT_EQ(list->option_count(), 2u);
    EXPECT_EQ(list->option_name(1), "d");
    EXPECT_FALSE(third);
    EXPECT_EQ(menu->areas.size(), 2u);
    list->remove_option(5);  // outside: nothing
    EXPECT_EQ(list->option_count(), 2u);
}

TEST_F(OptionListTest, OnPhonesTheFirstConfirmationAfterTouchOnlyBringsTheArrowBack) {
    OptionList* list = make_list(3);
    list->select_option(2);
    list->toggle_selection_arrow(GeneralInputController::DEVICE_TOUCH);
    EXPECT_FALSE(arrow->visible);
    // Coming back from touch shows the arrow again and returns the selection from 2 to the first
    // option.
    list->toggle_selection_arrow(GeneralInputController::DEVICE_CONTROLLER);
    EXPECT_TRUE(arrow->visible);
    EXPECT_EQ(list->get_current_selection(), 0);
    tap("ui_right");  // a value change is not swallowed
    EXPECT_EQ(menu->calls, std::vector<std::string>{"increase a 0"});
    frames(20);
    tap("ui_accept");  // swallowed
    EXPECT_EQ(menu->calls.size(), 1u);
    frames(20);
    tap("ui_accept");
    EXPECT_EQ(menu->calls.back(), "accept a 0");
}

TEST_F(OptionListTest, TheArrowStandsBesideTheTextInEveryScript) {
    OptionList* list = make_list(1);
    auto* label = dynamic_cast<sb::Label*>(list->options[0].get());
    // At y 132 the arrow is expected at 137, or at 135 with the raised placement. The "<" in
    // Japanese stays at 137, so the text counts as well as the language.
    label->position = {0.0f, 132.0f};
    struct Case {
        const char* language;
        const char* text;
        Vec2 expected;
    };
    // A centred text of n cells starts at 224 - 4n; the arrow sits 14 px before it, on the
    // middle of the line, and 2 px higher in the languages of the second theme.
    const Case cases[] = {
        {"en", "PLAY", {224.0f - 16.0f - 14.0f, 137.0f}},
        {"es", "JUGAR", {224.0f - 20.0f - 14.0f, 137.0f}},
        {"ru", "ИГРАТЬ", {224.0f - 24.0f - 14.0f, 135.0f}},
        {"jp", "プレイ", {224.0f - 24.0f - 14.0f, 135.0f}},
        {"jp", "<", {224.0f - 4.0f - 14.0f, 137.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.text);
        Global::get().language = c.language;
        label->text = c.text;
        // The position is worked out on request from the label's current text and the current
        // language, so no frame is needed between cases. "プレイ" has three characters of two cells
        // each: 224 - 24 - 14 = 186, the same as for six Cyrillic letters.
        EXPECT_EQ(list->arrow_position(0), c.expected);
    }

    // Back to English, so the row and the marker below are measured without the 2 px lift.
    Global::get().language = "en";
    auto* row = menu->add<OptionRow>("<");
    row->position = {0.0f, 22.0f};
    row->width = 448.0f;
    row->separation = 8.0f;
    for (const char* text : {"<", "SAVE", "3", ">"}) row->add<sb::Label>("part")->text = text;
    // Has to follow the texts, since the place of each part depends on the width of those before
    // it.
    row->arrange();
    auto* marker = menu->add<OptionMarker>();
    marker->position = {100.0f, 60.0f};
    list->options = {sb::Handle<sb::Node2D>(row), sb::Handle<sb::Node2D>(marker)};
    // "<", "SAVE", "3", ">": 7 cells and three gaps of 8 px, centred: 56 + 24 = 80 wide.
    EXPECT_EQ(list->arrow_position(0), Vec2(224.0f - 40.0f - 14.0f, 27.0f));
    // The row starts at 184; "<" takes 8 px and the gap another 8, which puts "SAVE" at 200.
    EXPECT_EQ(row->labels()[1]->position.x, 224.0f - 40.0f + 16.0f);
    // A marker has no text to measure, so the arrow is placed from its position: 14 px to the left
    // and 2 px down.
    EXPECT_EQ(list->arrow_position(1), Vec2(86.0f, 62.0f));
}

TEST_F(OptionListTest, APointerSelectsWhatItHoversAndAClickOrATouchConfirms) {
    OptionList* list = make_list(3);
    // Pointer events take effect as they are parsed, so the checks follow them without running a
    // frame.
    auto& input = sb::InputMap::of(tree);
    // The view fills a 448 x 256 window with no camera: window pixels are world pixels. Option 1
    // ("OPTION", 48 px centred) spans x 200..248 at y 20..36.
    input.parse_input_event(sb::InputEvent::mouse_motion({210.0f, 28.0f}, {}));
    EXPECT_EQ(list->get_current_selection(), 1);
    EXPECT_EQ(sounds(), std::vector<std::string>{"selection"});
    input.parse_input_event(sb::InputEvent::mouse_motion({20.0f, 28.0f}, {}));  // beside the text
    EXPECT_EQ(list->get_current_selection(), 1);
    // The press lands on option 2 (y 40..56) with no motion before it; the click selects its own
    // target and does not need a hover first.
    input.parse_input_event(sb::InputEvent::mouse_button(1, true, {240.0f, 45.0f}));
    EXPECT_TRUE(menu->calls.empty());  // a click confirms when the button comes up
    input.parse_input_event(sb::InputEvent::mouse_button(1, false, {240.0f, 45.0f}));
    EXPECT_EQ(menu->calls, std::vector<std::string>{"accept c 2"});
    // A finger confirms as it goes down, unlike the mouse button, which waits for the release.
    input.parse_input_event(sb::InputEvent::screen_touch(0, true, {224.0f, 8.0f}));
    EXPECT_EQ(menu->calls.back(), "accept a 0");
    input.parse_input_event(sb::InputEvent::screen_touch(0, false, {224.0f, 8.0f}));

    // A row steps its value from its arrows, and an inactive list ignores the pointer.
    auto* row = menu->add<OptionRow>("<");
    row->position = {0.0f, 100.0f};
    row->width = 448.0f;
    row->separation = 8.0f;
    for (const char* text : {"<", "SAVE", "3", ">"}) row->add<sb::Label>("part")->text = text;
    row->arrange();
    list->options.push_back(sb::Handle<sb::Node2D>(row));
    menu->calls.clear();
    // The row spans x 184..264. Its "<" covers 184..192, so 186 lowers the value; its ">" covers
    // 256..264, so 260 raises it. Clicking these parts steps the value and does not accept the
    // row.
    input.parse_input_event(sb::InputEvent::mouse_button(1, true, {186.0f, 108.0f}));
    input.parse_input_event(sb::InputEvent::mouse_button(1, false, {186.0f, 108.0f}));
    input.parse_input_event(sb::InputEvent::mouse_button(1, true, {260.0f, 108.0f}));
    input.parse_input_event(sb::InputEvent::mouse_button(1, false, {260.0f, 108.0f}));
    EXPECT_EQ(menu->calls, (std::vector<std::string>{"decrease < 3", "increase < 3"}));
    list->active = false;
    input.parse_input_event(sb::InputEvent::mouse_button(1, true, {224.0f, 8.0f}));
    EXPECT_EQ(menu->calls.size(), 2u);
}

// The mouse and the keyboard steer one selection: each goes on from where the other left it, a
// pointer that does not move never takes the selection back, and the arrow follows both.
TEST_F(OptionListTest, MouseAndKeyboardNavigationShareOneSelectionInOneMenu) {
    OptionList* list = make_list(3);
    auto& input = sb::InputMap::of(tree);
    input.parse_input_event(sb::InputEvent::mouse_motion({210.0f, 28.0f}, {}));  // over option 1
    EXPECT_EQ(list->get_current_selection(), 1);
    // Kept as a reference: the keyboard must move the arrow below this point, and the mouse must
    // later bring it back to exactly the same place.
    const Vec2 arrow_on_1 = arrow->global_position();
    frames(20);
    tap("ui_down");
    EXPECT_EQ(list->get_current_selection(), 2);
    EXPECT_GT(arrow->global_position().y, arrow_on_1.y);
    frames(30);  // the pointer still rests over option 1
    EXPECT_EQ(list->get_current_selection(), 2);
    tap("ui_accept");
    EXPECT_EQ(menu->calls, std::vector<std::string>{"accept c 2"});

    // Any movement of the pointer selects what it lies over again, even the same option.
    input.parse_input_event(sb::InputEvent::mouse_motion({212.0f, 29.0f}, {}));
    EXPECT_EQ(list->get_current_selection(), 1);
    EXPECT_EQ(arrow->global_position(), arrow_on_1);
    frames(20);
    tap("ui_up");
    EXPECT_EQ(list->get_current_selection(), 0);
    // Straight from option 0 to a click on option 2, with no motion in between: the press and
    // release both select and confirm.
    input.parse_input_event(sb::InputEvent::mouse_button(1, true, {224.0f, 48.0f}));
    input.parse_input_event(sb::InputEvent::mouse_button(1, false, {224.0f, 48.0f}));
    EXPECT_EQ(menu->calls.back(), "accept c 2");  // a click confirms the option under it
    EXPECT_EQ(list->get_current_selection(), 2);
}

// A click is the button going down and coming up on the same option; the click that only brings
// the window to the front (it arrives with the focus, or while the window has none) picks nothing.
TEST_F(OptionListTest, AClickConfirmsOnlyOnOneOptionAndNeverWhenItGaveTheWindowItsFocus) {
    // Entering the tree makes this node the controller held in Global, which the assertion below
    // confirms. It follows the window's focus and answers takes_clicks().
    auto* tracker = tree.root()->add<GeneralInputController>();
    make_list(3);
    ASSERT_EQ(Global::get().general_input_controller.get(), tracker);
    auto& input = sb::InputMap::of(tree);
    // Focus changes are emitted by hand on the display's signal, so the order of focus and button
    // events is fully under the test's control.
    sb::Display& display = tree.service<sb::Display>();
    // Option 1 spans x 200..248 at y 20..36, option 2 lies below it.
    const Vec2 ON{224.0f, 28.0f}, OTHER{224.0f, 48.0f}, BESIDE{20.0f, 28.0f};
    enum Step {
        FOCUS_LOST,
        FOCUS_GAINED,
        SETTLE,
        DOWN_ON,
        DOWN_BESIDE,
        UP_ON,
        UP_OTHER,
        UP_BESIDE
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
        bool confirms;
    } cases[] = {
        {"pressed and released on the option", {DOWN_ON, UP_ON}, true},
        {"released on another option", {DOWN_ON, UP_OTHER}, false},
        {"dragged off the text", {DOWN_ON, UP_BESIDE}, false},
        {"pressed beside, released on it", {DOWN_BESIDE, UP_ON}, false},
        {"the click that gives the focus", {FOCUS_LOST, FOCUS_GAINED, DOWN_ON, UP_ON}, false},
        {"the focusing press comes first", {FOCUS_LOST, DOWN_ON, FOCUS_GAINED, UP_ON}, false},
        {"a click once the focus has settled",
         {FOCUS_LOST, FOCUS_GAINED, SETTLE, DOWN_ON, UP_ON},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        menu->calls.clear();
        // Only SETTLE lets time pass. The other steps follow each other within the same frame,
        // which is how a press directly after FOCUS_GAINED counts as the click that gave the
        // focus.
        for (Step step : c.steps) {
            switch (step) {
                case FOCUS_LOST:
                    display.focus_changed.emit(false);
                    break;
                case FOCUS_GAINED:
                    display.focus_changed.emit(true);
                    break;
                case SETTLE:
                    frames(20);
                    break;
                case DOWN_ON:
                    input.parse_input_event(sb::InputEvent::mouse_button(1, true, ON));
                    break;
                case DOWN_BESIDE:
                    input.parse_input_event(sb::InputEvent::mouse_button(1, true, BESIDE));
                    break;
                case UP_ON:
                    input.parse_input_event(sb::InputEvent::mouse_button(1, false, ON));
                    break;
                case UP_OTHER:
                    input.parse_input_event(sb::InputEvent::mouse_button(1, false, OTHER));
                    break;
                case UP_BESIDE:
                    input.parse_input_event(sb::InputEvent::mouse_button(1, false, BESIDE));
                    break;
            }
        }
        EXPECT_EQ(menu->calls,
                  c.confirms ? std::vector<std::string>{"accept b 1"} : std::vector<std::string>{});
        // Some cases end with the focus only just regained. Giving it and waiting 20 frames puts
        // each next case on the same footing; the assertion stops the loop if clicks are still
        // refused, since later results would then mean nothing.
        display.focus_changed.emit(true);
        frames(20);
        ASSERT_TRUE(tracker->takes_clicks());
    }
}

TEST(MenuText, UpperCaseCoversTheScriptsOfTheMenus) {
    const std::pair<const char*, const char*> cases[] = {
        {"play", "PLAY"}, {"réglages", "RÉGLAGES"},
        {"über", "ÜBER"}, {"продолжить", "ПРОДОЛЖИТЬ"},
        {"ёж", "ЁЖ"},     {"çà ïñ", "ÇÀ ÏÑ"},
        {"łódź", "ŁÓDŹ"}, {"プレイ 3", "プレイ 3"},  // kana and Hangul have no case
        {"설정", "설정"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(to_upper(in), out) << in;
    EXPECT_EQ(text_cells("PLAY"), 4);
    // Cells count width, not bytes or characters: these three kana are 9 bytes in UTF-8 and 6
    // cells, while "Ж1" is 3 bytes and 2 cells. The arrow's place beside a text depends on this
    // count.
    EXPECT_EQ(text_cells("プレイ"), 6);
    EXPECT_EQ(text_cells("Ж1"), 2);
}

}  // namespace
}  // namespace sb::game
