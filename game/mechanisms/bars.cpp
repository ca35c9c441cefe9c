/*
 * Narrows a bar's two shapes when its container is turned, and switches both together.
 */
#include "game/mechanisms/bars.hpp"

#include <cmath>

namespace sb::game {

Bars::Bars(std::string name) : Node2D(std::move(name)) {
    add_to_group("bars");
}

void Bars::ready() {
    auto* container = dynamic_cast<Node2D*>(parent());
    // The container must have its rotation before this runs; a turn either way counts, but not one
    // of up to 1 degree.
    if (!container || std::fabs(rad_to_deg(container->rotation)) <= TURNED_FROM) return;
    if (collider) collider->scale.x = TURNED_SCALE;
    if (collider_damage) collider_damage->scale.x = TURNED_SCALE;
}

void Bars::set_colliders_disabled(bool disabled) {
    set_shape_disabled_deferred(collider.get(), disabled);
    set_shape_disabled_deferred(collider_damage.get(), disabled);
}

}  // namespace sb::game
