/*
 * Kills the character through the linked damage area when a body enters.
 */
#include "game/player/spike_ground_area.hpp"

#include "game/player/damage_area.hpp"

namespace sb::game {

void SpikeGroundArea::ready() {
    body_entered.connect(this, [this](Node*) {
        if (damage_area) damage_area->die(nullptr);
    });
}

}  // namespace sb::game
