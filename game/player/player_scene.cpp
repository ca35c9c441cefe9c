#include "game/player/player_scene.hpp"

#include "engine/audio/audio_stream.hpp"
#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/physics_body_2d.hpp"
#include "engine/render/sprite2d.hpp"
#include "engine/render/sprite_frames.hpp"
#include "engine/render/texture_registry.hpp"
#include "game/player/audio_stream_player_jump.hpp"
#include "game/player/damage_area.hpp"
#include "game/player/player_chara_raycast.hpp"
#include "game/player/spike_ground_area.hpp"
#include "game/state/global.hpp"

namespace sb::game {

namespace {

constexpr int EFFECTS_BUS = 2;
// The collision box: 12 px wide, from the head's top 9 px above the origin to the feet 7 px below.
constexpr Vec2 BODY_SIZE{12.0f, 16.0f};
constexpr Vec2 BODY_CENTER{0.0f, -1.0f};
// Wide enough that two characters on either side of a one-tile wall overlap, so that the wall test
// of the staffs decides; the staffs swing from 40 px apart.
constexpr Vec2 WIN_AREA_SIZE{32.0f, 24.0f};
// A pixel beyond the sides and the head, but not below the feet: spiked ground is judged by the
// spiked-ground area and rays, which forgive a foot on the very edge of spikes.
constexpr Vec2 DAMAGE_SIZE{14.0f, 15.0f};
constexpr Vec2 DAMAGE_CENTER{0.0f, -2.5f};
constexpr Vec2 SPIKE_GROUND_SIZE{6.0f, 2.0f};
constexpr Vec2 SPIKE_GROUND_CENTER{0.0f, 8.0f};

const Color DUST = Color::hex("#a8a6c2");  // stone_light

PlayerCharaRaycast* add_ray(Node* parent, const char* name, Vec2 target, uint32_t mask) {
    auto* ray = parent->add<PlayerCharaRaycast>(name);
    ray->target_position = target;
    ray->collision_mask = mask;
    // The rays are read on demand only.
    ray->enabled = false;
    return ray;
}

CPUParticles2D* add_dust(Node* parent, const char* name, Vec2 direction, bool one_shot) {
    auto* p = parent->add<CPUParticles2D>(name);
    p->amount = one_shot ? 5 : 6;
    p->lifetime = one_shot ? 0.3 : 0.35;
    p->one_shot = one_shot;
    p->explosiveness = one_shot ? 1.0f : 0.0f;
    p->direction = direction;
    p->spread = 50.0f;
    p->initial_velocity_min = 8.0f;
    p->initial_velocity_max = 22.0f;
    p->gravity = {0.0f, 30.0f};
    p->particle_size = 1.0f;
    p->color = DUST;
    Color fade = DUST;
    fade.a = 0.0f;
    p->color_end = fade;
    p->set_emitting(false);
    return p;
}

template <class P>
P* add_sound(Node* parent, const char* name) {
    auto* s = parent->add<P>(name);
    s->set_bus(EFFECTS_BUS);
    return s;
}

std::shared_ptr<SpriteFrames> named_frames(std::initializer_list<const char*> names) {
    auto frames = std::make_shared<SpriteFrames>();
    for (const char* n : names) {
        SpriteAnimation a;
        a.frames.push_back(SpriteFrame{});
        frames->add_animation(n, a);
    }
    return frames;
}

// --- the scene's parts ---------------------------------------------------------------------------

enum class Kind {
    BOX,     // the body's own collision box, `extent` big, centred at `at`
    SPRITE,  // an animated sprite
    ICON,    // a still sprite
    MARKER,  // an empty node that marks a place
    BURST,   // dust thrown all at once toward `extent`
    STREAM,  // dust that flows toward `extent` while it emits
    RAY,     // a ray from `at` to `at` + `extent`, hitting `mask`, read on demand
    JUMP_SOUND,
    SOUND,  // a positional effect sound
    // Bodies and areas stay at the origin, on `layer` and seeing `mask`; their box is `extent`
    // big, centred at `at`.
    MEETING_AREA,    // where the two characters meet
    DAMAGE_AREA,     // what kills the character
    SPIKE_AREA,      // what judges spiked ground under the feet
    DETECTION_BODY,  // what mechanisms look for
};

// The character's handle a part fills; the parts of one role fill its array in table order.
// clang-format off
enum class Role {
    NONE, STAFF, BODY, JUMP_DUST, MEETING, DAMAGE, HEAD_RAY, GROUND_RAY, SIDE_RAY, SPIKE_RAY,
    STAFF_RAY, JUMP_AUDIO, LAND_AUDIO, CEILING_AUDIO, MOVEMENT_DUST, CEILING_DUST, INPUT_ARROW,
    TRAILER_L, TRAILER_R, COUNT,
};
// clang-format on

struct Part {
    Kind kind;
    const char* name;
    Vec2 at;
    Vec2 extent;
    uint32_t layer;
    uint32_t mask;
    bool hidden;
    Role role;
};

using enum Kind;
using enum Role;
using namespace player_layers;
constexpr Vec2 STAFF_RAY_REACH{0.0f, -PlayerChara::STAFF_SWING_DISTANCE};

// In the order of the character's children, which is also the drawing order: the staff behind the
// body, the jump dust between them. Head rays start a pixel inside the head and reach 12 px up,
// beyond the largest corner look-ahead (440 / 40 = 11 px); foot rays start a pixel inside the feet.
// clang-format off
constexpr Part PARTS[] = {
//   kind            name                     at                   extent             layer            mask              hidden role
    {BOX,            "CollisionShape2D",      BODY_CENTER,         BODY_SIZE,         0,               0,                false, NONE},
    {SPRITE,         "AnimationStaff",        {-1, -5},            {},                0,               0,                false, STAFF},
    {BURST,          "JumpParticles1",        {-6, -2},            {-1, -0.3f},       0,               0,                false, JUMP_DUST},
    {BURST,          "JumpParticles2",        {6, -2},             {1, -0.3f},        0,               0,                false, JUMP_DUST},
    {SPRITE,         "Animation",             {},                  {},                0,               0,                false, BODY},
    {MEETING_AREA,   "Area",                  BODY_CENTER,         WIN_AREA_SIZE,     WIN_AREA,        WIN_AREA,         false, MEETING},
    {DAMAGE_AREA,    "DamageArea",            DAMAGE_CENTER,       DAMAGE_SIZE,       0,               SPIKES | HAZARDS, false, DAMAGE},
    {SPIKE_AREA,     "SpikeGroundArea",       SPIKE_GROUND_CENTER, SPIKE_GROUND_SIZE, 0,               SPIKES,           false, NONE},
    {DETECTION_BODY, "DetectionBody",         BODY_CENTER,         BODY_SIZE,         CHARA_DETECTION, 0,                false, NONE},
    {RAY,            "RayCastHead",           {-6, -8},            {0, -12},          0,               WORLD,            false, HEAD_RAY},
    {RAY,            "RayCastHead",           {-3, -8},            {0, -12},          0,               WORLD,            false, HEAD_RAY},
    {RAY,            "RayCastHead",           {3, -8},             {0, -12},          0,               WORLD,            false, HEAD_RAY},
    {RAY,            "RayCastHead",           {6, -8},             {0, -12},          0,               WORLD,            false, HEAD_RAY},
    {RAY,            "RayCastGround1",        {-6, 6},             {0, 3},            0,               WORLD,            false, GROUND_RAY},
    {RAY,            "RayCastGround2",        {6, 6},              {0, 3},            0,               WORLD,            false, GROUND_RAY},
    {RAY,            "RayCastSide",           {0, -6},             {-8, 0},           0,               WORLD,            false, SIDE_RAY},
    {RAY,            "RayCastSide",           {0, 4},              {-8, 0},           0,               WORLD,            false, SIDE_RAY},
    {RAY,            "RayCastSide",           {0, -6},             {8, 0},            0,               WORLD,            false, SIDE_RAY},
    {RAY,            "RayCastSide",           {0, 4},              {8, 0},            0,               WORLD,            false, SIDE_RAY},
    {RAY,            "RayCastSpikes1",        {-5, 6},             {0, 3},            0,               SPIKES,           false, SPIKE_RAY},
    {RAY,            "RayCastSpikes2",        {5, 6},              {0, 3},            0,               SPIKES,           false, SPIKE_RAY},
    {RAY,            "RayCastStaff",          {-1, -5},            STAFF_RAY_REACH,   0,               WORLD,            false, STAFF_RAY},
    {JUMP_SOUND,     "AudioStreamPlayerJump", {},                  {},                0,               0,                false, JUMP_AUDIO},
    {SOUND,          "AudioLand",             {},                  {},                0,               0,                false, LAND_AUDIO},
    {SOUND,          "AudioCeiling",          {},                  {},                0,               0,                false, CEILING_AUDIO},
    {STREAM,         "MovementParticles",     {0, 6},              {0, -1},           0,               0,                false, MOVEMENT_DUST},
    {BURST,          "CeilingParticles1",     {-4, -9},            {-0.5f, 1},        0,               0,                false, CEILING_DUST},
    {BURST,          "CeilingParticles2",     {4, -9},             {0.5f, 1},         0,               0,                false, CEILING_DUST},
    {ICON,           "MobileInputArrow",      {0, -14},            {},                0,               0,                true,  INPUT_ARROW},
    {MARKER,         "TrailerL",              {},                  {},                0,               0,                true,  TRAILER_L},
    {MARKER,         "TrailerR",              {},                  {},                0,               0,                true,  TRAILER_R},
};
// clang-format on

// A body or area of the character with its box: the box is placed, its holder stays at the origin.
template <class T>
T* add_boxed(Node* parent, const Part& part) {
    T* holder = parent->add<T>(part.name);
    holder->collision_layer = part.layer;
    holder->collision_mask = part.mask;
    auto* shape = holder->template add<CollisionShape2D>("CollisionShape2D");
    shape->set_rect(part.extent);
    shape->position = part.at;
    return holder;
}

// The node of a part, in its place.
Node2D* add_part(PlayerChara* c, const Part& part) {
    Node2D* node = nullptr;
    switch (part.kind) {
        case MEETING_AREA:
            return add_boxed<Area2D>(c, part);
        case DAMAGE_AREA:
            return add_boxed<DamageArea>(c, part);
        case SPIKE_AREA:
            return add_boxed<SpikeGroundArea>(c, part);
        case DETECTION_BODY:
            return add_boxed<StaticBody2D>(c, part);
        case BOX: {
            auto* shape = c->add<CollisionShape2D>(part.name);
            shape->set_rect(part.extent);
            node = shape;
            break;
        }
        case SPRITE:
            node = c->add<AnimatedSprite2D>(part.name);
            break;
        case ICON:
            node = c->add<Sprite2D>(part.name);
            break;
        case MARKER:
            node = c->add<Node2D>(part.name);
            break;
        case BURST:
            node = add_dust(c, part.name, part.extent, true);
            break;
        case STREAM:
            node = add_dust(c, part.name, part.extent, false);
            break;
        case RAY:
            node = add_ray(c, part.name, part.extent, part.mask);
            break;
        case JUMP_SOUND:
            node = add_sound<AudioStreamPlayerJump>(c, part.name);
            break;
        case SOUND:
            node = add_sound<AudioStreamPlayer2D>(c, part.name);
            break;
    }
    node->position = part.at;
    return node;
}

// Gives the character its handle to `node`, the `index`-th part of `role`.
void hold(PlayerChara& c, Role role, size_t index, Node2D* node) {
    auto ray = [node] { return static_cast<PlayerCharaRaycast*>(node); };
    auto dust = [node] { return static_cast<CPUParticles2D*>(node); };
    switch (role) {
        case NONE:
            break;
        case STAFF:
            c.animation_staff = static_cast<AnimatedSprite2D*>(node);
            break;
        case BODY:
            c.animation = static_cast<AnimatedSprite2D*>(node);
            break;
        case JUMP_DUST:
            c.jump_particles.at(index) = dust();
            break;
        case MEETING:
            c.area = static_cast<Area2D*>(node);
            break;
        case DAMAGE:
            c.damage_area = static_cast<DamageArea*>(node);
            break;
        case HEAD_RAY:
            c.raycasts.at(index) = ray();
            break;
        case GROUND_RAY:
            c.raycasts_ground.at(index) = ray();
            break;
        case SIDE_RAY:
            c.raycasts_side.at(index) = ray();
            break;
        case SPIKE_RAY:
            c.raycasts_spikes_ground.at(index) = ray();
            break;
        case STAFF_RAY:
            c.raycast_staff = ray();
            break;
        case JUMP_AUDIO:
            c.audio_player = static_cast<AudioStreamPlayerJump*>(node);
            break;
        case LAND_AUDIO:
            c.audio_player_land = static_cast<AudioStreamPlayer2D*>(node);
            break;
        case CEILING_AUDIO:
            c.audio_player_ceiling = static_cast<AudioStreamPlayer2D*>(node);
            break;
        case MOVEMENT_DUST:
            c.movement_particles = dust();
            break;
        case CEILING_DUST:
            c.ceiling_particles.at(index) = dust();
            break;
        case INPUT_ARROW:
            c.mobile_input_arrow = node;
            break;
        case TRAILER_L:
            c.trailer_l = node;
            break;
        case TRAILER_R:
            c.trailer_r = node;
            break;
        case COUNT:
            break;
    }
}

}  // namespace

std::unique_ptr<PlayerChara> build_player_scene() {
    using namespace player_layers;
    auto chara = std::make_unique<PlayerChara>();
    PlayerChara* c = chara.get();
    c->collision_layer = CHARA_BODY;
    c->collision_mask = WORLD;
    c->coyote_timer.wait_time = PlayerSceneSettings::COYOTE_TIME;
    c->jump_buffer_timer.wait_time = PlayerSceneSettings::JUMP_BUFFER;
    c->jump_cooldown_timer.wait_time = PlayerSceneSettings::JUMP_COOLDOWN;

    std::array<size_t, static_cast<size_t>(COUNT)> made{};
    for (const Part& part : PARTS) {
        Node2D* node = add_part(c, part);
        node->visible = !part.hidden;
        hold(*c, part.role, made[static_cast<size_t>(part.role)]++, node);
    }

    DamageArea* damage = c->damage_area.get();
    damage->player = c;
    damage->sprite = c->animation;
    damage->sprite_staff = c->animation_staff;
    auto* death = add_sound<AudioStreamPlayer>(damage, "DeathSound");
    // A death pauses the tree; its sound must go on.
    death->set_process_mode(Node::ProcessMode::Always);
    damage->audio = death;
    c->get_node_as<SpikeGroundArea>("SpikeGroundArea")->damage_area = damage;
    c->add_collision_exception_with(c->get_node("DetectionBody"));
    return chara;
}

void load_player_art(PlayerChara& c) {
    SceneTree* tree = c.tree();
    TextureRegistry* textures = tree ? tree->find_service<TextureRegistry>() : nullptr;
    const bool art = textures && !textures->base_dir().empty();
    auto frames_of = [&](const char* json, std::initializer_list<const char*> names) {
        return art ? SpriteFrames::load(textures->base_dir() / json, *textures)
                   : named_frames(names);
    };
    if (AnimatedSprite2D* body = c.animation.get(); body && !body->sprite_frames)
        body->sprite_frames =
            frames_of("assets/sprites/chara.json",
                      {"idle_l", "idle_r", "walking_l", "walking_r", "ascend_l", "ascend_r",
                       "descend_l", "descend_r", "death_l", "death_r", "win_l", "win_r"});
    if (AnimatedSprite2D* staff = c.animation_staff.get(); staff && !staff->sprite_frames)
        staff->sprite_frames =
            frames_of("assets/sprites/staff.json", {"idle", "walking", "ascend", "descend"});
    if (art)
        if (auto* arrow = dynamic_cast<Sprite2D*>(c.mobile_input_arrow.get()))
            arrow->texture = textures->load("assets/ui/input_arrow.png");

    ResourceCache& res = Global::get().resources();
    auto sound = [&res](auto* player, const char* path) {
        if (player && !player->stream() && res.exists(path))
            player->set_stream(load_audio_sample(res, path));
    };
    sound(c.audio_player.get(), "assets/sounds/jump.wav");
    sound(c.audio_player_land.get(), "assets/sounds/land.wav");
    sound(c.audio_player_ceiling.get(), "assets/sounds/ceiling.wav");
    if (DamageArea* d = c.damage_area.get()) sound(d->audio.get(), "assets/sounds/death.wav");
}

}  // namespace sb::game
