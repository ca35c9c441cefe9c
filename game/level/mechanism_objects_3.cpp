/*
 * Describes shooters, targets, quantum cubes with their managers, directional blocks and swappers
 * to the level loader. Checks come in two kinds: check looks at one object's own properties, and
 * check_in_map follows references through the whole map, both working on map data before any node
 * is needed. Build then creates the node and sets its plain properties, and link turns object ids
 * into pointers or memberships between nodes. Build and link lean on what the checks have refused,
 * so a loosened check needs a look at both. Quantum cubes form a chain: a cube belongs to a
 * manager directly, or to a double that belongs to a manager.
 */
#include "game/level/mechanism_objects_3.hpp"

#include <cmath>
#include <string>

#include "game/level/level_objects.hpp"
#include "game/mechanisms/directional_block.hpp"
#include "game/mechanisms/projectile.hpp"
#include "game/mechanisms/quantum_cube.hpp"
#include "game/mechanisms/quantum_manager.hpp"
#include "game/mechanisms/shooter.hpp"
#include "game/mechanisms/swapper.hpp"
#include "game/mechanisms/target.hpp"
#include "game/state/scenes.hpp"

namespace sb::game {

namespace {

// The most segments a swapper_container may ask for; its check applies the limit before build
// narrows the number to int.
constexpr int MAX_SWAPPER_SEGMENTS = 32;

std::string object_label(int id) {
    return "object " + std::to_string(id);
}

// The object `o` names in `property`, when it is of class `type`; the problem otherwise.
std::string referenced(const MapObject& o, const LevelMap& map, const char* property,
                       const char* type, const MapObject** out) {
    const int id = o.properties.get_object(property);
    // An id of 0 means the property names nothing, so it is not looked up and ends in the same
    // message as an id the map does not hold.
    const MapObject* other = id ? map.find_object(id) : nullptr;
    if (!other) return std::string("property '") + property + "' must name a " + type + " object";
    // Compares the type names written in the map, not C++ classes, so it can run on the map data
    // alone.
    if (other->type != type)
        return std::string("property '") + property + "' names " + object_label(id) + ", a '" +
               other->type + "', not a " + type;
    // Callers that need only the verdict pass nullptr; on a problem the pointer is left untouched.
    if (out) *out = other;
    return {};
}

// Looks a reference up backwards: whether some object of `type` points at `id`. For a manager with
// id 7 it is true as soon as one quantum_cube has 'manager' set to 7. It scans the objects in
// order and stops at the first match.
bool names_this(const LevelMap& map, const char* type, const char* property, int id) {
    for (const MapObject& other : map.objects)
        if (other.type == type && other.properties.get_object(property) == id) return true;
    return false;
}

// Resolves a reference to a node of class T. The result is null when the lookup gives null or a
// node of another class, so callers with an optional reference must test it.
template <class T>
T* linked(const ObjectLookup& find, const MapObject& o, const char* property) {
    return dynamic_cast<T*>(find(o.properties.get_object(property)));
}

// --- shooters and targets ---------------------------------------------------------------------

ObjectType shooter_type() {
    ObjectType t;
    t.fields = {{"interval", PropertyType::Float, false},
                {"speed", PropertyType::Float, false},
                {"prepopulation_offset", PropertyType::Float, false},
                {"target", PropertyType::Object, true},
                {"mute_projectiles", PropertyType::Bool, false},
                {"mute_audio", PropertyType::Bool, false},
                {"limit_audio", PropertyType::Bool, false},
                {"limit_audio_count", PropertyType::Int, false},
                {"forest", PropertyType::Bool, false}};
    t.check = [](const MapObject& o) -> std::string {
        // A temporary Shooter supplies the class defaults, so a missing interval or speed is
        // judged by the value the class itself starts with.
        Shooter defaults;
        std::string bad =
            Shooter::problem(o.properties.get_real("interval", defaults.interval),
                             static_cast<float>(o.properties.get_real("speed", defaults.speed)),
                             o.properties.get_real("prepopulation_offset", 0.0));
        if (!bad.empty()) return bad;
        // Kept at 64 bits until the range is known, so that a huge number is refused here instead
        // of being cut down to a valid-looking int in build.
        const int64_t count = o.properties.get_int("limit_audio_count", 0);
        if (count < 0 || count > Shooter::MAX_LIMIT) return "its limit_audio_count must be 0 or 1";
        return {};
    };
    // Requires an existing target in front of the muzzle. The reference is checked first because
    // the geometry below reads the target's position.
    t.check_in_map = [](const MapObject& o, const LevelMap& map) -> std::string {
        const MapObject* target = nullptr;
        std::string bad = referenced(o, map, "target", "target", &target);
        if (!bad.empty()) return bad;
        const float turn = sb::deg_to_rad(o.rotation);
        const sb::Vec2 facing{std::cos(turn), std::sin(turn)};
        // The muzzle offset turns with the shooter, so the test starts from the point the rotated
        // muzzle really has, not from the object's origin.
        const sb::Vec2 muzzle = o.position + Shooter::MARKER_OFFSET.rotated(turn);
        // The dot product is the target's distance along the firing direction. At rotation 0 the
        // facing is (1, 0), so a target 40 to the right of the muzzle gives 40 and passes, while
        // one exactly above or below gives 0 and is refused like one behind.
        if (facing.dot(target->position - muzzle) <= 0.0f)
            return "its target (" + object_label(target->id) + ") is behind its muzzle";
        return {};
    };
    t.build = [](const MapObject& o) -> std::unique_ptr<sb::Node> {
        auto s = build_shooter_scene();
        s->interval = o.properties.get_real("interval", s->interval);
        s->speed = static_cast<float>(o.properties.get_real("speed", s->speed));
        s->prepopulation_offset = o.properties.get_real("prepopulation_offset", 0.0);
        s->mute_projectiles = o.properties.get_bool("mute_projectiles");
        s->mute_audio = o.properties.get_bool("mute_audio");
        s->limit_audio = o.properties.get_bool("limit_audio");
        s->limit_audio_count = static_cast<int>(o.properties.get_int("limit_audio_count", 0));
        s->forest = o.properties.get_bool("forest");
        return s;
    };
    // The static_cast holds only while the node is the one this type's build created. The target
    // is set here and not in build because it is a separate node with its own build.
    t.link = [](sb::Node* node, const MapObject& o, const ObjectLookup& find) {
        static_cast<Shooter*>(node)->target = linked<Target>(find, o, "target");
    };
    return t;
}

ObjectType target_type() {
    ObjectType t;
    t.fields = {{"forest", PropertyType::Bool, false}};
    t.build = [](const MapObject& o) -> std::unique_ptr<sb::Node> {
        auto target = build_target_scene();
        target->forest = o.properties.get_bool("forest");
        return target;
    };
    return t;
}

// --- quantum cubes ------------------------------------------------------------------------------

ObjectType quantum_manager_type() {
    ObjectType t;
    // A manager knows its cubes only through their references to it, so one that no cube or double
    // names would stay empty and is refused.
    t.check_in_map = [](const MapObject& o, const LevelMap& map) -> std::string {
        if (names_this(map, "quantum_cube", "manager", o.id) ||
            names_this(map, "quantum_cube_double", "manager", o.id))
            return {};
        return "no quantum_cube or quantum_cube_double names this manager in its property "
               "'manager'";
    };
    t.build = [](const MapObject&) -> std::unique_ptr<sb::Node> {
        return std::make_unique<QuantumManager>();
    };
    return t;
}

ObjectType quantum_cube_type() {
    ObjectType t;
    t.fields = {{"cube", PropertyType::Bool, false},
                {"start_active", PropertyType::Bool, false},
                {"manager", PropertyType::Object, false},
                {"double", PropertyType::Object, false}};
    // Equal flags mean both references are set or both are missing, and either case is refused.
    // With manager 5 and double 0 the flags differ, and only the manager reference is followed and
    // tested for its type.
    t.check_in_map = [](const MapObject& o, const LevelMap& map) -> std::string {
        const bool manager = o.properties.get_object("manager") != 0;
        const bool twin = o.properties.get_object("double") != 0;
        if (manager == twin)
            return "a quantum_cube names either its quantum_manager ('manager') or its "
                   "quantum_cube_double "
                   "('double'), one of the two";
        return manager ? referenced(o, map, "manager", "quantum_manager", nullptr)
                       : referenced(o, map, "double", "quantum_cube_double", nullptr);
    };
    t.build = [](const MapObject& o) -> std::unique_ptr<sb::Node> {
        auto c = build_quantum_cube_scene();
        c->set_cube(o.properties.get_bool("cube"));
        // A cube starts active unless the map says otherwise; the double below uses the same
        // fallback.
        c->set_start_active(o.properties.get_bool("start_active", true));
        return c;
    };
    // After the map check only one of the two references is set. A cube with a twin is not added
    // to the manager here; it joins the double, which enters the manager through its own link.
    t.link = [](sb::Node* node, const MapObject& o, const ObjectLookup& find) {
        auto* cube = static_cast<QuantumCube*>(node);
        if (auto* manager = linked<QuantumManager>(find, o, "manager"))
            manager->add_quantum_cube(*cube);
        if (auto* twin = linked<QuantumCubeDouble>(find, o, "double")) twin->add_member(*cube);
    };
    return t;
}

ObjectType quantum_cube_double_type() {
    ObjectType t;
    t.fields = {{"cube", PropertyType::Bool, false},
                {"start_active", PropertyType::Bool, false},
                {"manager", PropertyType::Object, true}};
    // A double sits in the middle of the chain and needs both ends: a manager above it and at
    // least one quantum_cube that names it below.
    t.check_in_map = [](const MapObject& o, const LevelMap& map) -> std::string {
        std::string bad = referenced(o, map, "manager", "quantum_manager", nullptr);
        if (!bad.empty()) return bad;
        if (!names_this(map, "quantum_cube", "double", o.id))
            return "no quantum_cube names this double cube in its property 'double'";
        return {};
    };
    t.build = [](const MapObject& o) -> std::unique_ptr<sb::Node> {
        auto d = std::make_unique<QuantumCubeDouble>();
        d->set_cube(o.properties.get_bool("cube"));
        d->set_start_active(o.properties.get_bool("start_active", true));
        return d;
    };
    // Only the double itself is added to the manager; its member cubes are attached by their own
    // link steps.
    t.link = [](sb::Node* node, const MapObject& o, const ObjectLookup& find) {
        if (auto* manager = linked<QuantumManager>(find, o, "manager"))
            manager->add_quantum_cube(*node);
    };
    return t;
}

// --- directional blocks and swappers
// ---------------------------------------------------------------

ObjectType directional_block_type() {
    ObjectType t;
    t.fields = {{"direction", PropertyType::String, false},
                {"speed", PropertyType::Float, false},
                {"forest", PropertyType::Bool, false}};
    t.check = [](const MapObject& o) -> std::string {
        // The fallback "Right" must stay the same in check and build, so that the name tested is
        // the name used.
        const std::string d = o.properties.get_text("direction", "Right");
        if (!DirectionalBlock::direction_from_name(d))
            return "property 'direction' must be Up, Down, Left or Right, not \"" + d + "\"";
        const double speed = o.properties.get_real("speed", 3.0);
        // Negated so that NaN is refused along with zero and negative speeds.
        if (!(speed > 0.0)) return "property 'speed' must be more than 0";
        return {};
    };
    t.build = [](const MapObject& o) -> std::unique_ptr<sb::Node> {
        auto b = build_directional_block_scene();
        // The dereference relies on check having refused unknown names, since direction_from_name
        // gives an empty result for those.
        b->direction =
            *DirectionalBlock::direction_from_name(o.properties.get_text("direction", "Right"));
        b->speed = static_cast<float>(o.properties.get_real("speed", b->speed));
        b->forest = o.properties.get_bool("forest");
        return b;
    };
    return t;
}

ObjectType swapper_container_type() {
    ObjectType t;
    t.fields = {{"segments", PropertyType::Int, false}};
    // Accepts 1 to 32, with a missing property counting as 1; 0 and 33 are both refused.
    t.check = [](const MapObject& o) -> std::string {
        const int64_t n = o.properties.get_int("segments", 1);
        if (n < 1 || n > MAX_SWAPPER_SEGMENTS)
            return "property 'segments' must be from 1 to " + std::to_string(MAX_SWAPPER_SEGMENTS);
        return {};
    };
    t.build = [](const MapObject& o) -> std::unique_ptr<sb::Node> {
        return build_swapper_container_scene(static_cast<int>(o.properties.get_int("segments", 1)));
    };
    return t;
}

}  // namespace

// The manager and the double are registered as object types only, with no scene path. The swapper
// scene is fixed at one segment, the same number a map object without 'segments' gets.
void register_mechanism_objects_3() {
    register_object_type("shooter", shooter_type());
    register_object_type("target", target_type());
    register_object_type("quantum_manager", quantum_manager_type());
    register_object_type("quantum_cube", quantum_cube_type());
    register_object_type("quantum_cube_double", quantum_cube_double_type());
    register_object_type("directional_block", directional_block_type());
    register_object_type("swapper_container", swapper_container_type());
    register_builtin_scene("scenes/projectile/projectile", [] { return build_projectile_scene(); });
    register_builtin_scene("scenes/shooter/shooter", [] { return build_shooter_scene(); });
    register_builtin_scene("scenes/target/target", [] { return build_target_scene(); });
    register_builtin_scene("scenes/quantum_cube/quantum_cube",
                           [] { return build_quantum_cube_scene(); });
    register_builtin_scene("scenes/directional_block/directional_block",
                           [] { return build_directional_block_scene(); });
    register_builtin_scene("scenes/swapper/swapper_container",
                           [] { return build_swapper_container_scene(1); });
}

}  // namespace sb::game
