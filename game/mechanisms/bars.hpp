// One bar of a bars container: a solid 16 px cell of the portcullis and, inside it, the shape
// that kills a character the bars close onto. Turned on its side, a bar is a quarter thinner.
#pragma once

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "game/mechanisms/mechanism_kit_1.hpp"

namespace sb::game {

class Bars : public sb::Node2D {
  public:
    static constexpr float TURNED_FROM = 1.0f;    // degrees
    static constexpr float TURNED_SCALE = 0.75f;  // horizontal scale of both shapes when turned

    explicit Bars(std::string name = "Bars");

    sb::Handle<sb::CollisionShape2D> collider;
    sb::Handle<sb::CollisionShape2D> collider_damage;
    sb::Handle<SheetSprite> sprite;

    // Both shapes on or off.
    void set_colliders_disabled(bool disabled);

  protected:
    void ready() override;
};

}  // namespace sb::game
