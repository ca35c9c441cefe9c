// One fixed step of a level-sized scene: a 28 by 16 tile map, 2 character bodies with 14 ray
// casts each (cast at the step start and forced again after the move), 60 moving bodies and 40
// areas. Target: well under 50 microseconds per step on one core.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/character_body_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/physics_body_2d.hpp"
#include "engine/physics/ray_cast_2d.hpp"
#include "engine/physics/tile_map_body.hpp"

namespace {

using namespace sb;

// Each row must be 28 characters long and there must be 16 rows, since the sizes are given again
// as plain numbers to set_tiles.
const std::vector<std::string> LEVEL = {
    "############################", "#..........................#", "#..........................#",
    "#.......----.......####....#", "#..........................#", "#...####...........#.......#",
    "#..................#...--..#", "#.........^^^......#.......#", "#......#######.....#.......#",
    "#..........................#", "#..---..............####...#", "#..........................#",
    "#.....##.........##........#", "#.....##...^^....##........#", "############################",
    "############################",
};

// A small substitute for the player's motor with the same kind of load: gravity, running, jumping,
// one slide move and a second round of ray casts. The tree calls physics_process on each fixed
// step.
class BenchChara : public CharacterBody2D {
  public:
    std::vector<RayCast2D*> rays;
    int t = 0;
    // An offset in steps added to t. With 0 and 45 the two characters turn 45 steps apart: at t =
    // 45 the first still runs right (45 / 90 = 0) while the second turns left (90 / 90 = 1).
    float phase = 0.0f;

  protected:
    void physics_process(double delta) override {
        ++t;
        if (!is_on_floor()) velocity.y = std::min(velocity.y + 1408.0f * float(delta), 400.0f);
        velocity.x = ((t + int(phase)) / 90) % 2 == 0 ? 130.0f : -130.0f;
        // The floor state is still that of the previous move. With gravity 1408 this speed lifts
        // the body about 30.6 units (293.33² / 2816).
        if (is_on_floor() && t % 40 == 0) velocity.y = -293.33f;
        move_and_slide();
        // The move has shifted the rays' origins, so the results from the step start no longer fit
        // the new position.
        for (RayCast2D* r : rays) r->force_raycast_update();
    }
};

// The tree owns the nodes; movers only points at them and is valid as long as the tree is.
struct Scene {
    SceneTree tree;
    std::vector<AnimatableBody2D*> movers;

    Scene() {
        Node* root = tree.root();
        auto* map = root->add<TileMapBody>();
        std::vector<TileKind> kinds;
        // Flattened row by row, so tile (x, y) is at index y * 28 + x. A character other than the
        // three named ones becomes empty.
        for (const auto& row : LEVEL)
            for (char c : row)
                kinds.push_back(c == '#'   ? TileKind::Solid
                                : c == '-' ? TileKind::OneWay
                                : c == '^' ? TileKind::Spikes
                                           : TileKind::Empty);
        map->set_tiles(28, 16, kinds);

        for (int i = 0; i < 2; ++i) {
            auto* c = root->add<BenchChara>();
            c->position = {i == 0 ? 40.0f : 400.0f, 200.0f};
            c->phase = i * 45.0f;
            auto* s = c->add<CollisionShape2D>();
            // Centred 7 above the origin with a height of 14, the box spans y from -14 to 0, which
            // puts the body's origin at its feet.
            s->position = {0.0f, -7.0f};
            s->set_rect({10.0f, 14.0f});
            auto* win = c->add<Area2D>();
            win->add<CollisionShape2D>()->set_rect({12.0f, 16.0f});
            // Paired by index with ray_to, whose entries are relative to the ray's own start: ray
            // 4 starts at (-6, 0) and ends at (-6, 3), just below the feet. Ray 12 is the one long
            // cast, crossing many tiles.
            const Vec2 ray_at[14] = {{-5, -14}, {-2, -14}, {2, -14},  {5, -14}, {-6, 0},
                                     {6, 0},    {-5, -4},  {-5, -10}, {5, -4},  {5, -10},
                                     {-3, 0},   {3, 0},    {0, -7},   {0, -5}};
            const Vec2 ray_to[14] = {{0, -4}, {0, -4}, {0, -4},    {0, -4}, {0, 3},
                                     {0, 3},  {-3, 0}, {-3, 0},    {3, 0},  {3, 0},
                                     {0, 4},  {0, 4},  {200, -40}, {0, 6}};
            for (int k = 0; k < 14; ++k) {
                auto* r = c->add<RayCast2D>();
                r->position = ray_at[k];
                r->target_position = ray_to[k];
                c->rays.push_back(r);
            }
        }
        // 60 moving bodies: platforms and hazards spread over the level.
        for (int i = 0; i < 60; ++i) {
            auto* m = root->add<AnimatableBody2D>();
            // A grid of 12 columns and 5 rows; the last body, i = 59, lands at (398, 184).
            m->position = {24.0f + (i % 12) * 34.0f, 24.0f + (i / 12) * 40.0f};
            // A third of the bodies sit on the lowest layer bit and the rest on the third bit.
            m->collision_layer = i % 3 == 0 ? 1u : 1u << 2;
            m->add<CollisionShape2D>()->set_rect({16.0f, 8.0f});
            movers.push_back(m);
        }
        // 40 areas: 20 fixed ones and 20 riding with the moving bodies.
        for (int i = 0; i < 40; ++i) {
            // For i from 20 to 39 the index runs 0, 3, 6 up to 57, so each riding area gets a
            // different body.
            Node* parent =
                i < 20 ? root : static_cast<Node*>(movers[static_cast<size_t>(i * 3 % 60)]);
            auto* a = parent->add<Area2D>();
            a->position = i < 20 ? Vec2{30.0f + i * 20.0f, 100.0f + (i % 5) * 25.0f} : Vec2{0, -8};
            a->add<CollisionShape2D>()->set_rect({18.0f, 10.0f});
        }
        // Settles the scene before timing. 120 steps are one full swing, so the movers are back
        // where they began.
        for (int i = 0; i < 120; ++i) step();
    }

    // Initialised before the constructor's body runs, which is why that body can already call
    // step().
    int frame = 0;
    void step() {
        // 60 steps forward and 60 back at 0.5 each: a swing of 30 units that does not drift
        // however long the benchmark runs.
        float d = (frame++ / 60) % 2 == 0 ? 0.5f : -0.5f;
        for (size_t i = 0; i < movers.size(); ++i) {
            if (i % 2 == 0)
                movers[i]->position.x += d;
            else
                movers[i]->position.y += d;
        }
        tree.physics_step();
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) scene.step();
    state.SetLabel("one fixed step of a level-sized scene");
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace
