/*
 * Finds the targets in the activable group and switches those with a matching emblem, and picks
 * and turns the emblem pictures.
 */
#include "game/mechanisms/activation.hpp"

#include <algorithm>

#include "engine/core/math.hpp"
#include "engine/core/scene_tree.hpp"
#include "game/mechanisms/mechanism_kit_1.hpp"

namespace sb::game {

std::vector<Handle<Node>> activable_nodes(const SceneTree* tree) {
    std::vector<Handle<Node>> out;
    if (!tree) return out;
    for (Node* n : tree->get_nodes_in_group(ACTIVABLE_GROUP)) out.emplace_back(n);
    return out;
}

void drive_activables(const std::vector<Handle<Node>>& nodes, int emblem, bool on) {
    for (const auto& h : nodes) {
        // Nodes that are gone or are not Activable give null here and are skipped.
        auto* target = dynamic_cast<Activable*>(h.get());
        if (!target || target->get_emblem() != emblem) continue;
        if (on)
            target->activate();
        else
            target->deactivate();
    }
}

void show_emblem(SheetSprite& sprite, const char* animation, int emblem) {
    // Out-of-range emblems show the nearest frame: 0 gives frame 0, 9 gives frame 4.
    sprite.show(animation, std::clamp(emblem, 1, EMBLEM_COUNT) - 1);
}

// Only the sign of `degrees` counts; zero leaves the rotation as it was.
void turn_emblem(Node2D& emblem, float degrees) {
    if (degrees > 0.0f)
        emblem.rotation = deg_to_rad(-90.0f);
    else if (degrees < 0.0f)
        emblem.rotation = deg_to_rad(90.0f);
}

}  // namespace sb::game
