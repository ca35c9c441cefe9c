// Glass: two hits crack it, the third breaks it, from above or below; walking onto it does not
// hit it; only characters do.
#include "game/mechanisms/glass.hpp"
#include "tests/game/mechanisms/platform_test_support.hpp"

namespace sb::game::testing {
namespace {

struct HitCase {
    const char* name;
    Vec2 glass_at;
    Vec2 chara_at;
    std::vector<int> stages;  // the damage stages seen, in order
};

// clang-format off
const HitCase HITS[] = {
    // Landing on it: dropped on it, then two jumps from it.
    {"landings",  {200.0f, 120.0f},          {200.0f, 60.0f},          {0, 1, 2}},
    // Bumping it: three jumps from the floor under it.
    {"head hits", {200.0f, FLOOR_Y - 40.0f}, {200.0f, feet_on(FLOOR_Y)}, {-1, 0, 1, 2}},
};
// clang-format on

TEST(Glass, CracksTwiceAndBreaksAtTheThirdHitFromAboveOrBelow) {
    for (const HitCase& c : HITS) {
        SCOPED_TRACE(c.name);
        PlatformRoom room;
        Glass* g = room.place(build_glass_scene(), c.glass_at);
        room.rider_at(c.chara_at);
        room.frames(40);
        std::vector<int> stages;
        auto note = [&] {
            if (stages.empty() || stages.back() != g->sprite_index)
                stages.push_back(g->sprite_index);
        };
        note();
        for (int jump = 0; jump < 3 && g->active; ++jump) {
            room.tap("up_l");
            for (int i = 0; i < 50; ++i) {
                room.frames();
                note();
            }
        }
        EXPECT_EQ(stages, c.stages);
        EXPECT_FALSE(g->active);
        EXPECT_TRUE(g->body->is_disabled());
        EXPECT_FALSE(g->sprite->visible);
        EXPECT_EQ(g->sprite->frame(), 1) << "the last stage shown before the break";
    }
}

TEST(Glass, WhoStoodOnItFallsThroughWithNoCoyoteTime) {
    PlatformRoom room;
    Glass* g = room.place(build_glass_scene(), {200.0f, 120.0f});
    room.rider_at({200.0f, 60.0f});
    room.frames(40);
    ASSERT_TRUE(room.rider->is_on_floor());
    g->hit();
    g->hit();
    room.frames();
    int jumps = 0;
    room.rider->jumped.connect([&jumps] { ++jumps; });
    room.frames(2);
    EXPECT_FALSE(room.rider->is_on_floor());
    room.tap("up_l");
    EXPECT_EQ(jumps, 0);
    room.frames(30);
    EXPECT_NEAR(room.rider->global_position().y, feet_on(FLOOR_Y), 0.01f) << "it fell through";
}

TEST(Glass, WalkingOntoItLevelDoesNotHitIt) {
    PlatformRoom room;
    Glass* first = room.place(build_glass_scene(), {200.0f, 120.0f});
    Glass* second = room.place(build_glass_scene(), {216.0f, 120.0f});
    room.rider_at({196.0f, 60.0f});
    room.frames(40);
    ASSERT_EQ(first->sprite_index, 0);  // the landing
    room.press("right_l");
    room.frames(10);
    room.release("right_l");
    room.frames();
    ASSERT_GT(room.rider->global_position().x, 212.0f);
    ASSERT_TRUE(room.rider->is_on_floor());
    EXPECT_EQ(second->sprite_index, -1);
}

TEST(Glass, OnlyCharactersHitIt) {
    PlatformRoom room;
    Glass* g = room.place(build_glass_scene(), {200.0f, 120.0f});
    room.rider_at({60.0f, feet_on(FLOOR_Y)});
    EXPECT_EQ(g->area->collision_mask, player_layers::CHARA_DETECTION);
    // A body on every layer dropping onto the pane and rising into it again.
    auto* stray = room.tree.root()->add<StrayBody>();
    for (float y : {80.0f, 100.0f, 104.0f, 130.0f, 150.0f, 104.0f}) {
        stray->position = {200.0f, y};
        room.frames();
    }
    g->manage_hit(stray);
    g->manage_hit(nullptr);
    EXPECT_EQ(g->sprite_index, -1);
    EXPECT_TRUE(g->active);
}

}  // namespace
}  // namespace sb::game::testing
