/*
 * Takes a downward ray through its modes, one fixed step after another: watch for a character,
 * find the ground below it, start the smasher's drop, then follow the block's distance to that
 * ground. The collision mask changes with the mode, and Smasher::lock begins a new round through
 * reset_mask.
 */
#include "game/mechanisms/smasher_raycast.hpp"

#include "engine/core/scene_tree.hpp"
#include "game/mechanisms/mechanism_kit_1.hpp"
#include "game/mechanisms/smasher.hpp"

namespace sb::game {

SmasherRaycast::SmasherRaycast(std::string name) : RayCast2D(std::move(name)) {
    collision_mask = 0;
    // Cast only while watching or looking for the ground.
    enabled = false;
}

void SmasherRaycast::ready() {
    Handle<SmasherRaycast> self(this);
    tree()->create_timer(FIRST_RESET_DELAY, false, true)->timeout.connect([self] {
        if (self) self->reset_mask();
    });
}

void SmasherRaycast::physics_process(double) {
    using namespace mechanism_layers;
    if (reset_) {
        reset_ = false;
        collision_mask = WORLD | player_layers::CHARA_DETECTION;  // platform_parts has one too
        mode_ = WATCHING;
        enabled = true;
        // Leaves the collider unread, since the ray hasn't yet been cast with the new mask.
        return;
    }
    Node* hit = get_collider();
    if (hit && mode_ == WATCHING) {
        // The ground is watched too, so a character behind it is never seen.
        Node* owner = hit->parent();
        if (owner && owner->is_in_group("player_chara")) {
            mode_ = FINDING_GROUND;
            collision_mask = WORLD;
        }
    } else if (hit && mode_ == FINDING_GROUND) {
        // Kept because the ray is switched off here, while the measuring below still needs the
        // ground's height.
        collision_point_y_ = get_collision_point().y;
        collision_mask = 0;
        enabled = false;
        if (Smasher* s = smasher.get()) s->move_to_ground(get_collision_point(), false);
        mode_ = MEASURING;
    }
    if (mode_ == MEASURING && block) {
        const float d = collision_point_y_ - block->global_position().y;
        // The block stops 17 px above the ground point, so 33 is passed 16 px before landing.
        if (d < NEAR_GROUND) {
            if (last_distance_ > d) {
                mode_ = DONE;
            } else {
                last_distance_ = d;
                if (Smasher* s = smasher.get()) s->enable_lateral_barriers();
            }
        }
    }
}

}  // namespace sb::game
