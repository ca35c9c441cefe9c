// Quantum cubes: solid blocks of which a quantum manager keeps a fixed number missing, moving the
// gaps after every death or reset. A cube shows one of two forms (`cube` picks the crystal crate
// over the rune block); a double cube is several cubes that appear and vanish together. A missing
// cube leaves a faint ghost of itself, so that every gap can be read before the first move.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/physics_body_2d.hpp"
#include "engine/render/animated_sprite2d.hpp"

namespace sb::game {

// What a quantum manager arranges: a single cube or a double cube.
class QuantumPiece {
  public:
    virtual ~QuantumPiece() = default;
    virtual void enable() = 0;
    virtual void disable() = 0;
    // Present in the level's initial layout.
    virtual bool start_active() const = 0;
    virtual void set_start_active(bool value) = 0;
    // Present now.
    virtual bool is_enabled() const = 0;
};

class QuantumCube : public sb::Node2D, public QuantumPiece {
  public:
    static constexpr sb::Vec2 SIZE{16.0f, 16.0f};  // px, one grid cell
    // The ghost of a missing cube.
    static constexpr float GHOST_ALPHA = 0.22f;

    QuantumCube();

    sb::Handle<sb::StaticBody2D> collision;
    sb::Handle<sb::AnimatedSprite2D> sprite;
    sb::Handle<sb::StaticBody2D> collision_cube;
    sb::Handle<sb::AnimatedSprite2D> sprite_cube;
    sb::Handle<sb::AnimatedSprite2D> ghost;

    bool cube() const { return cube_; }
    // Re-applies the form: a present cube is disabled and enabled again.
    void set_cube(bool value);
    bool start_active() const override { return start_active_; }
    // Enables (true) or disables (false) the cube at once.
    void set_start_active(bool value) override;

    void enable() override;
    void disable() override;
    bool is_enabled() const override { return enabled_; }

  protected:
    void ready() override;

  private:
    bool cube_ = false;
    bool start_active_ = true;
    bool enabled_ = true;
};

class QuantumCubeDouble : public sb::Node2D, public QuantumPiece {
  public:
    QuantumCubeDouble();

    std::vector<sb::Handle<QuantumCube>> quantum_cubes;

    bool cube() const { return cube_; }
    void set_cube(bool value);
    bool start_active() const override { return start_active_; }
    void set_start_active(bool value) override;
    // A member joins in the double's form and presence.
    void add_member(QuantumCube& member);

    // Sets `start_active` on every member, so each member enables or disables itself.
    void enable() override;
    void disable() override;
    bool is_enabled() const override { return enabled_; }

  private:
    bool cube_ = false;
    bool start_active_ = true;
    bool enabled_ = true;
};

std::unique_ptr<QuantumCube> build_quantum_cube_scene();

}  // namespace sb::game
