// The activation network's protocol: targets join the group "activable", carry an emblem and
// open (`activate`) or close (`deactivate`); a trigger calls every member of its own emblem.
// Emblems are drawn from one sheet, index = emblem - 1, and turn with what carries them.
#pragma once

#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/node.hpp"

namespace sb {
class SceneTree;
class Node2D;
}  // namespace sb

namespace sb::game {

class SheetSprite;

class Activable {
  public:
    virtual ~Activable() = default;
    virtual int get_emblem() const = 0;
    virtual void activate() = 0;
    virtual void deactivate() = 0;
};

constexpr const char* ACTIVABLE_GROUP = "activable";
// Emblems drawn in the sheet (1 sun, 2 diamond, 3 leaf, 4 cross, 5 moon).
constexpr int EMBLEM_COUNT = 5;
constexpr const char* EMBLEM_SHEET = "emblems.json";

// The members of "activable" in `tree`, in the order they joined.
std::vector<sb::Handle<sb::Node>> activable_nodes(const sb::SceneTree* tree);
// Calls `activate` (or `deactivate`) on each of `nodes` whose emblem is `emblem`.
void drive_activables(const std::vector<sb::Handle<sb::Node>>& nodes, int emblem, bool on);

// Shows emblem `emblem` of `animation` ("emblems" or "disabled_emblems") on `sprite`.
void show_emblem(SheetSprite& sprite, const char* animation, int emblem);
// Keeps an emblem readable on a carrier turned by `degrees`: turned back a quarter the other way.
void turn_emblem(sb::Node2D& emblem, float degrees);

}  // namespace sb::game
