/*
 * Runs a block through whole, crumbling, gone and, if it has a return time, whole again. Contacts
 * reported by the area either start the crumbling at once or leave a character tracked, to be
 * tested again in each physics step. Crumbling starts three timers together: two change the
 * picture and the third takes the block away. From then on the physics step counts down to the
 * return and waits for the place to be free. The flags `active`, `crumbling` and
 * `waiting_to_return_` tell which phase it is in.
 */
#include "game/mechanisms/crumbling_platform.hpp"

#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/render/cpu_particles2d.hpp"
#include "game/mechanisms/platform_parts.hpp"

namespace sb::game {

using namespace platform_parts;

namespace {

constexpr Vec2 CRUMBLING_BLOCK{16.0f, 16.0f};
// A pixel beyond the block all round: a character standing on it or bumping it from below is in.
constexpr Vec2 CRUMBLING_AREA{18.0f, 18.0f};
constexpr float CRUMBLING_PITCH_MIN = 0.9f;
constexpr float CRUMBLING_PITCH_MAX = 1.1f;

}  // namespace

CrumblingPlatform::CrumblingPlatform() : Node2D("crumbling_platform") {
    add_to_group("disappearing_platform");
}

void CrumblingPlatform::ready() {
    add_to_group("disappearing_platform");
    frames_ =
        sheet(*this, "crumbling_platform", {"whole", "whole_forest", "sprites", "sprites_forest"});
    show_stage(0);
    give_sound(audio.get(), "crumbling_platform");
    give_sound(gas_sound.get(), "crumbling_platform_gas");
    if (Area2D* a = area.get()) {
        a->body_entered.connect(this, [this](Node* b) { on_body_entered(b); });
        a->body_exited.connect(this, [this](Node* b) { on_body_exited(b); });
    }
    if (Timer* t = timer.get()) t->timeout.connect(this, [this] { destroy(); });
    if (Timer* t = timer2.get()) t->timeout.connect(this, [this] { show_stage(1); });
    if (Timer* t = timer3.get()) t->timeout.connect(this, [this] { show_stage(2); });
}

// 0 whole, 1 first crack, 2 second crack.
void CrumblingPlatform::show_stage(int stage) {
    AnimatedSprite2D* s = sprite.get();
    if (!s) return;
    // The forest animation holds all three stages as frames 0 to 2. The other look has a separate
    // animation for the whole block, so its cracks start at frame 0: stage 2 shows frame 1 of
    // "sprites".
    if (forest)
        show(s, frames_, "sprites_forest", stage);
    else if (stage == 0)
        show(s, frames_, "whole");
    else
        show(s, frames_, "sprites", stage - 1);
}

bool CrumblingPlatform::is_standing_on(const PlayerChara& c) const {
    // y grows downward: with the platform at y 100, a character at 99 or less passes, while one
    // bumping it from below stops here.
    if (c.global_position().y > global_position().y - STANDING_ABOVE) return false;
    return c.get_just_jumped() >= 3 || c.is_grounded() || c.is_falling() || c.velocity.y == 0.0f;
}

void CrumblingPlatform::on_body_entered(Node* entering) {
    if (crumbling || !active || !entering) return;
    if (PlayerChara* c = chara_of_body(entering)) {
        // The signal comes once per entry, perhaps while the character is still rising past the
        // edge. Such a character is remembered and physics_process() repeats the test. Only one is
        // tracked at a time, the latest to enter.
        if (is_standing_on(*c))
            crumble();
        else
            body_being_tracked = c;
        return;
    }
    if (dynamic_cast<BoxCalls*>(entering)) crumble();
}

void CrumblingPlatform::on_body_exited(Node* leaving) {
    // When something other than a character leaves, the left side is null: a tracked character is
    // kept, and with nobody tracked the reset changes nothing.
    if (chara_of_body(leaving) == body_being_tracked.get()) body_being_tracked.reset();
}

void CrumblingPlatform::physics_process(double delta) {
    if (waiting_to_return_) {
        return_left_ -= delta;
        // The time left goes on below zero while somebody is in the way, so the check is repeated
        // each step and the block returns in the first one that finds the place clear.
        if (return_left_ <= 0.0 && place_is_clear()) come_back();
        return;
    }
    if (PlayerChara* c = body_being_tracked.get(); c && is_standing_on(*c)) crumble();
    if (crumbling)
        if (AnimatedSprite2D* s = sprite.get()) {
            // With SHAKE_STEPS at 2, steps 0 and 1 are drawn to the right, 2 and 3 to the left, 4
            // and 5 to the right again.
            const bool right = (shake_steps_++ / SHAKE_STEPS) % 2 == 0;
            s->position.x = right ? SHAKE : -SHAKE;
        }
}

void CrumblingPlatform::crumble() {
    // A second touch must not restart the timers or the sound, or standing characters could put
    // off the fall.
    if (crumbling || !active) return;
    body_being_tracked.reset();
    AudioStreamPlayer2D* sound = forest ? gas_sound.get() : audio.get();
    if (sound) {
        // The generator starts from a fixed seed, so every platform goes through the same series
        // of pitches.
        std::uniform_real_distribution<float> pitch(CRUMBLING_PITCH_MIN, CRUMBLING_PITCH_MAX);
        sound->set_pitch_scale(pitch(pitch_random_));
        sound->play();
    }
    crumbling = true;
    shake_steps_ = 0;
    if (Timer* t = timer.get()) t->start();
    if (CPUParticles2D* p = (forest ? particles_forest : particles).get()) p->restart();
    if (Timer* t = timer2.get()) t->start();
    if (Timer* t = timer3.get()) t->start();
}

void CrumblingPlatform::destroy() {
    // Cleared first: from here on is_active() is false and both crumble() and new contacts are
    // ignored.
    active = false;
    if (!(return_time > 0.0)) {
        queue_free();
        return;
    }
    // Kept for its return: gone from play and from sight meanwhile.
    crumbling = false;
    // Only the solid body is switched off. The area stays on, since place_is_clear() asks it who
    // is there.
    if (StaticBody2D* b = body.get()) b->set_disabled(true);
    if (AnimatedSprite2D* s = sprite.get()) s->visible = false;
    waiting_to_return_ = true;
    return_left_ = return_time;
}

bool CrumblingPlatform::place_is_clear() const {
    const Area2D* a = area.get();
    if (!a) return true;
    // The area also reaches a pixel around the block: only what would be caught inside counts.
    for (Node* n : a->get_overlapping_bodies()) {
        auto* b = dynamic_cast<Node2D*>(n);
        if (!b || n == body.get()) continue;
        if (!chara_of_body(n) && !dynamic_cast<BoxCalls*>(n)) continue;
        const Vec2 d = b->global_position() - global_position();
        // Measured between centres. A 16 px box resting exactly where the block's top was is 16 px
        // above, which is clear; at 5 px across and 10 px up it would be caught inside, so the
        // block waits.
        if (std::abs(d.x) < CRUMBLING_BLOCK.x && std::abs(d.y) < CRUMBLING_BLOCK.y) return false;
    }
    return true;
}

void CrumblingPlatform::come_back() {
    waiting_to_return_ = false;
    active = true;
    if (StaticBody2D* b = body.get()) b->set_disabled(false);
    // The shake stopped with the sprite 1 px to one side.
    if (AnimatedSprite2D* s = sprite.get()) s->position.x = 0.0f;
    show_stage(0);
}

std::unique_ptr<CrumblingPlatform> build_crumbling_platform_scene() {
    auto made = std::make_unique<CrumblingPlatform>();
    CrumblingPlatform* p = made.get();
    p->sprite = add_sprite(p, "Sprite");
    auto* block = p->add<StaticBody2D>("StaticBody2D");
    block->collision_layer = SOLID;
    block->collision_mask = 0;
    add_rect(block, "CollisionShape2D", CRUMBLING_BLOCK);
    p->body = block;
    auto* area = p->add<Area2D>("Area2D");
    area->collision_layer = 0;
    area->collision_mask = CHARA_DETECTION | SOLID;  // characters and boxes
    add_rect(area, "CollisionShape2D", CRUMBLING_AREA);
    p->area = area;
    p->particles = add_burst(p, "Particles", Color::hex("#a8a6c2"), 10, {0.0f, 1.0f});
    p->particles_forest = add_burst(p, "ParticlesForest", Color::hex("#a9cf62"), 10, {0.0f, -1.0f});
    p->audio = add_sound(p, "Audio");
    p->gas_sound = add_sound(p, "GasSound");
    // Pairs each timer's length with the member that will hold it, so that one loop can create and
    // store all three.
    struct TimerRow {
        const char* name;
        double seconds;
        Handle<Timer> CrumblingPlatform::*field;
    };
    const TimerRow timers[] = {
        {"Timer", CrumblingPlatform::DESTRUCTION_TIME, &CrumblingPlatform::timer},
        {"Timer2", CrumblingPlatform::FIRST_CRACK_TIME, &CrumblingPlatform::timer2},
        {"Timer3", CrumblingPlatform::SECOND_CRACK_TIME, &CrumblingPlatform::timer3},
    };
    for (const TimerRow& row : timers) p->*row.field = add_step_timer(p, row.name, row.seconds);
    return made;
}

}  // namespace sb::game
