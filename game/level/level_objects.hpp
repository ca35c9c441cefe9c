// What a level map may hold: the map's own properties (the level controller's fields) and the
// object types of its object layers, each with the custom properties it takes. Mechanisms register
// their object type here; the reader checks every object against it before anything is built.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.hpp"
#include "game/level/level_map.hpp"

namespace sb::game {

class GeneralLevelController;

struct FieldSpec {
    std::string name;
    PropertyType type = PropertyType::String;
    bool required = false;
};

// Finds the node built for an object of the same map, by object id (nullptr for 0 or unbuilt).
using ObjectLookup = std::function<sb::Node*(int object_id)>;

struct ObjectType {
    std::vector<FieldSpec> fields;
    // Makes the object's node, placed by the reader at the object's position. May trust the
    // fields: they were checked against `fields` when the map was read.
    std::function<std::unique_ptr<sb::Node>(const MapObject& object)> build;
    // Optional: ties the node to the nodes of the objects it references, once all exist.
    std::function<void(sb::Node* node, const MapObject& object, const ObjectLookup& find)> link;
    // Optional: further checks of an object's values; returns a problem, or "" when none.
    std::function<std::string(const MapObject& object)> check;
    // Optional: checks that need the rest of the map (the objects this one references, or that
    // reference it); returns a problem, or "" when none. Runs after every object's own checks.
    std::function<std::string(const MapObject& object, const LevelMap& map)> check_in_map;
};

void register_object_type(const std::string& type, ObjectType spec);
// nullptr when unknown. The spawn point type is always there.
const ObjectType* find_object_type(const std::string& type);

// The object type of spawn points.
constexpr const char* SPAWN_POINT_TYPE = "player_spawn_point";

// The map properties: the controller fields a level sets.
struct MapField {
    FieldSpec spec;
    std::function<void(GeneralLevelController& controller, const MapProperty& value)> apply;
    // Optional: a problem with the value, or "" when none.
    std::function<std::string(const MapProperty& value)> check;
};
const std::vector<MapField>& map_fields();

// "" when `property` may stand for `spec`, else the problem (ints serve for floats).
std::string check_property_type(const FieldSpec& spec, const MapProperty& property);

}  // namespace sb::game
