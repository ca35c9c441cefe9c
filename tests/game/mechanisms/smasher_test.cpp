// Smashers through whole fixed steps: what their rays see, the drop, brothers, the climb, the
// ceiling crush and the catch of a character the block passed through.
#include "game/mechanisms/smasher.hpp"

#include <algorithm>

#include "game/mechanisms/smasher_raycast.hpp"
#include "tests/game/mechanisms/mechanism_test_support.hpp"

namespace sb::game::testing {
namespace {

// The block hangs from the ceiling (row 0): the top of its picture meets the ceiling's bottom.
constexpr float HANG_Y = 2 * 16.0f;
// Fixed steps the block shakes in place before it falls.
constexpr int SHAKE_FRAMES = static_cast<int>(sb::game::Smasher::SHAKE_DURATION * 60.0 + 0.5);

class SmasherWorld : public MechanismWorld {
  protected:
    sb::game::Smasher* smasher_at(float x, float y = HANG_Y) {
        return place(build_smasher_scene(), {x, y});
    }
    // Steps until the smasher has dropped and locked again (at most `limit` steps).
    int until_locked(sb::game::Smasher* s, int limit = 400) {
        int n = 0;
        while (s->is_activated() && n < limit) {
            frames(1);
            ++n;
        }
        return n;
    }
    // A floor on row 10 and a ceiling on row 0.
    std::vector<std::string> hall() {
        std::vector<std::string> rows = mechanism_room();
        rows[0] = "################################";
        return rows;
    }
};

}  // namespace

class Smasher : public SmasherWorld {};

struct SightCase {
    const char* name;
    int ledge_row;      // a row of tiles between the block and the floor, or -1
    const char* ledge;  // that row
    float chara_dx;     // the character's x from the block's
    bool drops;
};

class SmasherSight : public SmasherWorld, public ::testing::WithParamInterface<SightCase> {};

TEST_P(SmasherSight, DropsOnlyOnACharacterItsRaysSeeStraightBelow) {
    const SightCase& c = GetParam();
    std::vector<std::string> rows = hall();
    if (c.ledge) rows[static_cast<size_t>(c.ledge_row)] = c.ledge;
    add_tiles(rows);
    sb::game::Smasher* s = smasher_at(13 * TILE + 8.0f);
    PlayerChara* chara = add_chara({13 * TILE + 8.0f + c.chara_dx, standing_y(10)});
    frames(40 + SHAKE_FRAMES);
    EXPECT_EQ(s->is_activated() || chara->is_dead(), c.drops);
    EXPECT_EQ(chara->is_dead(), c.drops) << "a drop onto a character kills it";
}

// clang-format off
const SightCase SIGHT_CASES[] = {
    {"straight_below",        -1, nullptr,                            0.0f,  true},
    {"under_an_outer_ray",    -1, nullptr,                            11.0f, true},
    {"beside_its_rays",       -1, nullptr,                            20.0f, false},
    {"behind_level_ground",    6, "#           ###                #", 0.0f,  false},
    {"through_a_gap_in_it",    6, "#           # #                #", 0.0f,  true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Smasher, SmasherSight, ::testing::ValuesIn(SIGHT_CASES),
                         [](const ::testing::TestParamInfo<SightCase>& i) {
                             return std::string(i.param.name);
                         });

struct DropDepth {
    const char* name;
    float units;  // chain units the block drops
};

TEST_F(Smasher, TheCeilingCrushIsOnBeforeTheBlockLocksWhateverTheDrop) {
    // clang-format off
    const DropDepth cases[] = {
        {"5 units (the old delay was -2 s)", 5.0f},
        {"9 units (-0.44 s)",                9.0f},
        {"10 units (0 s)",                   10.0f},
        {"20 units",                         20.0f},
        {"40 units",                         40.0f},
    };
    // clang-format on
    add_tiles(hall());
    float x = 3 * TILE + 8.0f;
    for (const DropDepth& c : cases) {
        SCOPED_TRACE(c.name);
        sb::game::Smasher* s = smasher_at(x);
        x += 3 * TILE;
        frames(1);
        // The block's centre ends GROUND_GAP above the point, `units` below where it hung.
        s->move_to_ground(
            {s->global_position().x, HANG_Y + sb::game::Smasher::GROUND_GAP + c.units - 1.0f},
            false);
        EXPECT_FLOAT_EQ(s->final_mask_size(), c.units);
        EXPECT_GE(s->crush_delay(), 0.0);
        bool crush_on_at_lock = false;
        bool crush_on_while_falling = false;
        int steps = 0;
        while (s->is_activated() && steps++ < 400) {
            const bool falling = s->block->global_position().y > s->block_start().y + 0.5f &&
                                 s->toggle_colision->is_disabled();
            if (falling && !s->celing_colision->is_disabled()) crush_on_while_falling = true;
            crush_on_at_lock = !s->celing_colision->is_disabled();
            frames(1);
        }
        EXPECT_FALSE(s->is_activated()) << "the block locks again";
        EXPECT_TRUE(crush_on_at_lock);
        EXPECT_TRUE(!s->celing_colision->is_disabled());
        EXPECT_FALSE(crush_on_while_falling);
    }
}

TEST_F(Smasher, TheCrushWaitsForTheLastTenUnitsOfALongClimb) {
    add_tiles(hall());
    sb::game::Smasher* s = smasher_at(5 * TILE + 8.0f);
    frames(1);
    s->move_to_ground({s->global_position().x, 150.0f}, false);
    // 0.32 s down, 0.1 s still, then the crush turns on 10 units before the top.
    const float units_left_at_crush = [&] {
        for (int i = 0; i < 400; ++i) {
            frames(1);
            if (!s->celing_colision->is_disabled())
                return s->block->global_position().y - s->block_start().y;
        }
        return -1.0f;
    }();
    EXPECT_NEAR(units_left_at_crush, sb::game::Smasher::CRUSH_UNITS_LEFT, 2.5f);
}

TEST_F(Smasher, BrothersDropTogetherOntoTheSameGroundAndOnlyTheWatcherSounds) {
    add_tiles(hall());
    // Linked as the map does it, before they enter.
    auto made_a = build_smasher_scene(), made_b = build_smasher_scene(),
         made_c = build_smasher_scene();
    made_a->brothers = {made_b.get(), made_c.get()};
    sb::game::Smasher* a = place(std::move(made_a), {10 * TILE + 8.0f, HANG_Y});
    sb::game::Smasher* b = place(std::move(made_b), {11 * TILE + 8.0f, HANG_Y});
    sb::game::Smasher* c = place(std::move(made_c), {12 * TILE + 8.0f, HANG_Y});
    // The right-hand one sees the character.
    PlayerChara* chara = add_chara({12 * TILE + 8.0f, standing_y(10)});
    // Immortal, so the tree is not paused by its death.
    chara->set_immortal(true);
    frames(1);
    EXPECT_EQ(b->brothers.size(), 2u) << "the others take the list from the one that names it";
    EXPECT_FALSE(a->floor_colision->is_disabled());
    EXPECT_FLOAT_EQ(a->floor_colision->scale.x, 3.0f);
    EXPECT_FLOAT_EQ(a->floor_colision->position.x, 16.0f);
    EXPECT_TRUE(b->floor_colision->is_disabled());
    EXPECT_TRUE(c->floor_colision->is_disabled());
    frames(30 + SHAKE_FRAMES);
    ASSERT_TRUE(a->is_activated() && b->is_activated() && c->is_activated());
    for (sb::game::Smasher* s : {a, b, c})
        EXPECT_FLOAT_EQ(s->block->global_position().y, 160.0f - sb::game::Smasher::GROUND_GAP);
    EXPECT_EQ(c->audio_drop->plays(), 1);
    EXPECT_EQ(a->audio_drop->plays() + b->audio_drop->plays(), 0);
    EXPECT_EQ(a->audio_hit->plays() + b->audio_hit->plays(), 0);
    EXPECT_EQ(c->audio_hit->plays(), 1);
}

TEST_F(Smasher, ShakesInPlaceBeforeItFalls) {
    add_tiles(hall());
    sb::game::Smasher* s = smasher_at(8 * TILE + 8.0f);
    frames(1);
    const float rest_x = s->block_sprite->position.x;
    const float top = s->block->global_position().y;
    s->move_to_ground({s->global_position().x, 160.0f}, false);
    float low_x = rest_x, high_x = rest_x;
    for (int i = 0; i < SHAKE_FRAMES - 1; ++i) {
        frames(1);
        ASSERT_TRUE(s->is_shaking()) << "step " << i;
        EXPECT_FLOAT_EQ(s->block->global_position().y, top) << "it holds still while it shakes";
        low_x = std::min(low_x, s->block_sprite->position.x);
        high_x = std::max(high_x, s->block_sprite->position.x);
    }
    EXPECT_FLOAT_EQ(low_x, rest_x - sb::game::Smasher::SHAKE_AMPLITUDE);
    EXPECT_FLOAT_EQ(high_x, rest_x + sb::game::Smasher::SHAKE_AMPLITUDE);
    EXPECT_EQ(s->block->global_position().x, s->global_position().x) << "only the picture shakes";
    frames(3);
    EXPECT_FALSE(s->is_shaking());
    EXPECT_FLOAT_EQ(s->block_sprite->position.x, rest_x) << "it falls straight";
    EXPECT_GT(s->block->global_position().y, top) << "then it falls";
}

TEST_F(Smasher, DropsAgainOnlyOnceBackAtTheTopWithItsRaysReset) {
    add_tiles(hall());
    sb::game::Smasher* s = smasher_at(8 * TILE + 8.0f);
    frames(10);
    ASSERT_EQ(s->raycasts[1]->mode(), SmasherRaycast::WATCHING);
    s->move_to_ground({s->global_position().x, 160.0f}, false);
    frames(20 + SHAKE_FRAMES);
    const float low = s->block->global_position().y;
    s->move_to_ground({s->global_position().x, 100.0f}, false);
    frames(1);
    EXPECT_FLOAT_EQ(s->block->global_position().y, low) << "a drop under way ignores a second";
    until_locked(s);
    EXPECT_EQ(s->audio_lock->plays(), 1);
    EXPECT_FALSE(s->audio_chain->sounding());
    EXPECT_NEAR(s->block->global_position().y, s->block_start().y, 0.01f);
    frames(1);
    EXPECT_EQ(s->raycasts[1]->mode(), SmasherRaycast::WATCHING);
}

TEST_F(Smasher, CatchesACharacterTheBlockPassedThroughOnEveryPass) {
    add_tiles(hall());
    sb::game::Smasher* s = smasher_at(8 * TILE + 8.0f);
    PlayerChara* chara = add_chara({20 * TILE, standing_y(10)});
    frames(2);
    // A first pass: in and out of the lower area, then cleared.
    s->on_interpolation_down_entered(chara);
    s->on_interpolation_down_exited(chara);
    frames(1);
    EXPECT_EQ(s->remembered_crush_body(), nullptr);
    // A second pass, one step apart: still remembered when it reaches the upper area.
    s->on_interpolation_down_entered(chara);
    frames(1);
    EXPECT_EQ(s->remembered_crush_body(), chara);
    s->on_interpolation_up_entered(chara);
    EXPECT_TRUE(chara->is_dead());
    EXPECT_FLOAT_EQ(chara->global_position().y,
                    s->block->global_position().y + sb::game::Smasher::CRUSH_LIFT);
}

}  // namespace sb::game::testing
