// Shooters and projectiles: the lane filled at set-up, the start at the first input, the rate of
// fire and its sounds, degenerate shooters, and projectiles that kill and vanish at their target.
#include <cmath>

#include "engine/physics/collision_shape_2d.hpp"
#include "game/level/level_map.hpp"
#include "game/mechanisms/projectile.hpp"
#include "game/mechanisms/shooter.hpp"
#include "game/mechanisms/target.hpp"
#include "tests/game/mechanisms/mechanisms_3_support.hpp"

namespace sb::game::testing {
namespace {

using ShooterNode = sb::game::Shooter;
using ProjectileNode = sb::game::Projectile;

// A shooter at the origin firing right at a target `lane` px beyond its muzzle, in a bare tree.
struct BareLane {
    explicit BareLane(float lane, double interval = 1.0, float speed = 200.0f, double offset = 0.0,
                      bool with_target = true) {
        Global::get().player_charas = {};
        auto* level = tree.root()->add<Node2D>("level");
        if (with_target) {
            target = level->add_child_typed(build_target_scene());
            target->position = ShooterNode::MARKER_OFFSET + Vec2{lane, 0.0f};
        }
        auto owned = build_shooter_scene();
        owned->interval = interval;
        owned->speed = speed;
        owned->prepopulation_offset = offset;
        owned->target = target;
        shooter = level->add_child_typed(std::move(owned));
        tree.flush();
    }
    std::vector<float> distances_from_muzzle() const {
        std::vector<float> out;
        for (const auto& h : shooter->instances)
            if (h) out.push_back(h->global_position().distance_to(shooter->muzzle_position()));
        return out;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tree.iteration(SceneTree::PHYSICS_DELTA);
    }
    int live_projectiles() const {
        int n = 0;
        for (const auto& c : shooter->children())
            if (dynamic_cast<ProjectileNode*>(c.get()) && !c->is_queued_for_deletion()) ++n;
        return n;
    }
    SceneTree tree;
    Target* target = nullptr;
    ShooterNode* shooter = nullptr;
};

class Shooter : public MechanismLevelWorld {};

void expect_near_all(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 0.01f) << "projectile " << i;
}

TEST_F(Shooter, FillsItsLaneAsIfItHadBeenFiringForLong) {
    struct Case {
        const char* name;
        float lane;  // muzzle to target, px
        double interval;
        float speed;
        double offset;
        std::vector<float> from_muzzle;
    };
    // clang-format off
    const Case cases[] = {
        {"one spacing apart, up to the target",  500, 1.0, 200, 0.0, {200, 400}},
        {"an offset shifts them to the muzzle",  500, 1.0, 200, 0.5, {100, 300}},
        {"a point on the target is not placed",  400, 1.0, 200, 0.0, {200}},
        {"a lane shorter than one spacing",      150, 1.0, 200, 0.0, {}},
        {"an offset longer than the interval",   250, 0.5, 200, 0.75, {50, 50, 150}},
        {"slow and close together",               90, 0.25, 100, 0.0, {25, 50, 75}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BareLane lane(c.lane, c.interval, c.speed, c.offset);
        std::vector<float> got = lane.distances_from_muzzle();
        if (c.offset > c.interval) {
            // The first one sits behind the muzzle; the distance does not say which side.
            ASSERT_FALSE(got.empty());
            EXPECT_LT(
                (lane.shooter->instances[0]->global_position() - lane.shooter->muzzle_position()).x,
                0.0f);
        }
        expect_near_all(got, c.from_muzzle);
    }
}

TEST_F(Shooter, DegenerateFieldsNeitherFillTheLaneNorFire) {
    struct Case {
        const char* name;
        double interval;
        float speed;
        float lane;
        bool with_target;
        const char* line;
    };
    // clang-format off
    const Case cases[] = {
        {"no speed",         1.0,  0.0f, 300, true,  "shooter shooter does not fire: its speed must be more than 0 px/s\n"},
        {"negative speed",   1.0, -50.0f, 300, true, "shooter shooter does not fire: its speed must be more than 0 px/s\n"},
        {"no interval",      0.0, 200.0f, 300, true, "shooter shooter does not fire: its interval must be more than 0 s\n"},
        {"negative interval", -1.0, 200.0f, 300, true, "shooter shooter does not fire: its interval must be more than 0 s\n"},
        {"no target",        1.0, 200.0f, 300, false, "shooter shooter does not fire: it has no target\n"},
        {"target behind",    1.0, 200.0f, -100, true, "shooter shooter does not fire: its target is behind its muzzle\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sb::log::Capture log;
        BareLane lane(c.lane, c.interval, c.speed, 0.0, c.with_target);
        EXPECT_EQ(log.text(), c.line);
        EXPECT_TRUE(lane.shooter->instances.empty());
        lane.shooter->start();
        lane.frames(120);
        EXPECT_EQ(lane.shooter->shots_fired(), 0);
        EXPECT_EQ(lane.live_projectiles(), 0);
    }
}

TEST_F(Shooter, LimitedAudioSoundsEveryOtherShot) {
    struct Case {
        const char* name;
        bool limit;
        bool mute;
        int first_count;
        int sounds_after_six;
    };
    // clang-format off
    const Case cases[] = {
        {"every shot",                  false, false, 0, 6},
        {"shots 1, 3 and 5",            true,  false, 0, 3},
        {"shots 2, 4 and 6",            true,  false, 1, 3},
        {"muted",                       false, true,  0, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BareLane lane(600, 1.0, 200);
        lane.shooter->limit_audio = c.limit;
        lane.shooter->mute_audio = c.mute;
        lane.shooter->limit_audio_count = c.first_count;
        lane.shooter->start();  // shot 1
        if (c.limit) {
            EXPECT_EQ(lane.shooter->shot_sounds(), c.first_count == 0 ? 1 : 0);
        }
        lane.frames(5 * 60 + 1);  // shots 2 to 6
        EXPECT_EQ(lane.shooter->shots_fired(), 6);
        EXPECT_EQ(lane.shooter->shot_sounds(), c.sounds_after_six);
    }
}

TEST_F(Shooter, AnOffsetDelaysTheFirstNewShot) {
    BareLane lane(500, 1.0, 200, 0.5);
    lane.shooter->start();
    EXPECT_EQ(lane.shooter->shots_fired(), 0);
    lane.frames(29);
    EXPECT_EQ(lane.shooter->shots_fired(), 0);
    lane.frames(2);
    EXPECT_EQ(lane.shooter->shots_fired(), 1);
    lane.frames(60);
    EXPECT_EQ(lane.shooter->shots_fired(), 2);
}

TEST_F(Shooter, TurnedOverItsSpriteStaysUpright) {
    struct Case {
        float degrees;
        bool flipped;
    };
    const Case cases[] = {{0, false},  {90, false},  {169, false}, {170, true},
                          {180, true}, {-175, true}, {-90, false}, {540, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        EXPECT_EQ(turned_over(sb::deg_to_rad(c.degrees)), c.flipped);
    }
}

TEST_F(Shooter, TheFilledLaneHangsStillUntilTheFirstInputThenFliesAtTheRate) {
    play("shooter_lane");
    auto* shooter = find<ShooterNode>();
    ASSERT_TRUE(shooter);
    ASSERT_EQ(shooter->instances.size(), 2u);  // 184 px lane, 80 px apart
    const Vec2 first = shooter->instances[0]->global_position();
    const Vec2 second = shooter->instances[1]->global_position();
    EXPECT_NEAR(first.distance_to(shooter->muzzle_position()), 80.0f, 0.01f);
    EXPECT_NEAR(second.distance_to(shooter->muzzle_position()), 160.0f, 0.01f);
    frames(60);
    EXPECT_EQ(shooter->instances[0]->global_position(), first);
    EXPECT_FALSE(shooter->is_started());
    EXPECT_EQ(shooter->shots_fired(), 0);

    press(action::RIGHT_R);
    frames(1);
    EXPECT_TRUE(shooter->is_started());
    EXPECT_EQ(shooter->shots_fired(), 1);  // no offset: the first new shot at once
    // Down the lane at 100 px/s from the step of the first input on.
    EXPECT_NEAR(shooter->instances[0]->global_position().y - first.y, 100.0f / 60.0f, 0.01f);
    EXPECT_NEAR(shooter->instances[1]->global_position().y - second.y, 100.0f / 60.0f, 0.01f);
    frames(10);
    EXPECT_NEAR(shooter->instances[0]->global_position().y - first.y, 1100.0f / 60.0f, 0.01f);
    frames(48);
    EXPECT_EQ(shooter->shots_fired(), 2);  // 0.8 s later
}

TEST_F(Shooter, FixtureReplayWinsFourWays) {
    for (Deal3 d : {Deal3::Plain, Deal3::Mirror, Deal3::Swap, Deal3::Both}) {
        SCOPED_TRACE(deal3_name(d));
        EXPECT_GT(play_mechanism_3_replay("shooter_lane", d), 0u);
    }
}

// The map reader refuses a shooter that could not fire, with one line naming the object.
TEST_F(Shooter, TheMapReaderRefusesDegenerateShooters) {
    struct Case {
        const char* name;
        const char* shooter_props;
        float target_x;
        const char* problem;
    };
    // clang-format off
    const Case cases[] = {
        {"speed 0",       R"(<property name="speed" type="float" value="0"/>)",     300, "its speed must be more than 0 px/s"},
        {"interval < 0",  R"(<property name="interval" type="float" value="-1"/>)", 300, "its interval must be more than 0 s"},
        {"offset < 0",    R"(<property name="prepopulation_offset" type="float" value="-0.5"/>)", 300, "its prepopulation_offset must not be negative"},
        {"behind",        "",                                                       100, "its target (object 4) is behind its muzzle"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string map =
            R"(<?xml version="1.0"?>
<map orientation="orthogonal" width="32" height="22" tilewidth="16" tileheight="16" infinite="0">
 <properties><property name="time" type="float" value="10"/></properties>
 <objectgroup name="o">
  <object id="1" type="player_spawn_point" x="100" y="280"><properties><property name="side" value="left"/></properties><point/></object>
  <object id="2" type="player_spawn_point" x="400" y="280"><properties><property name="side" value="right"/></properties><point/></object>
  <object id="3" type="shooter" x="200" y="100"><properties>)" +
            std::string(c.shooter_props) +
            R"(<property name="target" type="object" value="4"/></properties><point/></object>
  <object id="4" type="target" x=")" +
            std::to_string(c.target_x) + R"(" y="100"><point/></object>
 </objectgroup>
</map>)";
        auto read = parse_level_map(map, "/nowhere/bad_shooter.tmx", {});
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error(), std::string("/nowhere/bad_shooter.tmx:7: object 3: ") + c.problem);
    }
}

class Projectile : public MechanismLevelWorld {};

TEST_F(Projectile, KillsOnContactEvenBeforeTheFirstInput) {
    play("shooter_lane");
    auto* shooter = find<ShooterNode>();
    ASSERT_TRUE(shooter && !shooter->instances.empty());
    // The left heir is put into the lowest still projectile's path at the height it hangs.
    PlayerChara* left = chara(0);
    const Vec2 at = shooter->instances.back()->global_position();
    left->set_global_position({at.x, left->global_position().y});
    left->sync_transform();
    shooter->instances.back()->set_global_position({at.x, left->global_position().y - 2.0f});
    frames(2);
    EXPECT_TRUE(left->is_dead());
    EXPECT_FALSE(shooter->is_started());
}

TEST_F(Projectile, VanishesAtItsTargetAndKeepsNoHazardWhileItsSoundPlays) {
    play("shooter_lane");
    auto* shooter = find<ShooterNode>();
    ASSERT_TRUE(shooter);
    ProjectileNode* low = shooter->instances.back().get();
    ASSERT_TRUE(low);
    Handle<ProjectileNode> watched(low);
    const float to_go = low->global_position().distance_to(shooter->target->get_pos());
    shooter->start();
    const int steps = static_cast<int>(std::ceil(to_go / 100.0f * 60.0f));
    frames(steps - 1);
    ASSERT_TRUE(watched);
    EXPECT_FALSE(watched->has_hit());
    frames(2);
    ASSERT_TRUE(watched);  // the impact sound is still playing
    EXPECT_TRUE(watched->has_hit());
    EXPECT_TRUE(watched->collision_shape->is_disabled());
    EXPECT_NEAR(watched->global_position().distance_to(shooter->target->get_pos()), 0.0f, 0.01f);
    frames(60);
    EXPECT_FALSE(watched) << "freed once its impact sound has played";
}

TEST_F(Projectile, AMutedOneIsGoneAtTheEndOfTheFrameOfItsImpact) {
    play("shooter_lane");
    auto* shooter = find<ShooterNode>();
    ASSERT_TRUE(shooter);
    shooter->mute_projectiles = true;
    Handle<ProjectileNode> low(shooter->instances.back().get());
    const float to_go = low->global_position().distance_to(shooter->target->get_pos());
    shooter->start();
    frames(static_cast<int>(std::ceil(to_go / 100.0f * 60.0f)) + 1);
    EXPECT_FALSE(low);
}

}  // namespace
}  // namespace sb::game::testing
