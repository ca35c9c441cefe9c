/*
 * Builds a projectile, flies it with a tween and removes it on arrival. `build_projectile_scene()`
 * creates the parts and stores handles to them, and `ready()` fills in art and sound.
 * `set_projectile()` starts a flight whose end calls `impact()`, which switches the hazard off and
 * frees the node, either at once or after the sound. Until `set_projectile()` is called the
 * projectile rests where it was put, with its hazard shape on.
 */
#include "game/mechanisms/projectile.hpp"

#include <cmath>
#include <random>

#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/tween.hpp"
#include "game/mechanisms/mechanism_sprites_3.hpp"
#include "game/mechanisms/target.hpp"
#include "game/player/player_scene.hpp"

namespace sb::game {

namespace {

// The impact pitch only colours the sound: it has its own source, so that it never disturbs the
// game's seeded draws.
std::minstd_rand& projectile_pitch_random() {
    // One sequence shared by all projectiles, starting from the same seed in each run.
    static std::minstd_rand random{0x9e11};
    return random;
}

}  // namespace

Projectile::Projectile() : Node2D("projectile") {}

std::unique_ptr<Projectile> build_projectile_scene() {
    auto p = std::make_unique<Projectile>();
    auto* anim = p->add<AnimatedSprite2D>("animation");
    p->animation = anim;
    p->sprite = anim;
    auto* body = p->add<AnimatableBody2D>("collision");
    body->collision_layer = player_layers::HAZARDS;
    body->collision_mask = 0;
    auto* shape = body->add<CollisionShape2D>("shape");
    shape->set_rect(Projectile::HAZARD_SIZE);
    p->collision = body;
    p->collision_shape = shape;
    p->audio = p->add<AudioStreamPlayer2D>("audio");
    return p;
}

void Projectile::ready() {
    if (AnimatedSprite2D* a = animation.get()) {
        if (!a->sprite_frames)
            a->sprite_frames =
                mechanism_frames(*this, "assets/sprites/projectile.json", {"default", "impact"});
        // Turned any way but the plain one, the bolt is drawn mirrored so its glow stays on top.
        if (std::fabs(turn_in_level(*this)) > 1e-4f) a->flip_v = true;
    }
    give_mechanism_sound(audio.get(), "assets/sounds/projectile_impact.wav");
}

void Projectile::set_projectile(Vec2 origin_position, Vec2 target_position, float speed_px) {
    set_global_position(origin_position);
    if (AnimatableBody2D* b = collision.get()) b->sync_transform();
    if (AnimatedSprite2D* a = animation.get()) a->play("default");
    // A second call replaces the flight; with the old tween left running, two would write the
    // position.
    if (flight_) flight_->kill();
    flight_.reset();
    // The negated comparison refuses NaN as well. The projectile has already been moved to its
    // origin by now, but gets no flight.
    if (!(speed_px > 0.0f) || !std::isfinite(speed_px)) return;
    // Time follows from distance, so speed is the same on lanes of any length: 100 px at 200 px/s
    // takes 0.5 s.
    const double seconds = origin_position.distance_to(target_position) / speed_px;
    flight_ = create_tween();
    use_fixed_step_clock(*flight_);
    flight_->tween_property<Vec2>([this] { return global_position(); },
                                  [this](Vec2 v) { set_global_position(v); }, target_position,
                                  seconds);
    flight_->finished.connect(
        this, [this] { impact(); }, CONNECT_ONE_SHOT);
}

bool Projectile::is_flying() const {
    return flight_ && flight_->is_valid();
}

void Projectile::impact() {
    if (hit_) return;
    hit_ = true;
    // With the tween dropped, `is_flying()` is false from here on.
    flight_.reset();
    if (CollisionShape2D* s = collision_shape.get()) s->set_disabled(true);
    if (AnimatedSprite2D* a = sprite.get()) {
        const SpriteFrames* frames = a->sprite_frames.get();
        // `mute` drops the impact animation along with the sound, since the node is then freed
        // without waiting for either.
        if (frames && frames->has_animation("impact") && !mute) {
            a->play("impact");
            a->animation_finished.connect(
                this, [a] { a->visible = false; }, CONNECT_ONE_SHOT);
        } else {
            a->visible = false;
        }
    }
    AudioStreamPlayer2D* sound = audio.get();
    if (!mute && sound) {
        std::uniform_real_distribution<float> pitch(IMPACT_PITCH_MIN, IMPACT_PITCH_MAX);
        sound->set_pitch_scale(pitch(projectile_pitch_random()));
        sound->play();
        // Checked after `play()`, because a sound that did not start would never emit `finished`
        // and the node would stay in the level for good.
        if (sound->is_playing()) {
            sound->finished.connect(
                this, [this] { queue_free(); }, CONNECT_ONE_SHOT);
            return;
        }
    }
    // Muted, or nothing to play: gone at the end of the frame.
    queue_free();
}

}  // namespace sb::game
