/*
 * Fires projectiles from a muzzle at a target at a fixed interval, after lining the lane with
 * waiting ones. `ready()` checks the settings once, so the level has to set the fields and the
 * target before then; if a check fails, `usable_` stays false and neither `start()` nor `shoot()`
 * does anything. Otherwise it fills the lane and links to the characters, whose first input calls
 * `start()`. That launches the waiting projectiles and leads to the first `shoot()`, which re-arms
 * the one-shot timer for the next one.
 */
#include "game/mechanisms/shooter.hpp"

#include <cmath>

#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/log.hpp"
#include "game/mechanisms/mechanism_sprites_3.hpp"
#include "game/mechanisms/projectile.hpp"
#include "game/mechanisms/target.hpp"
#include "game/player/player_chara.hpp"
#include "game/state/global.hpp"

namespace sb::game {

Shooter::Shooter() : Node2D("shooter") {}

std::unique_ptr<Shooter> build_shooter_scene() {
    auto s = std::make_unique<Shooter>();
    s->sprite = s->add<AnimatedSprite2D>("sprite");
    auto* marker = s->add<Node2D>("marker");
    marker->position = Shooter::MARKER_OFFSET;
    s->marker = marker;
    s->audio = s->add<AudioStreamPlayer2D>("audio");
    auto* timer = s->add<Timer>("timer");
    timer->one_shot = true;
    timer->clock = Timer::Clock::Physics;
    s->timer = timer;
    return s;
}

std::string Shooter::problem(double interval_s, float speed_px, double offset_s) {
    // Written as a negated comparison so that NaN fails too; `isfinite()` then catches infinity.
    if (!(interval_s > 0.0) || !std::isfinite(interval_s))
        return "its interval must be more than 0 s";
    if (!(speed_px > 0.0f) || !std::isfinite(speed_px)) return "its speed must be more than 0 px/s";
    if (!(offset_s >= 0.0) || !std::isfinite(offset_s))
        return "its prepopulation_offset must not be negative";
    return {};
}

std::string Shooter::lane_problem() const {
    const Target* t = target.get();
    if (!t) return "it has no target";
    // `basis_xform()` turns the +x axis without adding the position, since this is a direction. A
    // dot product of 0 covers a target level with the muzzle or exactly on it, which is refused as
    // well.
    const Vec2 facing = global_transform().basis_xform({1.0f, 0.0f});
    if (facing.dot(t->global_position() - muzzle_position()) <= 0.0f)
        return "its target is behind its muzzle";
    return {};
}

Vec2 Shooter::muzzle_position() const {
    const Node2D* m = marker.get();
    return m ? m->global_position() : global_position();
}

std::vector<Vec2> Shooter::lane_points() const {
    std::vector<Vec2> points;
    const Target* t = target.get();
    // Unusable settings give an empty lane. The loop below relies on this: it ends only because
    // the spacing is above 0.
    if (!t || !problem(interval, speed, prepopulation_offset).empty()) return points;
    const Vec2 o = muzzle_position();
    const Vec2 to = t->global_position();
    const double length = o.distance_to(to);
    if (length <= LANE_END_TOLERANCE) return points;
    // Unit vector from the target back toward the muzzle; the length check above keeps this from
    // dividing by zero.
    const Vec2 u = (o - to) / static_cast<float>(length);
    const double spacing = static_cast<double>(speed) * interval;
    const double shift = static_cast<double>(speed) * prepopulation_offset;
    // Each point from its index, not by stepping: the count stays exact whatever the spacing.
    for (long k = 0;; ++k) {
        // With length 500, speed 200, interval 1 and offset 0, the points lie 300 and 100 px
        // before the target, and the next value, -100, ends the loop. An offset of 0.5 shifts them
        // to 400 and 200. The nearest is then 100 px out from the muzzle and flies another 100
        // before the delayed first shot, which keeps the gap at 200.
        const double ahead =
            length + shift - spacing * static_cast<double>(k + 1);  // from the target
        if (ahead <= LANE_END_TOLERANCE) break;
        points.push_back(to + u * static_cast<float>(ahead));
    }
    return points;
}

void Shooter::ready() {
    if (AnimatedSprite2D* s = sprite.get()) {
        if (!s->sprite_frames)
            s->sprite_frames = mechanism_frames(*this, "assets/sprites/shooter.json",
                                                {"idle", "shoot", "idle_forest", "shoot_forest"});
        s->play(forest ? "idle_forest" : "idle");
        if (turned_over(turn_in_level(*this))) s->flip_v = true;
    }
    give_mechanism_sound(audio.get(), "assets/sounds/shooter_shot.wav");
    std::string bad = problem(interval, speed, prepopulation_offset);
    // The lane is looked at only when the fields are fine, so a single reason is logged.
    if (bad.empty()) bad = lane_problem();
    if (!bad.empty()) {
        sb::log::error("shooter " + name() + " does not fire: " + bad);
        return;
    }
    usable_ = true;
    if (Timer* t = timer.get())
        t->timeout.connect(this, [this] {
            // The shot is deferred through a handle, because the shooter may be freed between the
            // timeout and the call.
            call_deferred([h = Handle<Shooter>(this)] {
                if (Shooter* s = h.get()) s->shoot();
            });
        });
    // The lane is filled before any input is linked, so `start()` finds all the waiting
    // projectiles in `instances`.
    prepopulate();
    connect_to_charas();
}

void Shooter::prepopulate() {
    for (Vec2 p : lane_points()) {
        auto owned = build_projectile_scene();
        Projectile* projectile = owned.get();
        add_child(std::move(owned));
        // Only placed, not launched: without `set_projectile()` it has no flight and waits for
        // `start()`.
        projectile->set_global_position(p);
        projectile->mute = mute_projectiles;
        instances.emplace_back(projectile);
    }
}

// The characters of this level exist once its spawn points are ready; until both are there the
// shooter looks again at every fixed step.
void Shooter::connect_to_charas() {
    if (!first_input_links_.empty() || started_) return;
    auto& charas = Global::get().player_charas;
    for (const auto& h : charas)
        if (!h || h->is_queued_for_deletion()) return;
    for (const auto& h : charas) {
        Connection id = h->first_input.connect(
            this, [this] { start(); }, CONNECT_ONE_SHOT);
        first_input_links_.emplace_back(h, id);
    }
    set_physics_process(false);
}

void Shooter::physics_process(double) {
    if (usable_ && !started_) connect_to_charas();
}

void Shooter::start() {
    if (started_ || !usable_) return;
    started_ = true;
    // Drops the link of the character that has not pressed yet, along with the one that fired.
    for (auto& [chara, id] : first_input_links_)
        if (PlayerChara* c = chara.get()) c->first_input.disconnect(id);
    first_input_links_.clear();
    set_physics_process(false);
    const Target* t = target.get();
    // The waiting projectiles leave from where they stand at the same speed, so their spacing
    // holds on the way.
    for (const Handle<Projectile>& h : instances)
        if (Projectile* p = h.get(); p && t) launch(*p, p->global_position());
    if (prepopulation_offset <= 0.0) {
        shoot();
    } else if (Timer* tm = timer.get()) {
        // Only this first wait lasts the offset; `shoot()` restarts the timer with `interval`.
        tm->start(prepopulation_offset);
    }
}

void Shooter::launch(Projectile& p, Vec2 from) {
    p.mute = mute_projectiles;
    // `target` is not tested here: both callers check it before they launch.
    p.set_projectile(from, target->get_pos(), speed);
}

void Shooter::shoot() {
    if (!usable_ || !target) return;
    // Re-arming comes after the check above, so a target that has gone ends the chain of shots.
    if (Timer* t = timer.get()) t->start(interval);
    auto owned = build_projectile_scene();
    Projectile* projectile = owned.get();
    add_child(std::move(owned));
    launch(*projectile, muzzle_position());
    ++shots_;
    if (AnimatedSprite2D* s = sprite.get()) s->play(forest ? "shoot_forest" : "shoot");
    // Returns before the count below, so muted shots do not advance the sound cycle.
    if (mute_audio) return;
    bool sounds = true;
    if (limit_audio) {
        sounds = limit_audio_count == 0;
        // From 0, the first shot sounds and leaves 1; the second is silent, reaches 2, passes
        // `MAX_LIMIT` and wraps to 0; the third sounds again.
        if (++limit_audio_count > MAX_LIMIT) limit_audio_count = 0;
    }
    if (!sounds) return;
    ++shot_sounds_;
    if (AudioStreamPlayer2D* a = audio.get()) a->play();
}

}  // namespace sb::game
