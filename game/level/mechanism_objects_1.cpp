/*
 * Describes a first group of mechanisms to the map reader: which properties each object type
 * takes, which values are allowed, and how its node is built. Each function ending in _type fills
 * one ObjectType, and register_mechanism_objects_1 files them under the names used in the maps.
 * Checks run when a map is read, builds follow, and links come last, when the other nodes exist.
 * The builders do not test values again, so a limit dropped from a check reaches the mechanism
 * unchecked.
 */
#include "game/level/mechanism_objects_1.hpp"

#include <algorithm>
#include <string>

#include "game/level/general_level_controller.hpp"
#include "game/level/level_objects.hpp"
#include "game/mechanisms/activation.hpp"
#include "game/mechanisms/bars_container.hpp"
#include "game/mechanisms/box.hpp"
#include "game/mechanisms/button.hpp"
#include "game/mechanisms/mace.hpp"
#include "game/mechanisms/moving_spikeball.hpp"
#include "game/mechanisms/smasher.hpp"
#include "game/mechanisms/switch.hpp"
#include "game/mechanisms/toggle_platform.hpp"
#include "game/state/scenes.hpp"

namespace sb::game {

namespace {

// A smasher names up to this many brothers, `brother_1` to `brother_6`.
constexpr int SMASHER_BROTHER_FIELDS = 6;

// Fields, check and link all count from 1 and take the name from here, so they cannot drift apart.
std::string brother_field(int i) {
    return "brother_" + std::to_string(i);
}

// "" when the whole-number property `name` lies in [lo, hi] (or is absent).
std::string whole_in(const MapObject& o, const char* name, int64_t lo, int64_t hi) {
    // An absent property passes because the builder supplies a default. An emblem of 0 is refused
    // with a message naming the property, the range and the 0.
    const MapProperty* p = o.properties.find(name);
    if (!p || (p->integer >= lo && p->integer <= hi)) return {};
    return "property '" + std::string(name) + "' must be from " + std::to_string(lo) + " to " +
           std::to_string(hi) + ", not " + std::to_string(p->integer);
}

// "" when the number `name` is above 0 (or absent).
std::string above_zero(const MapObject& o, const char* name) {
    // Written as a test for above 0, so a value that is not a number is refused along with 0 and
    // negatives.
    const MapProperty* p = o.properties.find(name);
    if (!p || p->real > 0.0) return {};
    return "property '" + std::string(name) + "' must be above 0";
}

// The arguments are all worked out before the call, so every check in the list runs; their order
// only decides which problem is reported.
std::string first_problem(std::initializer_list<std::string> problems) {
    for (const std::string& p : problems)
        if (!p.empty()) return p;
    return {};
}

// The cast to int loses nothing, since check_emblem has already held the value between 1 and
// EMBLEM_COUNT. The default of 1 lies in that range too.
int emblem_of(const MapObject& o) {
    return static_cast<int>(o.properties.get_int("emblem", 1));
}

// Shared by switches, buttons and bars containers. A type that uses this field must also run
// check_emblem, because emblem_of relies on it.
FieldSpec emblem_field() {
    return {"emblem", PropertyType::Int, false};
}
std::string check_emblem(const MapObject& o) {
    return whole_in(o, "emblem", 1, EMBLEM_COUNT);
}

ObjectType box_type() {
    ObjectType t;
    t.fields = {{"forest", PropertyType::Bool, false}};
    t.build = [](const MapObject& o) -> std::unique_ptr<Node> {
        return build_box_scene(o.properties.get_bool("forest"));
    };
    return t;
}

// The property name celining_crush_damage is spelled the same in the fields, the check and the
// build. A change in one place must be made in all three, and in the maps that use it.
ObjectType smasher_type() {
    ObjectType t;
    t.fields = {{"celining_crush_damage", PropertyType::String, false},
                {"move_raycasts_inward", PropertyType::Bool, false}};
    for (int i = 1; i <= SMASHER_BROTHER_FIELDS; ++i)
        t.fields.push_back({brother_field(i), PropertyType::Object, false});
    t.check = [](const MapObject& o) -> std::string {
        // The default must be one of the accepted words, or a smasher without the property would
        // be refused. The comparison is exact, so "left" is a problem while "Left" is not.
        const std::string d = o.properties.get_text("celining_crush_damage", "Full");
        if (d != "None" && d != "Full" && d != "Left" && d != "Right")
            return "property 'celining_crush_damage' must be None, Full, Left or Right, not \"" +
                   d + "\"";
        for (int i = 1; i <= SMASHER_BROTHER_FIELDS; ++i)
            if (o.properties.get_object(brother_field(i)) == o.id)
                return "property '" + brother_field(i) + "' names the smasher itself";
        return {};
    };
    t.build = [](const MapObject& o) -> std::unique_ptr<Node> {
        auto s = build_smasher_scene();
        const std::string d = o.properties.get_text("celining_crush_damage", "Full");
        // Full is the last branch because it also covers an absent property; other unknown words
        // were already refused by the check.
        s->celining_crush_damage = d == "None"    ? Smasher::DamagePosition::None
                                   : d == "Left"  ? Smasher::DamagePosition::Left
                                   : d == "Right" ? Smasher::DamagePosition::Right
                                                  : Smasher::DamagePosition::Full;
        s->move_raycasts_inward = o.properties.get_bool("move_raycasts_inward");
        return s;
    };
    t.link = [](Node* node, const MapObject& o, const ObjectLookup& find) {
        auto* s = dynamic_cast<Smasher*>(node);
        if (!s) return;
        // Unset fields and objects that are not smashers give a null cast and are skipped without
        // a message. The tie goes one way: if A names B, only A's list grows here, and B must name
        // A to have it in return.
        for (int i = 1; i <= SMASHER_BROTHER_FIELDS; ++i)
            if (auto* b = dynamic_cast<Smasher*>(find(o.properties.get_object(brother_field(i)))))
                s->brothers.emplace_back(b);
    };
    return t;
}

ObjectType mace_type() {
    ObjectType t;
    t.fields = {{"length", PropertyType::Int, false},
                {"plus_half", PropertyType::Bool, false},
                {"duration", PropertyType::Float, false},
                {"start_left", PropertyType::Bool, false},
                {"forest", PropertyType::Bool, false}};
    // Length is checked before duration, so when both are wrong the length is reported. The limits
    // come from Mace itself and move with it.
    t.check = [](const MapObject& o) {
        return first_problem(
            {whole_in(o, "length", Mace::MIN_LENGTH, Mace::MAX_LENGTH), above_zero(o, "duration")});
    };
    t.build = [](const MapObject& o) -> std::unique_ptr<Node> {
        auto m =
            build_mace_scene(static_cast<int>(o.properties.get_int("length", 3)),
                             o.properties.get_bool("plus_half"), o.properties.get_bool("forest"));
        // Defaults for a mace that sets nothing: length 3, duration 1.0 and starting on the left.
        // The default length must stay within the Mace limits, because the check skips absent
        // properties.
        m->duration = o.properties.get_real("duration", 1.0);
        m->start_left = o.properties.get_bool("start_left", true);
        return m;
    };
    // Placed by now: a chain longer than the amplitude table keeps its ball inside the picture.
    t.link = [](Node* node, const MapObject&, const ObjectLookup&) {
        // The nearer side of the picture counts: at x = 40 in a picture at least 80 wide,
        // side_room is 40. The position is read here because the reader places the node only after
        // build returns.
        if (auto* m = dynamic_cast<Mace*>(node))
            m->side_room =
                std::min(m->position.x, GeneralLevelController::PICTURE_WIDTH - m->position.x);
    };
    return t;
}

ObjectType spikeball_type() {
    ObjectType t;
    t.fields = {{"length", PropertyType::Int, false},
                {"speed", PropertyType::Float, false},
                {"start_left", PropertyType::Bool, false},
                {"dont_play", PropertyType::Bool, false},
                {"forest", PropertyType::Bool, false}};
    t.check = [](const MapObject& o) {
        return first_problem(
            {whole_in(o, "length", MovingSpikeball::MIN_LENGTH, MovingSpikeball::MAX_LENGTH),
             above_zero(o, "speed")});
    };
    // The builder takes only the forest flag; the other values are set on the finished node before
    // the reader places it. Without properties the length is 2, the speed 2.0 and the start on the
    // left.
    t.build = [](const MapObject& o) -> std::unique_ptr<Node> {
        auto s = build_moving_spikeball_scene(o.properties.get_bool("forest"));
        s->length = static_cast<int>(o.properties.get_int("length", 2));
        s->speed = o.properties.get_real("speed", 2.0);
        s->start_left = o.properties.get_bool("start_left", true);
        s->dont_play = o.properties.get_bool("dont_play");
        return s;
    };
    return t;
}

ObjectType switch_type() {
    ObjectType t;
    t.fields = {emblem_field()};
    t.check = check_emblem;
    t.build = [](const MapObject& o) -> std::unique_ptr<Node> {
        auto s = build_switch_scene();
        s->emblem = emblem_of(o);
        return s;
    };
    return t;
}

ObjectType button_type() {
    ObjectType t;
    t.fields = {emblem_field(), {"flip_v", PropertyType::Bool, false}};
    t.check = check_emblem;
    // Only the emblem needs a range check; flip_v is a yes or no value whose type the reader has
    // already checked.
    t.build = [](const MapObject& o) -> std::unique_ptr<Node> {
        auto b = build_button_scene();
        b->emblem = emblem_of(o);
        b->flip_v = o.properties.get_bool("flip_v");
        return b;
    };
    return t;
}

ObjectType bars_container_type() {
    ObjectType t;
    t.fields = {
        emblem_field(), {"bars", PropertyType::Int, false}, {"mute", PropertyType::Bool, false}};
    t.check = [](const MapObject& o) {
        // The bar count is limited here because it goes straight into the scene builder, which
        // makes the container from it. A map that leaves it out gets 3.
        return first_problem({check_emblem(o), whole_in(o, "bars", 1, BarsContainer::MAX_BARS)});
    };
    t.build = [](const MapObject& o) -> std::unique_ptr<Node> {
        auto c = build_bars_container_scene(static_cast<int>(o.properties.get_int("bars", 3)));
        c->emblem = emblem_of(o);
        c->mute = o.properties.get_bool("mute");
        return c;
    };
    return t;
}

// The side is part of the object type's name, so there are no properties to read or check. The
// lambda copies left because it is called long after this function has returned.
ObjectType toggle_platform_type(bool left) {
    ObjectType t;
    t.build = [left](const MapObject&) -> std::unique_ptr<Node> {
        return build_toggle_platform_scene(left);
    };
    return t;
}

}  // namespace

void register_mechanism_objects_1() {
    register_object_type("box", box_type());
    register_object_type("smasher", smasher_type());
    register_object_type("mace", mace_type());
    register_object_type("moving_spikeball", spikeball_type());
    register_object_type("switch", switch_type());
    register_object_type("button", button_type());
    register_object_type("bars_container", bars_container_type());
    register_object_type("toggle_platform_l", toggle_platform_type(true));
    register_object_type("toggle_platform_r", toggle_platform_type(false));
    // The toggle platforms are also registered as scenes, so they can be made by path without a
    // map object. Both ways use the same builder with the same side: true for the L scene, false
    // for the R scene.
    register_builtin_scene(TogglePlatform::SCENE_L,
                           [] { return build_toggle_platform_scene(true); });
    register_builtin_scene(TogglePlatform::SCENE_R,
                           [] { return build_toggle_platform_scene(false); });
}

}  // namespace sb::game
