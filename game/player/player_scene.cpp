#include "game/player/player_scene.hpp"

#include "engine/audio/audio_stream.hpp"
#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/physics_body_2d.hpp"
#include "engine/render/sprite2d.hpp"
#include "engine/render/sprite_frames.hpp"
#include "engine/render/texture_registry.hpp"
#include "game/state/global.hpp"
#include "game/player/audio_stream_player_jump.hpp"
#include "game/player/damage_area.hpp"
#include "game/player/player_chara_raycast.hpp"
#include "game/player/spike_ground_area.hpp"

namespace sb::game {

namespace {

constexpr int PLAYER_EFFECTS_BUS = 2;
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

constexpr float HEAD_RAY_X[4] = {-6.0f, -3.0f, 3.0f, 6.0f};
constexpr float HEAD_RAY_Y = -8.0f;       // a pixel inside the head
constexpr float HEAD_RAY_LENGTH = 12.0f;  // beyond the largest look-ahead (440 / 40 = 11 px)
constexpr float FOOT_RAY_Y = 6.0f;        // a pixel inside the feet
constexpr float SCENE_GROUND_RAY_X = 6.0f;
constexpr float SCENE_GROUND_RAY_LENGTH = 3.0f;
constexpr float SPIKE_RAY_X = 5.0f;
constexpr float SIDE_RAY_Y[2] = {-6.0f, 4.0f};
constexpr float SIDE_RAY_LENGTH = 8.0f;

const Color DUST = Color::hex("#a8a6c2");  // stone_light

template <class T>
T* add_shape_holder(Node* parent, std::unique_ptr<T> node, Vec2 size, Vec2 center) {
    T* n = parent->add_child_typed(std::move(node));
    auto* shape = n->template add<CollisionShape2D>("CollisionShape2D");
    shape->set_rect(size);
    shape->position = center;
    return n;
}

PlayerCharaRaycast* add_ray(Node* parent, const char* name, Vec2 at, Vec2 target, uint32_t mask) {
    auto* ray = parent->add<PlayerCharaRaycast>(name);
    ray->position = at;
    ray->target_position = target;
    ray->collision_mask = mask;
    // The rays are read on demand only.
    ray->enabled = false;
    return ray;
}

CPUParticles2D* add_dust(Node* parent, const char* name, Vec2 at, Vec2 direction, bool one_shot) {
    auto* p = parent->add<CPUParticles2D>(name);
    p->position = at;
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
    s->set_bus(PLAYER_EFFECTS_BUS);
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

    auto* shape = c->add<CollisionShape2D>("CollisionShape2D");
    shape->set_rect(BODY_SIZE);
    shape->position = BODY_CENTER;

    // Drawing order: staff behind the body, the jump dust as second and third children.
    auto* staff = c->add<AnimatedSprite2D>("AnimationStaff");
    staff->position = {-1.0f, -5.0f};
    c->animation_staff = staff;
    c->jump_particles[0] = add_dust(c, "JumpParticles1", {-6.0f, -2.0f}, {-1.0f, -0.3f}, true);
    c->jump_particles[1] = add_dust(c, "JumpParticles2", {6.0f, -2.0f}, {1.0f, -0.3f}, true);
    auto* body = c->add<AnimatedSprite2D>("Animation");
    c->animation = body;

    auto* area = add_shape_holder(c, std::make_unique<Area2D>("Area"), WIN_AREA_SIZE, BODY_CENTER);
    area->collision_layer = WIN_AREA;
    area->collision_mask = WIN_AREA;
    c->area = area;

    auto* damage = add_shape_holder(c, std::make_unique<DamageArea>(), DAMAGE_SIZE, DAMAGE_CENTER);
    damage->collision_layer = 0;
    damage->collision_mask = SPIKES | HAZARDS;
    damage->player = c;
    damage->sprite = body;
    damage->sprite_staff = staff;
    auto* death = add_sound<AudioStreamPlayer>(damage, "DeathSound");
    // A death pauses the tree; its sound must go on.
    death->set_process_mode(Node::ProcessMode::Always);
    damage->audio = death;
    c->damage_area = damage;

    auto* spikes = add_shape_holder(c, std::make_unique<SpikeGroundArea>(), SPIKE_GROUND_SIZE,
                                    SPIKE_GROUND_CENTER);
    spikes->collision_layer = 0;
    spikes->collision_mask = SPIKES;
    spikes->damage_area = damage;

    auto* detection = add_shape_holder(c, std::make_unique<StaticBody2D>("DetectionBody"),
                                       BODY_SIZE, BODY_CENTER);
    detection->collision_layer = CHARA_DETECTION;
    detection->collision_mask = 0;
    c->add_collision_exception_with(detection);

    for (size_t i = 0; i < 4; ++i)
        c->raycasts[i] =
            add_ray(c, "RayCastHead", {HEAD_RAY_X[i], HEAD_RAY_Y}, {0.0f, -HEAD_RAY_LENGTH}, WORLD);
    c->raycasts_ground[0] = add_ray(c, "RayCastGround1", {-SCENE_GROUND_RAY_X, FOOT_RAY_Y},
                                    {0.0f, SCENE_GROUND_RAY_LENGTH}, WORLD);
    c->raycasts_ground[1] = add_ray(c, "RayCastGround2", {SCENE_GROUND_RAY_X, FOOT_RAY_Y},
                                    {0.0f, SCENE_GROUND_RAY_LENGTH}, WORLD);
    for (size_t i = 0; i < 4; ++i) {
        float dir = i < 2 ? -1.0f : 1.0f;
        c->raycasts_side[i] = add_ray(c, "RayCastSide", {0.0f, SIDE_RAY_Y[i % 2]},
                                      {dir * SIDE_RAY_LENGTH, 0.0f}, WORLD);
    }
    c->raycasts_spikes_ground[0] = add_ray(c, "RayCastSpikes1", {-SPIKE_RAY_X, FOOT_RAY_Y},
                                           {0.0f, SCENE_GROUND_RAY_LENGTH}, SPIKES);
    c->raycasts_spikes_ground[1] = add_ray(c, "RayCastSpikes2", {SPIKE_RAY_X, FOOT_RAY_Y},
                                           {0.0f, SCENE_GROUND_RAY_LENGTH}, SPIKES);
    c->raycast_staff = add_ray(c, "RayCastStaff", {-1.0f, -5.0f},
                               {0.0f, -PlayerChara::STAFF_SWING_DISTANCE}, WORLD);

    c->audio_player = add_sound<AudioStreamPlayerJump>(c, "AudioStreamPlayerJump");
    c->audio_player_land = add_sound<AudioStreamPlayer2D>(c, "AudioLand");
    c->audio_player_ceiling = add_sound<AudioStreamPlayer2D>(c, "AudioCeiling");

    c->movement_particles = add_dust(c, "MovementParticles", {0.0f, 6.0f}, {0.0f, -1.0f}, false);
    c->ceiling_particles[0] = add_dust(c, "CeilingParticles1", {-4.0f, -9.0f}, {-0.5f, 1.0f}, true);
    c->ceiling_particles[1] = add_dust(c, "CeilingParticles2", {4.0f, -9.0f}, {0.5f, 1.0f}, true);

    auto* arrow = c->add<Sprite2D>("MobileInputArrow");
    arrow->position = {0.0f, -14.0f};
    arrow->visible = false;
    c->mobile_input_arrow = arrow;
    auto* trailer_l = c->add<Node2D>("TrailerL");
    trailer_l->visible = false;
    c->trailer_l = trailer_l;
    auto* trailer_r = c->add<Node2D>("TrailerR");
    trailer_r->visible = false;
    c->trailer_r = trailer_r;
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
