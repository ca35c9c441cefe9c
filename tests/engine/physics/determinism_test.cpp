/*
 * Plays one scripted level twice and demands the same result from both runs and from the stored
 * numbers. The run moves two platforms by hand, steps the tree, counts contacts and folds the
 * walkers' state into a running hash. Comparing the two runs shows whether the simulation repeats
 * itself, while the stored values show whether its behaviour has changed. The counters prove that
 * the level still exercises the features it was built for.
 */
#include <bit>
#include <cstdint>

#include "tests/engine/physics/physics_fixture.hpp"

namespace sb::test {
namespace {

// A busy little level run for ten seconds of fixed steps with scripted input. Its result is
// stored below: a change here means replays recorded before it no longer hold.
const std::vector<std::string> LEVEL = {
    "############################", "#..........................#", "#..........................#",
    "#.......----.......####....#", "#..........................#", "#...####...........#.......#",
    "#..................#...--..#", "#.........^^^......#.......#", "#......#######.....#.......#",
    "#..........................#", "#..---..............####...#", "#..........................#",
    "#.....##.........##........#", "#.....##...^^....##........#", "############################",
    "############################",
};

struct LevelRun {
    uint64_t hash = 1469598103934665603ull;
    Vec2 left, right, box;
    int area_events = 0;
    int riding = 0;      // walker steps spent on a moving platform
    int on_one_way = 0;  // walker steps spent on one-way tiles
    int box_pushes = 0;

    // Works on the bit pattern, so even 0.0 and -0.0 give different hashes. The multiply after
    // each xor makes the result depend on the order of the values, so the order of the mix calls
    // is part of the stored hash.
    void mix(float f) {
        hash ^= std::bit_cast<uint32_t>(f);
        hash *= 1099511628211ull;
    }
};

LevelRun run_level() {
    int area_events = 0;  // outlives the tree, whose teardown still reports exits
    SceneTree tree;
    Node* root = tree.root();
    auto* map = root->add<TileMapBody>();
    int columns = 0;
    map->set_tiles(columns = 28, 16, parse_tiles(LEVEL, columns));

    // A walker's position is at its feet: the shape is raised by half its height, so the default
    // 14 px body spans y -14 to 0 around the node.
    auto make_walker = [&](Vec2 feet, Vec2 size = {10.0f, 14.0f}) {
        auto* w = root->add<Walker>();
        w->position = feet;
        auto* s = w->add<CollisionShape2D>();
        s->position = {0.0f, -size.y * 0.5f};
        s->set_rect(size);
        return w;
    };
    Walker* left = make_walker({64.0f, 150.0f});    // over the low one-way ledge
    Walker* right = make_walker({330.0f, 185.0f});  // over the lift
    Walker* box = make_walker({180.0f, 220.0f}, {16.0f, 16.0f});
    box->set_name("box");

    auto* platform = root->add<AnimatableBody2D>();
    platform->position = {250.0f, 120.0f};
    platform->add<CollisionShape2D>()->set_rect({32.0f, 8.0f});
    auto* lift = root->add<AnimatableBody2D>();
    lift->position = {330.0f, 200.0f};
    lift->add<CollisionShape2D>()->set_rect({24.0f, 8.0f});

    auto* area = root->add<Area2D>();
    area->position = {224.0f, 200.0f};
    area->add<CollisionShape2D>()->set_circle(30.0f);
    LevelRun run;
    area->body_entered.connect([&](Node*) { ++area_events; });
    area->body_exited.connect([&](Node*) { ++area_events; });

    // Runs right, left, then stands, 90 steps each: t 0 to 89 gives 130, 90 to 179 gives -130, 180
    // to 269 gives 0. A jump needs the floor on the very step where t is a multiple of 47,
    // otherwise that chance passes.
    auto script = [](int phase) {
        return [phase](Walker& w) {
            int t = w.steps + phase;
            w.run = (t / 90) % 3 == 0 ? 130.0f : (t / 90) % 3 == 1 ? -130.0f : 0.0f;
            w.velocity.x = w.run;
            if (w.is_on_floor() && t % 47 == 0) w.velocity.y = -293.33334f;
        };
    };
    left->before_move = script(0);
    right->before_move = script(180);  // idles on the lift first
    box->after_move = [&](Walker& b) {
        for (const auto& c : left->slide_collisions())
            if (c.get_collider() == &b) b.run = left->velocity.x / 1.75f;
    };

    // Platforms go out for 120 steps and back for 120, and are moved before the step so that it
    // sees their new place. Steps of 1 and 0.75 px are exact in float here, so no rounding builds
    // up.
    for (int step = 0; step < 600; ++step) {
        int p = step % 240;
        platform->position.x += p < 120 ? 1.0f : -1.0f;
        lift->position.y += p < 120 ? -0.75f : 0.75f;
        tree.physics_step();
        box->run = 0.0f;
        for (Walker* w : {left, right}) {
            Node* floor = w->get_floor_collider();
            run.riding += floor == platform || floor == lift;
            for (const auto& c : w->slide_collisions()) {
                run.on_one_way += c.tile_kind == TileKind::OneWay && c.normal.y < 0.0f;
                run.box_pushes += c.get_collider() == box;
            }
        }
        // Hashing at every step, not just at the end, catches a path that strays and later returns
        // to the same place.
        for (Walker* w : {left, right, box}) {
            run.mix(w->position.x);
            run.mix(w->position.y);
            run.mix(w->velocity.x);
            run.mix(w->velocity.y);
        }
    }
    run.area_events = area_events;
    run.left = left->position;
    run.right = right->position;
    run.box = box->position;
    return run;
}

TEST(PhysicsDeterminism, ALevelRunGivesTheStoredPositionsBitForBit) {
    LevelRun a = run_level();
    LevelRun b = run_level();
    EXPECT_EQ(a.hash, b.hash);
    // The run really rides, lands on one-way tiles, pushes and crosses the area.
    EXPECT_EQ(a.riding, 14);
    EXPECT_EQ(a.on_one_way, 11);
    EXPECT_EQ(a.box_pushes, 84);
    EXPECT_EQ(a.area_events, 7);
    // Hex floats state the exact bits. Here y is about 223.92, just above the floor whose top is
    // at 14 rows of 16 px, 224.
    EXPECT_EQ(a.left, Vec2(0x1.55d70ap+7f, 0x1.bfd70ap+7f));
    EXPECT_EQ(a.right, Vec2(0x1.2c69d2p+8f, 0x1.7fd70ap+7f));
    EXPECT_EQ(a.box, Vec2(0x1.68p+7f, 0x1.9fd70ap+7f));
    EXPECT_EQ(a.hash, 1059989091080141420ull) << std::hex << a.hash;
}

}  // namespace
}  // namespace sb::test
