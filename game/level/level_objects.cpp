/*
 * Holds the tables that tie map data to game code: a registry from object type names to the
 * properties, check and builder of each type, and a list of level properties with the controller
 * field each one sets. Checks return an error text, empty when the value is accepted. The builders
 * and setters do no checking of their own, so the checks have to run first. Both tables are
 * function-local statics, filled on first use.
 */
#include "game/level/level_objects.hpp"

#include <map>

#include "game/level/general_level_controller.hpp"
#include "game/level/player_spawn_point.hpp"

namespace sb::game {

namespace {

ObjectType spawn_point_type() {
    ObjectType t;
    t.fields = {{"side", PropertyType::String, true},
                {"preview_mode", PropertyType::Bool, false},
                {"static_staff", PropertyType::Bool, false},
                {"player_chara", PropertyType::String, false}};
    // A missing 'side' reads as an empty string and so fails here too.
    t.check = [](const MapObject& o) -> std::string {
        std::string side = o.properties.get_text("side");
        if (side != "left" && side != "right")
            return "property 'side' must be \"left\" or \"right\", not \"" + side + "\"";
        std::string scene = o.properties.get_text("player_chara", "scenes/player");
        // rfind with position 0 matches only at the start, so this is a prefix test:
        // "scenes/player" passes, while "player" and "scenes/levels/one" are refused.
        if (scene.rfind("scenes/", 0) != 0 || scene.rfind("scenes/levels/", 0) == 0)
            return "property 'player_chara' must name a character scene, not \"" + scene + "\"";
        return {};
    };
    t.build = [](const MapObject& o) -> std::unique_ptr<sb::Node> {
        // Any text other than "left" gives the right side, so this relies on the check above
        // having passed.
        bool left = o.properties.get_text("side") == "left";
        auto sp = std::make_unique<PlayerSpawnPoint>(left ? PlayerSpawnPoint::Side::Left
                                                          : PlayerSpawnPoint::Side::Right);
        sp->preview_mode = o.properties.get_bool("preview_mode");
        sp->static_staff = o.properties.get_bool("static_staff");
        // The node's own default is the fallback, so leaving the property out keeps it; the two
        // flags above become false instead.
        sp->player_chara = o.properties.get_text("player_chara", sp->player_chara);
        return sp;
    };
    return t;
}

// Being built on the first call, the map is ready even for a registration made during static
// initialisation.
std::map<std::string, ObjectType>& object_type_registry() {
    static std::map<std::string, ObjectType> types = [] {
        std::map<std::string, ObjectType> m;
        m.emplace(SPAWN_POINT_TYPE, spawn_point_type());
        return m;
    }();
    return types;
}

MapField flag(const char* name, bool GeneralLevelController::*field) {
    return {{name, PropertyType::Bool, false},
            [field](GeneralLevelController& c, const MapProperty& p) { c.*field = p.boolean; },
            {}};
}

// An Int property works as well, since its value is also held in `real`: 90 sets 90.0. Zero passes
// the check; only negative values are refused.
MapField seconds(const char* name, double GeneralLevelController::*field, bool required) {
    return {{name, PropertyType::Float, required},
            [field](GeneralLevelController& c, const MapProperty& p) { c.*field = p.real; },
            [](const MapProperty& p) -> std::string {
                return p.real < 0.0 ? "'" + p.name + "' must not be negative" : std::string();
            }};
}

MapField colour(const char* name, sb::Color GeneralLevelController::*field) {
    return {{name, PropertyType::Color, false},
            [field](GeneralLevelController& c, const MapProperty& p) { c.*field = p.color; },
            {}};
}

}  // namespace

// Registering a name again replaces its entry in place, so a pointer obtained earlier from
// find_object_type() then shows the new spec.
void register_object_type(const std::string& type, ObjectType spec) {
    object_type_registry()[type] = std::move(spec);
}

// Returns null for an unknown type. The pointer stays valid as other types are added, because map
// nodes do not move.
const ObjectType* find_object_type(const std::string& type) {
    auto& r = object_type_registry();
    auto it = r.find(type);
    return it == r.end() ? nullptr : &it->second;
}

const std::vector<MapField>& map_fields() {
    using C = GeneralLevelController;
    // A level must say how long it lasts (0 for no limit); everything else has a default.
    static const std::vector<MapField> fields = {
        seconds("time", &C::time, true),
        seconds("mobile_extra_time", &C::mobile_extra_time, false),
        flag("hide_tiles", &C::hide_tiles),
        flag("hide_UI", &C::hide_UI),
        flag("forest_colors", &C::forest_colors),
        flag("disable_timer", &C::disable_timer),
        flag("one_heir", &C::one_heir),
        flag("charas_souldnt_swap_on_mirror", &C::charas_souldnt_swap_on_mirror),
        flag("toggles_souldnt_swap_on_mirror", &C::toggles_souldnt_swap_on_mirror),
        flag("toggles_should_swap_on_chara_swap", &C::toggles_should_swap_on_chara_swap),
        colour("forest_color_1", &C::forest_color_1),
        colour("forest_color_2", &C::forest_color_2),
        colour("forest_color_3", &C::forest_color_3),
        // Read by the level check only: cells where a heir leaves a place the check sees as closed.
        MapField{{"ways_out", PropertyType::String, false}, [](C&, const MapProperty&) {}, {}},
    };
    return fields;
}

// Int is accepted where Float is wanted, but not the reverse, which could lose a fraction. String
// and File stand in for each other, as both keep their value in `text`. Other types must match
// exactly.
std::string check_property_type(const FieldSpec& spec, const MapProperty& p) {
    auto fits = [&] {
        if (p.type == spec.type) return true;
        if (spec.type == PropertyType::Float && p.type == PropertyType::Int) return true;
        bool texts = (spec.type == PropertyType::String || spec.type == PropertyType::File) &&
                     (p.type == PropertyType::String || p.type == PropertyType::File);
        return texts;
    };
    if (fits()) return {};
    return "'" + p.name + "' must be " + property_type_name(spec.type) + ", not " +
           property_type_name(p.type);
}

}  // namespace sb::game
