// A directional block: a block with an arrow that slides the arrow's way toward the next wall,
// only while a character rides it, and crushes a character caught between it and that wall. It
// stops with its edge against the wall (its origin 8 px short of the wall), or, when no wall lies
// within its ray's reach, at the level's edge.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/physics_body_2d.hpp"
#include "engine/physics/ray_cast_2d.hpp"
#include "engine/render/animated_sprite2d.hpp"
#include "game/player/mechanism_calls.hpp"
#include "game/player/player_chara.hpp"

namespace sb {
class AudioStreamPlayer2D;
class Tween;
}  // namespace sb

namespace sb::game {

class PlayerChara;

class DirectionalBlock : public sb::Node2D, public DirectionalBlockCalls {
  public:
    enum class Direction { Up, Down, Left, Right };

    static constexpr const char* GROUP = "directional_block";
    static constexpr float SPEED_UNIT = 40.0f;       // px/s per unit of `speed`
    static constexpr float RAY_REACH = 600.0f;       // px
    static constexpr float STOP_SHORT = 8.0f;        // px from the wall to the origin at the end
    static constexpr float UNSAFE_DISTANCE = 14.0f;  // px from the end where the leading side kills
    static constexpr float DOWN_COLLIDER_DISTANCE = 13.0f;  // px
    static constexpr float CENTRED_UP = 13.0f;     // px: a rider half on the ground counts as on
    static constexpr float CENTRED_OTHER = 3.0f;   // px  an upward block / any other within this
    static constexpr double MOVE_BACK_TIME = 0.1;  // s for the 1 px step back
    static constexpr sb::Vec2 SIZE{16.0f, 16.0f};  // px

    DirectionalBlock();

    // --- fields the level sets
    Direction direction = Direction::Right;
    float speed = 3.0f;
    bool forest = false;
    // Where the level ends, in the coordinates of the block's parent (the level's picture).
    sb::Rect2 level_rect{{0.0f, 0.0f}, {448.0f, 256.0f}};

    // --- parts of the scene
    sb::Handle<sb::AudioStreamPlayer2D> audio;
    sb::Handle<sb::AnimatedSprite2D> arrow;
    sb::Handle<sb::AnimatedSprite2D> sprite;
    sb::Handle<sb::AnimatableBody2D> animatable_body;
    sb::Handle<sb::RayCast2D> raycast;
    sb::Handle<sb::Area2D> riding_area;
    sb::Handle<sb::AnimatableBody2D> kill_body;
    sb::Handle<sb::CollisionShape2D> kill_collider_up;
    sb::Handle<sb::CollisionShape2D> kill_collider_down;
    sb::Handle<sb::CollisionShape2D> kill_collider_left;
    sb::Handle<sb::CollisionShape2D> kill_collider_right;
    sb::Handle<sb::CollisionShape2D> block_collider_down;

    static std::optional<Direction> direction_from_name(const std::string& name);
    static const char* direction_name(Direction d);

    // Where the block stops: 8 px short of the wall its ray meets, or at the level's edge.
    sb::Vec2 compute_target();
    bool is_moving() const;
    bool is_kill_area_enabled() const { return kill_area_collider_enabled_; }
    bool is_mirrored() const;
    PlayerChara* rider() const { return body_.get(); }

    // The characters' un-sticking step: a 1 px step back, for sideways blocks only.
    void move_back(bool move_left) override;

    // The riding area's handlers (public for tests).
    void on_body_entered(sb::Node* body);
    void on_body_exited(sb::Node* body);

  protected:
    void ready() override;
    void physics_process(double delta) override;

  private:
    void activate();
    void deactivate();
    void stop_animation();
    sb::Vec2 body_position() const;
    sb::Vec2 direction_vector() const;  // in the parent's coordinates

    sb::Handle<sb::CollisionShape2D> kill_area_collider_;
    bool kill_area_collider_enabled_ = false;
    bool queue_activate_ = false;
    bool queue_deactivate_ = false;
    sb::Handle<PlayerChara> body_;
    std::shared_ptr<sb::Tween> animation_;
};

std::unique_ptr<DirectionalBlock> build_directional_block_scene();

}  // namespace sb::game
