// Contacts on fixture maps: hazards, meeting through and without a wall, the time-out.
#include "game/level/general_level_controller.hpp"
#include "game/level/level_timer.hpp"
#include "game/player/audio_stream_player_jump.hpp"
#include "tests/game/player/player_level_support.hpp"

namespace sb::game::testing {
namespace {

// `retries` is the retry_count expected after a single death: level 0 must leave it at 0, level 5
// must raise it to 1.
struct DeathCase {
    const char* what;
    int level;
    int retries;
};

class SpikeDeath : public CharaLevelWorld, public ::testing::WithParamInterface<DeathCase> {};

// Walks the left character into the spikes, then follows the death through its stages: both
// characters dead, tree paused, level instance replaced, tree running again with a living
// character.
TEST_P(SpikeDeath, KillsFreezesAndReloads) {
    play("chars_spikes", GetParam().level);
    // Kept to be compared with level() later; a different instance there is how the test notices
    // the reload.
    Node* first = level();
    ASSERT_TRUE(first && chara(0) && chara(1));
    PlayerChara* left = chara(0);
    PlayerChara* right = chara(1);
    frames(10);
    ASSERT_FALSE(left->is_dead());
    press("right_l");
    // Gives up after 60 frames, so a character that never reaches the spikes fails the assertion
    // below instead of looping forever.
    int guard = 0;
    while (!left->is_dead() && guard++ < 60) frames();
    release("right_l");
    ASSERT_TRUE(left->is_dead());
    // Every character is marked dead and the reset action is blocked; the tree freezes.
    EXPECT_TRUE(right->is_dead());
    EXPECT_TRUE(left->disable_reset && right->disable_reset);
    EXPECT_TRUE(tree.is_paused());
    int frozen = 0;
    // The tree is still stepped while paused, and the loop counts the frames until the loader has
    // put another instance in place.
    while (level() == first && frozen < 60) {
        frames();
        ++frozen;
    }
    // 0.2 s is 12 frames at 60 a second; with the tolerance of 2.5 frames, counts from 10 to 14
    // pass. Reaching the limit of 60 would read as 1.0 s and fail.
    EXPECT_NEAR(frozen / 60.0, 0.2, 2.5 / 60.0);
    EXPECT_FALSE(tree.is_paused());
    EXPECT_EQ(loader->run_stats().retry_count, GetParam().retries);
    // The character is looked up again because `left` belonged to the level that has just been
    // replaced.
    ASSERT_TRUE(chara(0));
    EXPECT_FALSE(chara(0)->is_dead());
}

INSTANTIATE_TEST_SUITE_P(Table, SpikeDeath,
                         ::testing::Values(DeathCase{"tutorial_counts_no_retry", 0, 0},
                                           DeathCase{"regular_level_counts_one", 5, 1}),
                         [](const ::testing::TestParamInfo<DeathCase>& info) {
                             return std::string(info.param.what);
                         });

TEST_F(CharaLevelWorld, MeetingWithAWallBetweenTheStaffsDoesNotWinUntilTheLineClears) {
    play("chars_wall");
    PlayerChara* left = chara(0);
    PlayerChara* right = chara(1);
    // Both walk up against the one-tile wall between them.
    press("right_l");
    press("left_r");
    frames(30);
    release("right_l");
    release("left_r");
    frames(2);
    EXPECT_FALSE(left->win || right->win);
    // Shows why there was no win: the areas do overlap, as the next check proves, but at least one
    // of the two characters reports an obstacle.
    EXPECT_TRUE(left->is_obstacle_preventing_win() || right->is_obstacle_preventing_win());
    EXPECT_TRUE(left->area->overlaps_area(right->area.get()));

    // A jump lifts the left staff over the wall while the areas still overlap: the win comes in
    // that very step.
    press("up_l");
    bool won_while_overlapping = false;
    // The loop stops on the first frame with a win, so the overlap is sampled in that same frame
    // and not after the characters have been moved to their winning places.
    for (int i = 0; i < 40 && !left->win; ++i) {
        frames();
        if (left->win) won_while_overlapping = left->area->overlaps_area(right->area.get());
    }
    release("up_l");
    EXPECT_TRUE(left->win);
    EXPECT_TRUE(won_while_overlapping);
}

TEST_F(CharaLevelWorld, MeetingWithoutAWallWinsAndAdvances) {
    play("chars_meet");
    PlayerChara* left = chara(0);
    PlayerChara* right = chara(1);
    frames(10);
    press("right_l");
    press("left_r");
    // Allows up to 120 frames, two seconds, for the characters to meet; the assertion after the
    // releases catches a run that never wins.
    for (int i = 0; i < 120 && !left->win; ++i) frames();
    release("right_l");
    release("left_r");
    ASSERT_TRUE(left->win);
    EXPECT_TRUE(right->win);
    EXPECT_TRUE(left->disable_reset);
    // The jump sounds leave the level, so a sound still playing is not cut off by the next one.
    EXPECT_EQ(left->audio_player->parent(), main->level_container.get());
    EXPECT_EQ(right->audio_player->parent(), main->level_container.get());
    // Drawn 22 px apart, staffs touching, and held there.
    EXPECT_NEAR(left->staff_anchor().distance_to(left->other_staff_anchor(*right)),
                PlayerChara::WIN_DISTANCE, 0.01f);
    const Vec2 held = left->global_position();
    // The handle lets the test check that the character still exists after the next frame before
    // reading its position.
    Handle<PlayerChara> kept(left);
    frames();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->global_position(), held);
    // play() put the fixture at index 5 and "chars_meet" at 6, so winning has to move the loader
    // from 5 to 6. The wait is capped at 240 frames, and a win must not count as a retry.
    for (int i = 0; i < 240 && loader->level_loaded_index == 5; ++i) frames();
    EXPECT_EQ(loader->level_loaded_index, 6);
    EXPECT_EQ(loader->run_stats().retry_count, 0);
}

TEST_F(CharaLevelWorld, TimeOutFailsBothAndReloads) {
    play("chars_timeout");
    Node* first = level();
    auto* controller = loader->live_level_controller();
    ASSERT_TRUE(controller);
    // The controller's timer is reached through a more general pointer; the cast gives null if it
    // is some other type, which the next line turns into a failure.
    auto* timer = dynamic_cast<LevelTimer*>(controller->timer.get());
    ASSERT_TRUE(timer);
    frames(30);
    EXPECT_FALSE(timer->is_started());  // waits for the first input
    press("left_r");
    frames();
    release("left_r");
    EXPECT_TRUE(timer->is_started());
    int steps = 0;
    // Counts from the first input until the reset action is blocked, which is the first visible
    // sign of the time-out.
    while (!chara(0)->disable_reset && steps < 120) {
        frames();
        ++steps;
    }
    // The fixture's time is one second from the first input, so about 60 steps are expected, give
    // or take two.
    EXPECT_NEAR(steps / 60.0, 1.0, 2.0 / 60.0);
    // Fetched before the reload, while the level that timed out is still the current one.
    PlayerChara* left = chara(0);
    PlayerChara* right = chara(1);
    // The block on the reset comes first; death and the pause are looked for two frames later.
    frames(2);
    EXPECT_TRUE(left->is_dead() && right->is_dead());
    EXPECT_TRUE(tree.is_paused());
    EXPECT_EQ(timer->timer_icon->modulate, (Color{1.0f, 0.0f, 0.0f, 1.0f}));
    int frozen = 0;
    while (level() == first && frozen < 60) {
        frames();
        ++frozen;
    }
    EXPECT_NEAR(frozen / 60.0, 0.2, 2.5 / 60.0);
    EXPECT_EQ(loader->run_stats().retry_count, 1);
    EXPECT_FALSE(tree.is_paused());
}

}  // namespace
}  // namespace sb::game::testing
