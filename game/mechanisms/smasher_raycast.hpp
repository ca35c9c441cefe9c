// One of a smasher's three downward rays: it watches for a character straight below (with the
// level's ground in between hiding it), then finds the ground under that character for the drop,
// then measures the fall so the smasher raises its side barriers just before the block lands.
#pragma once

#include "engine/core/handle.hpp"
#include "engine/physics/ray_cast_2d.hpp"

namespace sb::game {

class Smasher;

class SmasherRaycast : public sb::RayCast2D {
  public:
    enum Mode : int { WAITING = 0, WATCHING = 1, FINDING_GROUND = 2, MEASURING = 3, DONE = 4 };
    // The first reset comes this long after set-up, once the level has settled.
    static constexpr double FIRST_RESET_DELAY = 0.1;  // s
    // Below this distance from the ground point the drop is nearly done.
    static constexpr float NEAR_GROUND = 33.0f;  // px

    explicit SmasherRaycast(std::string name = "SmasherRaycast");

    sb::Handle<sb::Node2D> block;
    sb::Handle<Smasher> smasher;

    // Watches again from the next fixed step.
    void reset_mask() { reset_ = true; }
    int mode() const { return mode_; }

  protected:
    void ready() override;
    void physics_process(double delta) override;

  private:
    int mode_ = WAITING;
    bool reset_ = false;
    float collision_point_y_ = 0.0f;
    float last_distance_ = 0.0f;  // kept from one drop to the next
};

}  // namespace sb::game
