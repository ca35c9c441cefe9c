// A smasher: an iron block hanging on a chain that drops onto the ground under the first
// character one of its three rays sees straight below it, waits, winds back up over 2 s and locks
// at the top. Its teeth kill; its top carries riders, who are crushed against the ceiling in the
// last 10 chain units of the climb. Smashers listed as brothers drop together onto the same
// ground and share one floor on top.
//
// The scene: the block (a moving solid) hangs 16 px above its marker, so one chain unit is one
// pixel; the block's picture is 32 px tall, teeth in the bottom row, handle 4 px below the top.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/physics_body_2d.hpp"
#include "game/mechanisms/mechanism_kit_1.hpp"

namespace sb {
class SceneTreeTimer;
class Tween;
}  // namespace sb

namespace sb::game {

class PlayerChara;
class SmasherRaycast;

class Smasher : public sb::Node2D {
  public:
    enum class DamagePosition { None, Full, Left, Right };

    // --- constants ------------------------------------------------------------------------------
    static constexpr double FALL_DURATION = 0.32;  // s
    static constexpr double UP_DURATION = 2.0;     // s
    static constexpr double HIT_PAUSE = 0.1;       // s at the bottom before the climb
    // Before it falls the block shakes in place, so a player sees the drop coming.
    static constexpr double SHAKE_DURATION = 0.25;   // s
    static constexpr float SHAKE_AMPLITUDE = 1.0f;   // px each way
    static constexpr int SHAKE_STEPS_PER_SIDE = 2;   // fixed steps on each side before it swaps
    static constexpr float MARKER_DISTANCE = 16.0f;  // px from the block down to the marker
    static constexpr float CHAIN_UNITS_PER_MARKER = 16.0f;
    static constexpr float GROUND_GAP = 17.0f;  // px from the ground point up to the block's centre
    static constexpr float CHAIN_EXTRA_ON_RETURN = 5.0f;  // chain units
    static constexpr float CHAIN_AT_REST = 3.0f;          // chain units
    static constexpr float CRUSH_UNITS_LEFT = 10.0f;      // chain units of the climb left
    static constexpr float BARRIER_OFF_REACH = 13.0f;     // px: an airborne character this close
    static constexpr float FALL_DAMAGE_WIDEN = 1.1f;      // damage shape scale while falling
    static constexpr float CRUSH_SIDE_SCALE = 0.7f;
    static constexpr float CRUSH_SIDE_SHIFT = 3.0f;  // px
    static constexpr float RAY_INWARD = 4.0f;        // px
    static constexpr float BROTHER_SPACING = 16.0f;  // px, brothers stand side by side
    static constexpr float CRUSH_LIFT = 5.0f;        // px below the block a caught character is put

    Smasher();

    // --- fields set in the map ---
    DamagePosition celining_crush_damage = DamagePosition::Full;
    std::vector<sb::Handle<Smasher>> brothers;
    bool move_raycasts_inward = false;

    // --- references set in the scene ---
    std::vector<sb::Handle<sb::CollisionShape2D>> lateral_barriers;
    sb::Handle<MechanismSound> audio_chain, audio_lock, audio_hit, audio_drop;
    sb::Handle<sb::AnimatableBody2D> block;
    sb::Handle<SheetSprite> block_sprite;
    sb::Handle<sb::Area2D> interpolation_down, interpolation_up, riding_area;
    sb::Handle<sb::Node2D> marker;
    sb::Handle<ChainStrip> chains;
    sb::Handle<sb::CollisionShape2D> floor_colision;
    sb::Handle<sb::CollisionShape2D> celing_colision;
    sb::Handle<sb::CollisionShape2D> damage_colision;
    sb::Handle<sb::CollisionShape2D> toggle_colision;
    std::array<sb::Handle<SmasherRaycast>, 3> raycasts;

    // --- operations ---
    void move_to_ground(sb::Vec2 point, bool brother_call);
    void enable_lateral_barriers();

    // --- queries (tests, the level check) ---
    bool is_activated() const { return activated_; }
    bool is_shaking() const { return shaking_; }
    float final_mask_size() const { return final_mask_size_; }
    // The delay after the climb starts before the ceiling crush turns on (s, never negative).
    double crush_delay() const;
    sb::Vec2 block_start() const { return block_start_; }
    sb::Node* remembered_crush_body() const { return interpolation_body_.get(); }

    // Handlers of the block's areas.
    void on_riding_area_entered(sb::Node* body);
    void on_riding_area_exited(sb::Node* body);
    void on_interpolation_down_entered(sb::Node* body);
    void on_interpolation_down_exited(sb::Node* body);
    void on_interpolation_up_entered(sb::Node* body);

  protected:
    void ready() override;
    void physics_process(double delta) override;

  private:
    void queue_return();
    void start_return();
    void lock();
    void returning_step();
    void set_barriers_disabled(bool disabled);

    bool activated_ = false;
    bool brother_call_ = false;
    bool shaking_ = false;
    sb::Vec2 block_start_;
    float global_position_factor_ = 1.0f;  // chain units per px
    float final_mask_size_ = 0.0f;         // chain units
    sb::Handle<PlayerChara> closest_player_chara_;
    sb::Handle<sb::Node> interpolation_body_;
    bool clear_interpolation_body_next_frame_ = false;
    std::shared_ptr<sb::Tween> tween_;
    std::shared_ptr<sb::SceneTreeTimer> crush_timer_;
};

// The scene of a smasher.
std::unique_ptr<Smasher> build_smasher_scene();

}  // namespace sb::game
