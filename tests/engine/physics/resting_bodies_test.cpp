// A body allowed to rest skips its move while nothing near it changed; whatever happens to the
// world around it, it must go exactly where a body that never rests goes. Each case builds the
// same little scene twice, far apart in one world (one crate that may rest, one that may not),
// changes both scenes alike once the crates have settled, and compares them step by step.
#include <functional>
#include <string>

#include "tests/engine/physics/physics_fixture.hpp"

namespace sb::test {
namespace {

struct RestScene {
    Walker* crate = nullptr;
    StaticBody2D* floor = nullptr;
    AnimatableBody2D* lid = nullptr;
};

class Resting : public PhysicsScene {
  protected:
    RestScene build(float x, bool may_rest) {
        RestScene s;
        s.floor = add_box({x, 108.0f}, {64.0f, 16.0f});  // top at y = 100
        s.lid = add_box<AnimatableBody2D>({x + 100.0f, 40.0f}, {24.0f, 24.0f});
        s.crate = add_walker({x, 90.0f}, {16.0f, 16.0f});
        s.crate->may_rest = may_rest;
        return s;
    }
};

struct RestCase {
    const char* name;
    std::function<void(RestScene&)> change;  // once, when the crates have settled
    std::function<void(RestScene&, int)> every_step;
};

TEST_F(Resting, ARestingBodyMovesExactlyAsOneThatNeverRests) {
    const RestCase cases[] = {
        {"nothing happens", nullptr, nullptr},
        {"its floor goes", [](RestScene& s) { s.floor->queue_free(); }, nullptr},
        {"its floor drops", [](RestScene& s) { s.floor->position.y += 6.0f; }, nullptr},
        {"its floor is switched off", [](RestScene& s) { s.floor->set_disabled(true); }, nullptr},
        {"it is told to run", [](RestScene& s) { s.crate->run = 60.0f; }, nullptr},
        {"a lid slides over and comes down on it", nullptr,
         [](RestScene& s, int step) {
             if (step < 25)
                 s.lid->position.x -= 4.0f;  // from 100 px right to over the crate
             else if (step < 45)
                 s.lid->position.y += 2.0f;
         }},
        {"something moves far away", [](RestScene& s) { s.lid->position.x += 200.0f; }, nullptr},
    };
    for (const RestCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& child : root()->children()) child->queue_free();
        steps(1);
        RestScene resting = build(0.0f, true);
        RestScene plain = build(1000.0f, false);
        steps(40);  // fallen 10 px and settled
        ASSERT_TRUE(resting.crate->is_on_floor());
        if (c.change) {
            c.change(resting);
            c.change(plain);
        }
        for (int step = 0; step < 60; ++step) {
            if (c.every_step) {
                c.every_step(resting, step);
                c.every_step(plain, step);
            }
            steps(1);
            const Walker& a = *resting.crate;
            const Walker& b = *plain.crate;
            ASSERT_FLOAT_EQ(a.position.x, b.position.x - 1000.0f) << "step " << step;
            ASSERT_FLOAT_EQ(a.position.y, b.position.y) << "step " << step;
            ASSERT_EQ(a.is_on_floor(), b.is_on_floor()) << "step " << step;
            ASSERT_EQ(a.is_on_ceiling(), b.is_on_ceiling()) << "step " << step;
            ASSERT_EQ(a.is_crushed(), b.is_crushed()) << "step " << step;
            ASSERT_EQ(a.get_slide_collision_count(), b.get_slide_collision_count())
                << "step " << step;
            ASSERT_EQ(a.get_position_delta().y, b.get_position_delta().y) << "step " << step;
            ASSERT_EQ(a.get_floor_collider() == resting.floor,
                      b.get_floor_collider() == plain.floor)
                << "step " << step;
        }
    }
}

}  // namespace
}  // namespace sb::test
