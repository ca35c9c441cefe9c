/*
 * Describes six kinds of map object to the level loader. Each type function fills one ObjectType
 * with a build that creates the node and, where needed, the properties a map may set and a check
 * that answers with a problem text or an empty string. Build relies on the ranges its check
 * enforces, so the two must change together. The piston also has a link step, because its partner
 * is another node that must exist before it can be pointed at. The register function hands over
 * the types and, under scene paths, the same builders.
 */
#include "game/level/mechanism_objects_2.hpp"

#include <string>

#include "game/level/level_objects.hpp"
#include "game/mechanisms/crumbling_platform.hpp"
#include "game/mechanisms/glass.hpp"
#include "game/mechanisms/moving_platform.hpp"
#include "game/mechanisms/moving_platform_v.hpp"
#include "game/mechanisms/piston.hpp"
#include "game/mechanisms/trampoline.hpp"
#include "game/state/scenes.hpp"

namespace sb::game {

namespace {

// Serves both moving platform types and reports the first problem only, length before speed. With
// bounds 1 to 8, a length of 9 gives "property 'length' must be from 1 to 8, not 9". The fallbacks
// 2 and 2.0 stand in for missing properties in this check alone.
std::string length_problem(const MapObject& o, int low, int high) {
    const int64_t length = o.properties.get_int("length", 2);
    if (length < low || length > high)
        return "property 'length' must be from " + std::to_string(low) + " to " +
               std::to_string(high) + ", not " + std::to_string(length);
    // The negated comparison also refuses NaN, for which a plain "speed <= 0" would be false.
    if (!(o.properties.get_real("speed", 2.0) > 0.0)) return "property 'speed' must be above 0";
    return {};
}

ObjectType moving_platform_type() {
    ObjectType t;
    t.fields = {{"length", PropertyType::Int, false},
                {"speed", PropertyType::Float, false},
                {"start_left", PropertyType::Bool, false},
                {"long", PropertyType::Bool, false},
                {"dont_play", PropertyType::Bool, false}};
    t.check = [](const MapObject& o) {
        return length_problem(o, MovingPlatform::MIN_LENGTH, MovingPlatform::MAX_LENGTH);
    };
    t.build = [](const MapObject& o) -> std::unique_ptr<sb::Node> {
        auto m = build_moving_platform_scene();
        // The check has held the 64-bit length to its bounds, so narrowing it to int loses
        // nothing. Each fallback is the node's current value, which leaves a property the map
        // omits as the scene set it.
        m->length = static_cast<int>(o.properties.get_int("length", m->length));
        m->speed = static_cast<float>(o.properties.get_real("speed", m->speed));
        m->start_left = o.properties.get_bool("start_left", m->start_left);
        m->long_platform = o.properties.get_bool("long", m->long_platform);
        m->dont_play = o.properties.get_bool("dont_play", m->dont_play);
        return m;
    };
    return t;
}

ObjectType moving_platform_v_type() {
    ObjectType t;
    t.fields = {{"length", PropertyType::Int, false},
                {"speed", PropertyType::Float, false},
                {"start_bottom", PropertyType::Bool, false},
                {"hide_lines", PropertyType::Bool, false},
                {"dont_play", PropertyType::Bool, false}};
    t.check = [](const MapObject& o) {
        return length_problem(o, MovingPlatformV::MIN_LENGTH, MovingPlatformV::MAX_LENGTH);
    };
    t.build = [](const MapObject& o) -> std::unique_ptr<sb::Node> {
        auto m = build_moving_platform_v_scene();
        m->length = static_cast<int>(o.properties.get_int("length", m->length));
        m->speed = static_cast<float>(o.properties.get_real("speed", m->speed));
        m->start_bottom = o.properties.get_bool("start_bottom", m->start_bottom);
        m->hide_lines = o.properties.get_bool("hide_lines", m->hide_lines);
        m->dont_play = o.properties.get_bool("dont_play", m->dont_play);
        return m;
    };
    return t;
}

ObjectType crumbling_platform_type() {
    ObjectType t;
    t.fields = {{"forest", PropertyType::Bool, false}, {"return_time", PropertyType::Float, false}};
    // Zero passes here, unlike for the speed of a moving platform; a negative time is refused.
    t.check = [](const MapObject& o) -> std::string {
        return o.properties.get_real("return_time") < 0.0
                   ? "property 'return_time' must not be negative"
                   : "";
    };
    t.build = [](const MapObject& o) -> std::unique_ptr<sb::Node> {
        auto p = build_crumbling_platform_scene();
        p->forest = o.properties.get_bool("forest");
        p->return_time = o.properties.get_real("return_time");
        return p;
    };
    return t;
}

ObjectType glass_type() {
    ObjectType t;
    t.build = [](const MapObject&) -> std::unique_ptr<sb::Node> { return build_glass_scene(); };
    return t;
}

ObjectType trampoline_type() {
    ObjectType t;
    t.fields = {{"forest", PropertyType::Bool, false}};
    t.build = [](const MapObject& o) -> std::unique_ptr<sb::Node> {
        auto p = build_trampoline_scene();
        p->forest = o.properties.get_bool("forest");
        return p;
    };
    return t;
}

ObjectType piston_type() {
    ObjectType t;
    t.fields = {{"down", PropertyType::Bool, false}, {"pair", PropertyType::Object, true}};
    // An id of 0 stands for no reference. A piston with id 7 is refused for pair 0 and pair 7,
    // while pair 8 passes; whether object 8 is a piston shows only in the cast in link.
    t.check = [](const MapObject& o) -> std::string {
        const int pair = o.properties.get_object("pair");
        if (pair == 0) return "property 'pair' must name the partner piston";
        if (pair == o.id) return "property 'pair' names the piston itself";
        return {};
    };
    t.build = [](const MapObject& o) -> std::unique_ptr<sb::Node> {
        auto p = build_piston_scene();
        p->down = o.properties.get_bool("down", p->down);
        return p;
    };
    // Ties one direction only: this piston learns its partner, and the partner points back through
    // its own 'pair'. If either cast yields null, pair keeps the value it had.
    t.link = [](sb::Node* node, const MapObject& o, const ObjectLookup& find) {
        auto* self = dynamic_cast<Piston*>(node);
        auto* partner = dynamic_cast<Piston*>(find(o.properties.get_object("pair")));
        if (self && partner) self->pair = partner;
    };
    return t;
}

}  // namespace

// The scenes come from the same builders but without a map object, so they keep the property
// values the builders give them.
void register_mechanism_objects_2() {
    register_object_type("moving_platform", moving_platform_type());
    register_object_type("moving_platform_v", moving_platform_v_type());
    register_object_type("crumbling_platform", crumbling_platform_type());
    register_object_type("glass", glass_type());
    register_object_type("trampoline", trampoline_type());
    register_object_type("piston", piston_type());
    register_builtin_scene("scenes/moving_platform", [] { return build_moving_platform_scene(); });
    register_builtin_scene("scenes/moving_platform_v",
                           [] { return build_moving_platform_v_scene(); });
    register_builtin_scene("scenes/crumbling_platform",
                           [] { return build_crumbling_platform_scene(); });
    register_builtin_scene("scenes/glass", [] { return build_glass_scene(); });
    register_builtin_scene("scenes/trampoline", [] { return build_trampoline_scene(); });
    register_builtin_scene("scenes/piston", [] { return build_piston_scene(); });
}

}  // namespace sb::game
