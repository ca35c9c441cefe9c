// A toggle platform of one character: solid once that character jumps, gone again (drawn at half
// opacity) once the other one jumps. Every platform starts off. Mirroring a level hands the
// platforms to the other character unless the map says otherwise; swapping the characters does
// so only when the map asks for it; both together cancel out.
//
// The two variants are the scenes "scenes/toggle_platform/toggle_platform_l" and "_r"; handing a
// platform over replaces it with the other scene in the same place.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"
#include "engine/core/signal.hpp"
#include "engine/physics/physics_body_2d.hpp"
#include "game/mechanisms/mechanism_kit_1.hpp"
#include "game/player/mechanism_calls.hpp"

namespace sb::game {

class LevelLayoutCalls;

class TogglePlatform : public sb::Node2D, public DisappearingPlatformCalls {
  public:
    static constexpr const char* SCENE_L = "scenes/toggle_platform/toggle_platform_l";
    static constexpr const char* SCENE_R = "scenes/toggle_platform/toggle_platform_r";
    static constexpr float RIGHT_PITCH = 0.8f;
    static constexpr float OFF_ALPHA = 0.5f;

    explicit TogglePlatform(bool left = true);

    bool left = true;
    sb::Handle<SheetSprite> platform_sprite;
    sb::Handle<sb::CollisionShape2D> collision;
    sb::Handle<MechanismSound> audio_player;

    bool active = false;
    bool already_mirrored = false;

    bool is_active() const override { return active; }
    void switch_on();
    void switch_off();

    // Whether the platform belongs to the other side under the level's mirror and swap now.
    static bool should_be_other_side(bool mirrored, bool swapped, bool souldnt_swap_on_mirror,
                                     bool should_swap_on_chara_swap);
    // The replacement made by the last hand-over (tests), nullptr when none.
    TogglePlatform* replacement() const { return replacement_.get(); }
    int jump_connections() const { return static_cast<int>(jump_connections_.size()); }

  protected:
    void ready() override;

  private:
    // A retry waits for the next frame.
    void set_up(bool retry = false);
    void initialize();
    void on_called_mirror_or_swap();
    bool rule_holds() const;
    void replace(bool mark);
    LevelLayoutCalls* layout() const;

    bool layout_connected_ = false;
    bool replaced_ = false;
    std::vector<std::pair<sb::Handle<sb::Node>, sb::Connection>> jump_connections_;
    sb::Handle<TogglePlatform> replacement_;
};

std::unique_ptr<TogglePlatform> build_toggle_platform_scene(bool left);

}  // namespace sb::game
