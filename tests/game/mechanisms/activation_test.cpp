// The activation network through whole fixed steps: switches, buttons, bars containers and
// toggle platforms.
#include "game/mechanisms/bars_container.hpp"
#include "game/mechanisms/box.hpp"
#include "game/mechanisms/button.hpp"
#include "game/mechanisms/switch.hpp"
#include "game/mechanisms/toggle_platform.hpp"
#include "tests/game/mechanisms/mechanism_test_support.hpp"

namespace sb::game::testing {
namespace {

// Builders for the parts of the network. Parts are linked by emblem number alone, so a test joins
// a switch or button to its bars by giving them the same emblem. The returned pointers don't own
// anything; place takes over the scene.
class ActivationWorld : public MechanismWorld {
  protected:
    sb::game::BarsContainer* bars_at(Vec2 at, int emblem, int count = 3, float degrees = 0.0f) {
        auto c = build_bars_container_scene(count);
        // Emblem and rotation are set while the scene is still detached, so whatever runs as it
        // enters the tree already sees the final values.
        c->emblem = emblem;
        c->rotation = deg_to_rad(degrees);
        return place(std::move(c), at);
    }
    sb::game::Switch* switch_at(Vec2 at, int emblem) {
        auto s = build_switch_scene();
        s->emblem = emblem;
        return place(std::move(s), at);
    }
    sb::game::Button* button_at(Vec2 at, int emblem) {
        auto b = build_button_scene();
        b->emblem = emblem;
        return place(std::move(b), at);
    }
    // True only if every bar's collider is on. A false result therefore means that at least one is
    // off, not that all are.
    static bool solid(const sb::game::BarsContainer* c) {
        for (const auto& b : c->bars())
            if (b->collider->is_disabled()) return false;
        return true;
    }
    // The same test for the damage shapes, which are separate from the solid ones and have to be
    // checked on their own.
    static bool deadly(const sb::game::BarsContainer* c) {
        for (const auto& b : c->bars())
            if (b->collider_damage->is_disabled()) return false;
        return true;
    }
};

// The middle of the cell at column `col` standing on the floor of row 10.
Vec2 on_floor(int col) {
    // Column 4 gives {72, 152}: the cell spans y 144 to 160, and row 10 begins at 160.
    return {col * 16.0f + 8.0f, 9 * 16.0f + 8.0f};
}

}  // namespace

// The suites carry the names of the classes under test and hide them in this namespace, so the
// tests have to write sb::game::Switch and the like in full.
class BarsContainer : public ActivationWorld {};
class Switch : public ActivationWorld {};
class Button : public ActivationWorld {};
class TogglePlatform : public ActivationWorld {};

// --- bars containers ---------------------------------------------------------------------------

TEST_F(BarsContainer, BarsFortyPixelsDownRetractIn02sAndExtendIn04s) {
    add_tiles(mechanism_room());
    // Bars placed by hand 8, 24 and 40 px below the origin.
    auto made = build_bars_container_scene(3);
    // Gives 8, 24 and 40, so the lowest bar sets a distance_to_bottom of 40.
    float y = 8.0f;
    for (const auto& child : made->children())
        if (auto* bar = dynamic_cast<Bars*>(child.get())) {
            bar->position.y = y;
            y += 16.0f;
        }
    sb::game::BarsContainer* c = place(std::move(made), {100.0f, 40.0f});
    frames(1);
    ASSERT_FLOAT_EQ(c->distance_to_bottom(), 40.0f);
    EXPECT_TRUE(solid(c) && deadly(c));
    c->activate();
    // Six steps of 1/60 s are 0.1 s, half of the 0.2 s that opening takes, hence a scale near one
    // half.
    frames(6);
    EXPECT_NEAR(c->scale.y, 0.5f, 0.05f);
    // Thirteen steps in all, about 0.217 s, so the opening has run its full time.
    frames(7);
    EXPECT_FLOAT_EQ(c->scale.y, c->min_scale());
    // The smallest scale leaves half a pixel showing, whatever the length: here 0.5 / 40 = 0.0125.
    EXPECT_NEAR(c->scale.y * c->distance_to_bottom(), 0.5f, 1e-4f);
    // The colliders are checked one step after the scale has reached its minimum, not in the same
    // step.
    frames(1);
    EXPECT_FALSE(solid(c)) << "drawn up, the bars are gone";
    EXPECT_EQ(c->audio->plays(), 1);
    EXPECT_FLOAT_EQ(c->audio->pitch_scale(), 1.0f);
    EXPECT_FALSE(c->emblem_sprite->visible);

    c->deactivate();
    frames(1);
    EXPECT_TRUE(solid(c) && deadly(c)) << "solid and deadly at once while they close";
    // Twelve steps since deactivate are 0.2 s, half of the 0.4 s closing; the 13 after that bring
    // it to 25 steps, about 0.417 s, past the end.
    frames(11);
    EXPECT_NEAR(c->scale.y, 0.5f, 0.05f);
    EXPECT_FALSE(c->emblem_sprite->visible);
    frames(13);
    EXPECT_FLOAT_EQ(c->scale.y, 1.0f);
    EXPECT_TRUE(c->emblem_sprite->visible);
    EXPECT_FLOAT_EQ(c->audio->pitch_scale(), sb::game::BarsContainer::CLOSE_PITCH);
}

TEST_F(BarsContainer, TurnedOnItsSideItsBarsAreAQuarterThinnerAndItsEmblemUpright) {
    // clang-format off
    const struct { const char* name; float degrees; float shape_scale; float emblem; } cases[] = {
        {"upright",        0.0f,   1.0f,  0.0f},
        {"turned right",   90.0f,  0.75f, -90.0f},
        {"turned left",    -90.0f, 0.75f, 90.0f},
    };
    // clang-format on
    add_tiles(mechanism_room());
    // Containers from earlier cases stay in the room, so each new one goes 80 px further right.
    float x = 60.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sb::game::BarsContainer* b = bars_at({x, 60.0f}, 2, 2, c.degrees);
        x += 80.0f;
        EXPECT_FLOAT_EQ(b->bars()[0]->collider->scale.x, c.shape_scale);
        EXPECT_FLOAT_EQ(b->bars()[0]->collider_damage->scale.x, c.shape_scale);
        // The emblem's own rotation cancels the container's: 90 degrees for the container and -90
        // for the emblem add up to 0 on screen.
        EXPECT_NEAR(rad_to_deg(b->emblem_sprite->rotation), c.emblem, 1e-3f);
        EXPECT_EQ(b->emblem_sprite->shown_frame(), 1) << "emblem 2 is picture 1";
    }
}

// --- switches ----------------------------------------------------------------------------------

TEST_F(Switch, OpensTheBarsOfItsEmblemForGoodAfterTheFirstMove) {
    add_tiles(mechanism_room());
    sb::game::BarsContainer* same_a = bars_at({20 * 16.0f, 40.0f}, 3);
    sb::game::BarsContainer* same_b = bars_at({22 * 16.0f, 40.0f}, 3);
    sb::game::BarsContainer* other = bars_at({24 * 16.0f, 40.0f}, 1);
    // The left character starts on the switch; the right one is far away.
    sb::game::Switch* sw = switch_at(on_floor(4), 3);
    add_chara({4 * 16.0f + 8.0f, standing_y(10)}, -1);
    add_chara({28 * 16.0f, standing_y(10)}, 1);
    settle();
    EXPECT_FALSE(sw->is_used()) << "touched before anybody moved: nothing";
    // A contact that was there before the first move must not count, and so the characters have to
    // walk off and come back for a fresh one.
    EXPECT_FALSE(same_a->is_active());
    // Walk off and back on.
    press("right_l");
    frames(20);
    release("right_l");
    press("left_l");
    frames(20);
    release("left_l");
    frames(2);
    EXPECT_TRUE(sw->is_used());
    EXPECT_TRUE(same_a->is_active() && same_b->is_active());
    EXPECT_FALSE(other->is_active()) << "other emblems stay shut";
    EXPECT_EQ(sw->emblem_sprite->shown(), "disabled_emblems");
    // Pictures count from 0 and emblems from 1, so emblem 3 shows picture 2.
    EXPECT_EQ(sw->emblem_sprite->shown_frame(), 2);
    // A second pass over the used switch: neither its sound nor the bars' may play again, and the
    // bars must stay open.
    press("right_l");
    frames(20);
    release("right_l");
    press("left_l");
    frames(20);
    release("left_l");
    EXPECT_EQ(sw->audio_player->plays(), 1) << "once only";
    EXPECT_EQ(same_a->audio->plays(), 1);
    EXPECT_TRUE(same_a->is_active()) << "a switch never closes its bars";
}

TEST_F(Switch, IsNotThrownByABox) {
    add_tiles(mechanism_room());
    sb::game::BarsContainer* bars = bars_at({20 * 16.0f, 40.0f}, 1);
    sb::game::Switch* sw = switch_at(on_floor(8), 1);
    place(build_box_scene(false), {8 * 16.0f + 8.0f, 40.0f});
    two_charas(2 * 16.0f, 28 * 16.0f);
    // A switch ignores contacts until somebody has moved, so an input comes before the wait.
    // Otherwise the switch could stay off for that reason and not because of the box.
    first_input(0);
    frames(30);
    EXPECT_FALSE(sw->is_used());
    EXPECT_FALSE(bars->is_active());
}

// --- buttons -----------------------------------------------------------------------------------

TEST_F(Button, HoldsItsBarsOpenUnderABoxAndClosesThemWhenTheBoxIsPushedOff) {
    add_tiles(mechanism_room());
    sb::game::BarsContainer* bars = bars_at({24 * 16.0f, 40.0f}, 2);
    sb::game::Button* button = button_at(on_floor(10), 2);
    // The box starts at its resting height, 0.08 px clear of the floor, and already lies over the
    // button at x = 168.
    sb::game::Box* box =
        place(build_box_scene(false), {10 * 16.0f + 8.0f, 9 * 16.0f + 8.0f - 0.08f});
    two_charas(7 * 16.0f, 28 * 16.0f);
    EXPECT_TRUE(button->is_pressed());
    EXPECT_EQ(button->sprite->shown_frame(), 1) << "the plate shows it is held down";
    EXPECT_TRUE(bars->is_active());
    press("right_l");
    // Pushes only until the button lets go, with 120 steps as a limit so that a box that never
    // moves fails the test and doesn't hang it.
    for (int i = 0; i < 120 && button->is_pressed(); ++i) frames(1);
    release("right_l");
    // The button may let go only when the box's centre is more than 14 px past its own, beyond x =
    // 182.
    EXPECT_GT(box->global_position().x, 10 * 16.0f + 8.0f + 14.0f);
    press("right_l");
    frames(60);
    release("right_l");
    // Half a second, longer than the 0.4 s the bars need to close, so the scale below must be
    // exactly 1.
    frames(30);
    EXPECT_FALSE(button->is_pressed());
    EXPECT_FALSE(bars->is_active());
    EXPECT_EQ(button->sprite->shown_frame(), 0);
    EXPECT_FLOAT_EQ(bars->scale.y, 1.0f);
}

TEST_F(Button, TwoWeightsHoldItUntilBothHaveLeftAndPressItOnce) {
    add_tiles(mechanism_room());
    sb::game::BarsContainer* bars = bars_at({24 * 16.0f, 40.0f}, 1);
    sb::game::Button* button = button_at(on_floor(10), 1);
    two_charas(3 * 16.0f, 28 * 16.0f);
    // Placed far from the button, so that physics adds no contact of its own. The handlers are
    // then called directly, which fixes the order in which the weights arrive and leave.
    auto* box = place(build_box_scene(false), {0.0f, 0.0f});
    PlayerChara* c = chara(0);
    button->on_body_entered(c);
    button->on_body_entered(box);
    EXPECT_EQ(button->body_count(), 2);
    EXPECT_EQ(button->audio_player->plays(), 1) << "the second weight makes no sound";
    // One weight is still on it, so the count drops to 1 and the bars stay open. Only the exit
    // that empties the button closes them and plays the second sound.
    button->on_body_exited(c);
    EXPECT_TRUE(bars->is_active());
    button->on_body_exited(box);
    EXPECT_FALSE(bars->is_active());
    EXPECT_EQ(button->audio_player_2->plays(), 1);
}

TEST_F(Button, ReleasedWhileTheBarsRetractTurnsThemBackAtOnce) {
    add_tiles(mechanism_room());
    sb::game::BarsContainer* bars = bars_at({24 * 16.0f, 40.0f}, 1);
    sb::game::Button* button = button_at(on_floor(10), 1);
    two_charas(3 * 16.0f, 28 * 16.0f);
    button->on_body_entered(chara(0));
    // Five of the twelve opening steps, which puts the scale at about 0.59. The two asserts below
    // make sure that the bars really are caught part of the way.
    frames(5);
    const float part = bars->scale.y;
    ASSERT_GT(part, bars->min_scale());
    ASSERT_LT(part, 1.0f);
    button->on_body_exited(chara(0));
    frames(1);
    // Bars that finished opening first, or jumped to their smallest scale before closing, would be
    // below `part` here.
    EXPECT_GT(bars->scale.y, part) << "extending from where it was";
    EXPECT_TRUE(solid(bars));
}

// --- toggle platforms --------------------------------------------------------------------------

TEST_F(TogglePlatform, IsSolidAfterItsOwnCharactersJumpUntilTheOtherOneJumps) {
    add_tiles(mechanism_room());
    two_charas(3 * 16.0f, 28 * 16.0f);
    auto* left = place(build_toggle_platform_scene(true), {12 * 16.0f, 100.0f});
    auto* right = place(build_toggle_platform_scene(false), {16 * 16.0f, 100.0f});
    frames(2);
    EXPECT_FALSE(left->active || right->active) << "every platform starts off";
    EXPECT_TRUE(left->collision->is_disabled());
    EXPECT_FLOAT_EQ(left->platform_sprite->self_modulate.a, 0.5f);
    press("up_l");
    frames(1);
    release("up_l");
    EXPECT_TRUE(left->active);
    EXPECT_FALSE(right->active);
    EXPECT_FALSE(left->collision->is_disabled());
    EXPECT_EQ(left->audio_player->plays(), 1);
    // A second in which to land again, so that the next press is a real jump and not a key press
    // in the air.
    frames(60);
    press("up_l");
    frames(1);
    release("up_l");
    EXPECT_EQ(left->audio_player->plays(), 1) << "already on: no second sound";
    frames(60);
    press("up_r");
    frames(1);
    release("up_r");
    EXPECT_FALSE(left->active);
    EXPECT_TRUE(right->active);
    EXPECT_FLOAT_EQ(right->audio_player->pitch_scale(), sb::game::TogglePlatform::RIGHT_PITCH);
}

// The platform changes hands when exactly one of two things holds: the layout is mirrored and the
// platform isn't exempt, or the characters are swapped and it asks to follow. When both hold they
// cancel out, as in "both, asked to swap".
struct HandOverCase {
    const char* name;
    bool mirrored, swapped, souldnt_swap_on_mirror, should_swap_on_chara_swap;
    bool handed_over;
};

TEST_F(TogglePlatform, MirrorAndSwapHandItOverAsTheMapFlagsSay) {
    // clang-format off
    const HandOverCase cases[] = {
        {"plain",                           false, false, false, false, false},
        {"mirrored",                        true,  false, false, false, true},
        {"mirrored, exempted",              true,  false, true,  false, false},
        {"swapped",                         false, true,  false, false, false},
        {"swapped, asked to",               false, true,  false, true,  true},
        {"both, asked to swap",             true,  true,  false, true,  false},
        {"both, exempted from the mirror",  true,  true,  true,  true,  true},
        {"both, no flags",                  true,  true,  false, false, true},
    };
    // clang-format on
    add_tiles(mechanism_room());
    two_charas(3 * 16.0f, 28 * 16.0f);
    float x = 100.0f;
    for (const HandOverCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a layout of its own, so child counts and signals from earlier cases can't
        // leak into this one. The state is set before the platform is placed, because the platform
        // reads it while setting itself up.
        auto* layout = tree.root()->add<FakeLayout>();
        layout->state = {c.mirrored, c.swapped, c.souldnt_swap_on_mirror,
                         c.should_swap_on_chara_swap};
        // A handle and not a plain pointer, because a platform that is handed over frees itself;
        // the handle then reads null, where a pointer would dangle.
        sb::Handle<sb::game::TogglePlatform> platform(
            place(build_toggle_platform_scene(true), {x, 100.0f}, layout));
        // Moved on already for the next case, which is why the position check below subtracts the
        // 20 again.
        x += 20.0f;
        frames(2);
        // Handed over, the platform has freed itself for its replacement, the layout's one child.
        EXPECT_EQ(platform.get() == nullptr, c.handed_over);
        ASSERT_EQ(layout->child_count(), 1u);
        auto* now = dynamic_cast<sb::game::TogglePlatform*>(layout->child(0));
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->left, !c.handed_over);
        EXPECT_EQ(now->already_mirrored, c.handed_over);
        EXPECT_FLOAT_EQ(now->global_position().x, x - 20.0f);
        EXPECT_EQ(layout->child_count(), 1u) << "one platform, never two";
        // Undone: the platform goes back to its own character.
        layout->state = {};
        // Assigning the state tells nobody; the platform looks at it again only on this signal.
        layout->changed.emit();
        frames(1);
        ASSERT_EQ(layout->child_count(), 1u);
        // Looked up afresh, since going back may have replaced the node that `now` points to.
        auto* back = dynamic_cast<sb::game::TogglePlatform*>(layout->child(0));
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->left);
        EXPECT_FALSE(back->already_mirrored);
    }
}

TEST_F(TogglePlatform, WaitingForTheCharactersConnectsOnceAndReplacesOnce) {
    add_tiles(mechanism_room());
    auto* layout = tree.root()->add<FakeLayout>();
    auto* platform = place(build_toggle_platform_scene(true), {100.0f, 100.0f}, layout);
    // Frames with no characters: the set-up repeats each frame.
    frames(5);
    // The set-up ran on each of those frames, so a connection made without checking for an earlier
    // one would show up as 5 here.
    EXPECT_EQ(layout->changed.connection_count(), 1u);
    two_charas(3 * 16.0f, 28 * 16.0f);
    frames(3);
    EXPECT_EQ(platform->jump_connections(), 2);
    EXPECT_EQ(layout->changed.connection_count(), 1u);
    // Two mirrors in one frame make one replacement.
    layout->state.mirrored = true;
    layout->changed.emit();
    // Both signals arrive before a step has run. If each made its own replacement, the layout
    // would end up with two children.
    layout->changed.emit();
    frames(1);
    EXPECT_EQ(layout->child_count(), 1u);
    press("up_l");
    frames(1);
    release("up_l");
    // The mirror replaced the first platform, so `platform` must not be used from here on.
    auto* now = dynamic_cast<sb::game::TogglePlatform*>(layout->child(0));
    ASSERT_NE(now, nullptr);
    EXPECT_FALSE(now->left);
    EXPECT_FALSE(now->active) << "the left character's jump now switches it off";
}

}  // namespace sb::game::testing
