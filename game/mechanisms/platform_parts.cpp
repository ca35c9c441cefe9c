/*
 * Creates and sets up the child nodes that mechanisms are built from, fills in their art and
 * sound, and holds back a callback until the first input. The builders add a child under the given
 * parent, configure it and return a raw pointer to it. Frames and streams are filled in
 * separately, and `sheet()` needs a node whose tree can supply the texture registry.
 * `on_first_input()` defers to `connect_first_input()`, which looks again once per frame until
 * both character slots in `Global` are in play and then connects to both characters.
 */
#include "game/mechanisms/platform_parts.hpp"

#include <string>

#include "engine/audio/audio_stream.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/render/cpu_particles2d.hpp"
#include "engine/render/texture_registry.hpp"
#include "game/state/global.hpp"

namespace sb::game::platform_parts {

std::shared_ptr<SpriteFrames> sheet(Node& in_tree, const char* name,
                                    std::initializer_list<const char*> animations) {
    SceneTree* tree = in_tree.tree();
    TextureRegistry* textures = tree ? tree->find_service<TextureRegistry>() : nullptr;
    // A node outside a tree, a missing registry and an empty base directory all end in the bare
    // frames below.
    if (textures && !textures->base_dir().empty())
        return SpriteFrames::load(textures->base_dir() / "assets" / "sprites" / "mechanisms" /
                                      (std::string(name) + ".json"),
                                  *textures);
    auto frames = std::make_shared<SpriteFrames>();
    for (const char* a : animations) {
        SpriteAnimation anim;
        // Three blank frames per name, so that frame numbers 0 to 2 exist without any art.
        anim.frames.push_back(SpriteFrame{});
        anim.frames.push_back(SpriteFrame{});
        anim.frames.push_back(SpriteFrame{});
        anim.loop = false;
        frames->add_animation(a, anim);
    }
    return frames;
}

void give_sound(AudioStreamPlayer2D* player, const char* name) {
    if (!player || player->stream()) return;
    ResourceCache& res = Global::get().resources();
    const std::string path = std::string("assets/sounds/") + name + ".wav";
    if (res.exists(path)) player->set_stream(load_audio_sample(res, path));
}

AnimatedSprite2D* add_sprite(Node* parent, const char* name) {
    return parent->add<AnimatedSprite2D>(name);
}

void show(AnimatedSprite2D* sprite, const std::shared_ptr<SpriteFrames>& frames,
          const char* animation, int frame) {
    if (!sprite) return;
    // Null `frames` keep the set the sprite already has, so a caller can change just the animation
    // and frame.
    if (frames) sprite->sprite_frames = frames;
    sprite->set_animation(animation);
    sprite->set_frame(frame);
    sprite->visible = true;
}

CollisionShape2D* add_rect(Node* parent, const char* name, Vec2 size, Vec2 at) {
    auto* shape = parent->add<CollisionShape2D>(name);
    shape->set_rect(size);
    shape->position = at;
    return shape;
}

AudioStreamPlayer2D* add_sound(Node* parent, const char* name) {
    auto* s = parent->add<AudioStreamPlayer2D>(name);
    s->set_bus(EFFECTS_BUS);
    return s;
}

CPUParticles2D* add_burst(Node* parent, const char* name, Color color, int amount, Vec2 direction) {
    auto* p = parent->add<CPUParticles2D>(name);
    p->amount = amount;
    p->lifetime = 0.6;
    p->one_shot = true;
    p->explosiveness = 0.9f;
    p->direction = direction;
    p->spread = 70.0f;
    p->initial_velocity_min = 10.0f;
    p->initial_velocity_max = 40.0f;
    p->gravity = {0.0f, 160.0f};
    p->emission_rect_extents = {7.0f, 4.0f};
    p->particle_size = 2.0f;
    p->color = color;
    // The end colour is the same colour with zero alpha, so the bits fade out without changing
    // hue.
    Color fade = color;
    fade.a = 0.0f;
    p->color_end = fade;
    p->set_emitting(false);
    return p;
}

PlayerChara* chara_of_body(Node* body) {
    // Only the direct parent is tested, so the detection body has to be an immediate child of the
    // character.
    return body ? dynamic_cast<PlayerChara*>(body->parent()) : nullptr;
}

namespace {

// A character of the level being left can still sit in its slot while it waits for deletion; it
// counts as absent here.
bool chara_in_play(const Handle<PlayerChara>& c) {
    return c && !c->is_queued_for_deletion();
}

void connect_first_input(Node& owner, std::function<void()> start) {
    auto& charas = Global::get().player_charas;
    if (!chara_in_play(charas[0]) || !chara_in_play(charas[1])) {
        // Not both made yet (or the last level's are still there): look again next frame, not
        // within this frame's deferred calls, which would spin when no character ever comes.
        SceneTree* tree = owner.tree();
        // Outside a tree there is no frame signal to wait on, so the wait ends here and `start` is
        // not called.
        if (!tree) return;
        Handle<Node> self(&owner);
        // One-shot, because a failed look makes its own new connection; a lasting one would add
        // another look every frame.
        tree->process_frame.connect(
            &owner,
            [self, start](double) {
                if (self) connect_first_input(*self, start);
            },
            CONNECT_ONE_SHOT);
        return;
    }
    // Either character's first press starts it; the second one finds it started.
    auto once = std::make_shared<bool>(false);
    // One-shot limits each connection by itself, so the two share the flag through the shared
    // pointer to keep the other character's press from starting it again.
    for (auto& c : charas)
        c->first_input.connect(
            &owner,
            [once, start] {
                if (*once) return;
                *once = true;
                // Called after the flag is set, so a `first_input` raised from inside `start`
                // cannot run it a second time.
                start();
            },
            CONNECT_ONE_SHOT);
}

}  // namespace

void on_first_input(Node& owner, std::function<void()> start) {
    // The spawn points of the same level fill the character slots during this frame.
    Handle<Node> self(&owner);
    // The deferred call holds a handle, since the owner may be freed before it runs; `start` is
    // then dropped.
    owner.call_deferred([self, start = std::move(start)] {
        if (self) connect_first_input(*self, start);
    });
}

sb::Timer* add_step_timer(sb::Node* parent, const char* name, double seconds) {
    auto* t = parent->add<sb::Timer>(name);
    t->wait_time = seconds;
    t->one_shot = true;
    t->clock = sb::Timer::Clock::Physics;
    return t;
}

}  // namespace sb::game::platform_parts
