// A floor switch: from the first move of the level on, the first character to touch it throws it
// for good, which opens every bars container of its emblem. Boxes do not throw it.
#pragma once

#include <memory>

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"
#include "engine/physics/area_2d.hpp"
#include "game/mechanisms/mechanism_kit_1.hpp"

namespace sb::game {

class Switch : public sb::Node2D {
  public:
    Switch();

    int emblem = 1;
    sb::Handle<SheetSprite> sprite;
    sb::Handle<SheetSprite> emblem_sprite;
    sb::Handle<MechanismSound> audio_player;
    sb::Handle<sb::Area2D> area;

    bool is_active() const { return active_; }
    bool is_used() const { return used_; }
    // Handler of the area's body-entered event.
    void on_body_entered(sb::Node* body);

  protected:
    void ready() override;

  private:
    bool active_ = false;
    bool used_ = false;
};

std::unique_ptr<Switch> build_switch_scene();

}  // namespace sb::game
