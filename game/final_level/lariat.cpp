/*
 * Runs the final level's two bosses, one in each half, with their fireballs, the areas that stop
 * these and the paired swapper columns. A boss chains sweeps: the end of each tween starts the
 * sweep the other way, and each sweep decides on throwing, animation and sound. The two find each
 * other through ScrollingLevel and keep in step through force_sync. A boss stops attacking once
 * its own RoyalEnd is active; when both have stopped, both flee, and fly_away leads into the
 * camera's ending.
 */
#include "game/final_level/lariat.hpp"

#include <cmath>
#include <random>

#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "game/final_level/royal_end.hpp"
#include "game/final_level/scrolling_level.hpp"
#include "game/mechanisms/mechanism_sprites_3.hpp"
#include "game/player/player_chara.hpp"
#include "game/player/player_scene.hpp"

namespace sb::game {

namespace {

// The layer through which fireballs meet the areas that stop them.
constexpr uint32_t LARIAT_FIREBALL_LAYER = 1u << 6;
constexpr int LARIAT_Z = 20;
constexpr int LARIAT_FIREBALL_Z = 22;
constexpr double LARIAT_WINGS_DELAY = 0.4;  // s
constexpr double LARIAT_END_AT = 0.6;       // of a sweep, when its end animation plays
constexpr double LARIAT_SYNC_SLACK = 0.1;   // s
constexpr double LARIAT_BOB_STEP = 0.5;     // s
constexpr double LARIAT_FLEE_MOVE = 1.0;    // s
constexpr double LARIAT_FLEE_WAIT = 1.0;    // s
constexpr double LARIAT_FLY_AWAY = 3.0;     // s
constexpr double LARIAT_FLEE_END_AT = 0.6;  // s

// Pitches only colour the sounds; their own source keeps the game's seeded draws untouched.
float lariat_pitch() {
    static std::minstd_rand random{0x1a41};
    std::uniform_real_distribution<float> d(LariatFireball::PITCH_MIN, LariatFireball::PITCH_MAX);
    return d(random);
}

}  // namespace

// --- fireball ----------------------------------------------------------------------------------

LariatFireball::LariatFireball() : Node2D("lariat_fireball") {
    z_index = LARIAT_FIREBALL_Z;
}

std::unique_ptr<LariatFireball> build_lariat_fireball() {
    auto f = std::make_unique<LariatFireball>();
    f->sprite = f->add<sb::AnimatedSprite2D>("sprite");
    auto* body = f->add<sb::AnimatableBody2D>("body");
    // The body is on the hazard layer and on the layer that FireballBlockArea scans. With a mask
    // of 0 it scans for nothing itself.
    body->collision_layer = player_layers::HAZARDS | LARIAT_FIREBALL_LAYER;
    body->collision_mask = 0;
    auto* shape = body->add<sb::CollisionShape2D>("collision");
    shape->set_rect(LariatFireball::HAZARD_SIZE);
    f->body = body;
    f->collision = shape;
    f->audio_shoot = f->add<sb::AudioStreamPlayer2D>("audio_shoot");
    f->audio_hit = f->add<sb::AudioStreamPlayer2D>("audio_hit");
    return f;
}

void LariatFireball::ready() {
    if (sb::AnimatedSprite2D* s = sprite.get()) {
        if (!s->sprite_frames)
            s->sprite_frames =
                mechanism_frames(*this, "assets/sprites/lariat_fireball.json", {"default", "hit"});
        s->play("default");
    }
    give_mechanism_sound(audio_shoot.get(), "assets/sounds/lariat_fireball_shoot.wav");
    give_mechanism_sound(audio_hit.get(), "assets/sounds/lariat_fireball_hit.wav");
}

// Flies from the origin towards the target and on to RANGE. The target sets only the direction:
// the pace is RANGE over FLIGHT_TIME, however near it stands.
void LariatFireball::set_projectile(sb::Vec2 origin, sb::Vec2 target, float /*speed*/) {
    set_global_position(origin);
    if (sb::AnimatableBody2D* b = body.get()) b->sync_transform();
    sb::Vec2 dir = target - origin;
    // A target on top of the origin gives no direction to normalise, so the fireball then goes
    // straight down.
    dir = dir.length() > 1e-4f ? dir.normalized() : sb::Vec2{0.0f, 1.0f};
    end_ = origin + dir * RANGE;
    if (flight_) flight_->kill();
    // Always on the fixed step: the flight takes its 3 s at any frame rate, and a replay holds.
    flight_ = create_tween();
    use_fixed_step_clock(*flight_);
    const sb::Vec2 end = end_;
    flight_->tween_method<float>(
        [this, origin, end](float t) { set_global_position(origin + (end - origin) * t); }, 0.0f,
        1.0f, FLIGHT_TIME);
    flight_->tween_callback([this] { queue_free(); });
    if (sb::AudioStreamPlayer2D* a = audio_shoot.get()) {
        a->set_pitch_scale(lariat_pitch());
        a->play();
    }
}

// Stops the fireball with a burst and a sound. Only the first call counts, so the sound and the
// freeing are not set up twice.
void LariatFireball::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    // Killing the flight also drops the queue_free at its end, so from here on the end of the
    // sound or the short tween below has to free the node.
    if (flight_) flight_->kill();
    // FireballBlockArea calls destroy from body_entered, while collisions are being reported, so
    // the shape is disabled later. The handle covers a shape that is gone by then.
    sb::Handle<sb::CollisionShape2D> shape = collision;
    call_deferred([shape] {
        if (shape) shape->set_disabled(true);
    });
    if (sb::AnimatedSprite2D* s = sprite.get()) {
        // The burst is shown, then the flame is gone.
        s->play("hit");
        s->animation_finished.connect(
            this, [s] { s->visible = false; }, sb::CONNECT_ONE_SHOT);
    }
    sb::AudioStreamPlayer2D* hit = audio_hit.get();
    if (hit) {
        hit->set_pitch_scale(lariat_pitch());
        hit->play();
        // Waiting for `finished` works only if playback has really begun; otherwise the signal
        // would not come and the node would stay.
        if (hit->is_playing()) {
            hit->finished.connect(
                this, [this] { queue_free(); }, sb::CONNECT_ONE_SHOT);
            return;
        }
    }
    // Silent (no sound device): gone once its burst has shown.
    auto t = create_tween();
    use_fixed_step_clock(*t);
    t->tween_interval(0.25);
    t->tween_callback([this] { queue_free(); });
}

// --- areas that stop fireballs ----------------------------------------------------------------

FireballBlockArea::FireballBlockArea(bool burn_, sb::Vec2 size)
    : Area2D(burn_ ? "tower_fireball_colliders" : "fireball_block_area"), burn(burn_) {
    // On no layer, the area cannot be detected by others; it only watches for fireballs.
    collision_layer = 0;
    collision_mask = LARIAT_FIREBALL_LAYER;
    auto* shape = add<sb::CollisionShape2D>("shape");
    shape->set_rect(size);
}

void FireballBlockArea::ready() {
    body_entered.connect(this, [this](sb::Node* b) {
        // The body that enters is a child of the fireball, so the node to act on is its parent. A
        // fireball that is already bursting is left to finish.
        auto* fireball = b ? dynamic_cast<LariatFireball*>(b->parent()) : nullptr;
        if (!fireball || fireball->is_destroyed()) return;
        if (burn)
            fireball->destroy();
        else
            fireball->queue_free();
    });
}

// --- boss --------------------------------------------------------------------------------------

Lariat::Lariat() : Node2D("lariat") {
    z_index = LARIAT_Z;
}

ScrollingLevel* Lariat::level() const {
    for (sb::Node* n = parent(); n; n = n->parent())
        if (auto* l = dynamic_cast<ScrollingLevel*>(n)) return l;
    return nullptr;
}

// The half is worked out from the position on each call and selects the camera, player, royal end
// and partner. It has to be 0 or 1, because it indexes `cameras` and 1 - half() names the other
// boss.
int Lariat::half() const {
    return ScrollingLevel::half_of(global_position());
}

ScrollingCamera* Lariat::camera() const {
    ScrollingLevel* l = level();
    return l ? l->cameras[static_cast<size_t>(half())] : nullptr;
}

RoyalEnd* Lariat::own_royal_end() const {
    ScrollingLevel* l = level();
    return l ? l->royal_end(half()) : nullptr;
}

Lariat* Lariat::other() const {
    ScrollingLevel* l = level();
    return l ? l->lariat(1 - half()) : nullptr;
}

PlayerChara* Lariat::get_player() const {
    ScrollingLevel* l = level();
    return l ? l->chara_in_half(half()) : nullptr;
}

void Lariat::ready() {
    if (sb::AnimatedSprite2D* a = animation.get(); a && !a->sprite_frames)
        a->sprite_frames = mechanism_frames(*this, "assets/sprites/lariat.json",
                                            {"start_r", "start_r_shoot", "end_r", "end_r_shoot",
                                             "start_l", "start_l_shoot", "end_l", "end_l_shoot"});
    give_mechanism_sound(audio_fly.get(), "assets/sounds/lariat_fly.wav");
    // The boss is placed at the middle of its path. After this shift start_ is the left end and
    // start_.x + OFFSET_X the right end, and flee goes back to the middle.
    position.x -= OFFSET_X * 0.5f;
    start_ = position;
    end_timer_ = add<sb::Timer>("end_timer");
    end_timer_->one_shot = true;
    // end_animation_ is read when the timer fires, so the sweep or flight that set it last decides
    // the picture.
    end_timer_->timeout.connect(this, [this] {
        if (sb::AnimatedSprite2D* a = animation.get(); a && !end_animation_.empty())
            a->play(end_animation_);
    });
    fly_r();
}

void Lariat::physics_process(double delta) {
    sweep_age_ += delta;
    bob_age_ += delta;
    // Never lower than its margin over the view: the climbing view carries it up.
    if (ScrollingCamera* cam = camera()) {
        const float limit = cam->world_center().y - ABOVE_CAMERA;
        const sb::Vec2 g = global_position();
        // This only lifts: a boss already above the limit stays there, so the climb in fly_away is
        // not pulled back. The sweep tween writes x alone and does not undo it.
        if (g.y > limit) set_global_position({g.x, limit});
    }
}

// Moves the sprite within the node, which leaves the node's own position to the sweep and the
// camera limit. One bob is 0.5 s out and 0.5 s back, so bob(2) lasts 2 s.
void Lariat::bob(int times) {
    sb::AnimatedSprite2D* a = animation.get();
    if (!a) return;
    if (bob_tween_) bob_tween_->kill();
    bob_tween_ = create_tween();
    use_fixed_step_clock(*bob_tween_);
    sb::Handle<sb::AnimatedSprite2D> sprite(a);
    auto set_y = [sprite](float y) {
        if (sprite) sprite->position.y = std::round(y);
    };
    for (int i = 0; i < times; ++i) {
        bob_tween_->tween_method<float>(set_y, 0.0f, BOB, LARIAT_BOB_STEP)
            .set_trans(sb::Trans::Sine)
            .set_ease(sb::Ease::InOut);
        bob_tween_->tween_method<float>(set_y, BOB, 0.0f, LARIAT_BOB_STEP)
            .set_trans(sb::Trans::Sine)
            .set_ease(sb::Ease::InOut);
    }
    bob_age_ = 0.0;
}

// One pass across the path. Its end callback starts the opposite pass, so the chain runs on by
// itself until flee kills the tween.
void Lariat::sweep(bool to_right) {
    if (flee_activated_) return;
    Lariat* o = other();
    const bool both_stopped = stop_attacking_ && o && o->is_stop_attacking();
    // A pass to the right would start at the left end, so `from_right` is the negation of
    // `to_right`.
    if (both_stopped) return flee(!to_right);
    const float from = to_right ? start_.x : start_.x + OFFSET_X;
    const float to = to_right ? start_.x + OFFSET_X : start_.x;
    if (sweep_tween_) sweep_tween_->kill();
    sweep_tween_ = create_tween();
    use_fixed_step_clock(*sweep_tween_);
    sweep_tween_
        ->tween_method<float>([this](float x) { position.x = std::round(x); }, from, to, DURATION)
        .set_trans(sb::Trans::Sine)
        .set_ease(sb::Ease::InOut);
    sweep_tween_->tween_callback([this, to_right] {
        if (to_right)
            fly_l();
        else
            fly_r();
    });
    // Zeroed before force_sync is called on the partner below. If the partner syncs back during
    // that call, this age is within LARIAT_SYNC_SLACK and the new sweep is left alone, which keeps
    // the two from restarting each other endlessly.
    sweep_age_ = 0.0;
    bob(2);

    const char* side = to_right ? "_r" : "_l";
    const bool throwing = shooting_ && !stop_attacking_;
    RoyalEnd* end = own_royal_end();
    // The flag is set before the start animation is chosen, so both animations of this sweep are
    // the plain ones. It is not cleared again, so later sweeps stay plain too.
    if (throwing && end && end->is_active()) {
        // Its heir is safe: this sweep is its last attack.
        stop_attacking_ = true;
        end_animation_ = std::string("end") + side;
    } else {
        end_animation_ = std::string(throwing ? "end" : "end") + side + (throwing ? "_shoot" : "");
    }
    if (end_timer_) end_timer_->start(DURATION * LARIAT_END_AT);
    // The left boss throws on its sweeps to the right, the other on its sweeps to the left.
    if ((half() == 0) == to_right) attack();
    if (sb::AnimatedSprite2D* a = animation.get())
        a->play(std::string("start") + side + (shooting_ && !stop_attacking_ ? "_shoot" : ""));
    ScrollingCamera* cam = camera();
    // Tested after attack() and the choice of animation, so throwing and the "_shoot" pictures
    // begin on a later sweep. Once on, `shooting_` stays on.
    if (!shooting_ && cam && cam->position.y < CLIMB_SEEN_Y) shooting_ = true;
    // The first test at the top cannot see a flag set during this call. If this boss is the second
    // to stop, flee replaces the sweep just started.
    if (stop_attacking_ && o && o->is_stop_attacking()) return flee(!to_right);
    if (to_right && o) o->force_sync();
    // The opposite of the attack test. When both sweep to the right, half 0 attacks and the wings
    // of half 1 are heard; on the way back they change roles.
    if ((half() == 0) != to_right) play_fly();
}

void Lariat::fly_r() {
    sweep(true);
}

void Lariat::fly_l() {
    sweep(false);
}

// Brings a boss that lags behind to the end of its sweep. An age of 0.05 s counts as in step and
// is left alone, one of 0.3 s does not.
void Lariat::force_sync() {
    if (sweep_tween_ && sweep_tween_->is_valid() && sweep_age_ > LARIAT_SYNC_SLACK) {
        // The local copy holds on to the tween while it completes, since a sweep started from its
        // end callback replaces the member.
        auto t = sweep_tween_;
        t->complete();
    } else if (bob_tween_ && bob_tween_->is_valid() && bob_age_ > LARIAT_SYNC_SLACK) {
        auto t = bob_tween_;
        t->complete();
    }
}

// Throws nothing while the boss's own royal end is active, while its half has no player, or before
// `shooting_` is set.
void Lariat::attack() {
    RoyalEnd* end = own_royal_end();
    if ((end && end->is_active()) || !get_player()) return;
    if (shooting_) shoot();
}

void Lariat::shoot() {
    PlayerChara* target = get_player();
    sb::Node* holder = parent();
    if (!target || !holder) return;
    auto fireball = build_lariat_fireball();
    // The fireball becomes a sibling of the boss, so it does not move along with the sweeps. It
    // joins the tree before set_projectile, which sets a global position and starts a tween.
    LariatFireball* f = holder->add_child_typed(std::move(fireball));
    // From the boss's inner side, towards the middle of the picture.
    const sb::Vec2 origin =
        global_position() + sb::Vec2{half() == 0 ? -THROW_SIDE : THROW_SIDE, 0.0f};
    // Aims AIM_ABOVE higher than the player's position as it is now; the fireball does not follow
    // later moves.
    f->set_projectile(origin, target->global_position() - sb::Vec2{0.0f, AIM_ABOVE},
                      PROJECTILE_SPEED);
    ++throws_;
}

// Plays the wings after a short delay. The tween moves nothing, and the handle makes it do nothing
// if the player node is gone.
void Lariat::play_fly() {
    sb::Handle<sb::AudioStreamPlayer2D> wings = audio_fly;
    auto t = create_tween();
    t->tween_interval(LARIAT_WINGS_DELAY);
    t->tween_callback([wings] {
        if (!wings) return;
        wings->set_pitch_scale(lariat_pitch());
        wings->play();
    });
}

void Lariat::flee(bool from_right) {
    if (flee_activated_) return;
    // Set before the partner is called: its flee calls back into this one, which then returns at
    // the guard.
    flee_activated_ = true;
    if (Lariat* o = other()) o->flee(from_right);
    if (PlayerChara* target = get_player()) target->set_immortal(true);
    // The old sweep has to go, as its end callback would start another pass and its steps would
    // fight over x.
    if (sweep_tween_) sweep_tween_->kill();
    sweep_tween_ = create_tween();
    use_fixed_step_clock(*sweep_tween_);
    sweep_tween_
        ->tween_method<float>([this](float x) { position.x = std::round(x); }, position.x,
                              start_.x + OFFSET_X * 0.5f, LARIAT_FLEE_MOVE)
        .set_trans(sb::Trans::Sine)
        .set_ease(sb::Ease::InOut);
    sweep_tween_->tween_callback([this] { fly_away(); });
    bob(1);
    const char* side = from_right ? "_l" : "_r";
    end_animation_ = std::string("end") + side;
    if (end_timer_) end_timer_->start(LARIAT_FLEE_END_AT);
    if (sb::AnimatedSprite2D* a = animation.get()) a->play(std::string("start") + side);
    // With one `from_right` for both bosses, this holds for just one of them, so the wings are not
    // doubled.
    if (from_right == (half() != 0)) play_fly();
}

// Runs when the boss is back at the middle of its path. It waits 1 s and climbs for 3 s, so the
// ending starts about 5 s after flee.
void Lariat::fly_away() {
    if (sb::AudioStreamPlayer2D* wings = audio_fly.get()) wings->set_max_distance(WINGS_RANGE);
    play_fly();
    if (ScrollingCamera* cam = camera()) cam->activate_credits_music();
    auto t = create_tween();
    use_fixed_step_clock(*t);
    t->tween_interval(LARIAT_FLEE_WAIT);
    // The height is a global one, so the offset of the boss's own half is added.
    const float to = FLY_AWAY_Y + ScrollingLevel::half_offset_y(half());
    t->tween_property<float>([this] { return global_position().y; },
                             [this](float y) {
                                 set_global_position({global_position().x, y});
                             },
                             to, LARIAT_FLY_AWAY)
        .set_trans(sb::Trans::Sine)
        .set_ease(sb::Ease::In);
    t->tween_callback([this] {
        // Called before queue_free, while the boss can still find its camera through its parents.
        if (ScrollingCamera* cam = camera()) cam->activate_ending();
        queue_free();
    });
}

// --- star blockers ----------------------------------------------------------------------------

StarsBlocker::StarsBlocker(sb::Vec2 size_, sb::Color color_)
    : ColorRect("stars_blocker", size_, color_) {
    // The blocker starts transparent whatever alpha it was given; fade_in brings it to opaque in 1
    // s.
    color.a = 0.0f;
}

void StarsBlocker::fade_in() {
    auto t = create_tween();
    t->tween_field(&color.a, 1.0f, 1.0);
}

// --- swapper pair -------------------------------------------------------------------------------

LariatSwapperContainer::LariatSwapperContainer(int segments)
    : Node2D("lariat_swapper_container"), segments_(segments) {}

void LariatSwapperContainer::ready() {
    // A plain swapper column lends its segments and art; its segments report here instead.
    auto column = build_swapper_container_scene(segments_);
    // The map gives the column's middle; the segments stack down from its top.
    column->position.y = -Swapper::SEGMENT_HEIGHT * 0.5f * static_cast<float>(segments_);
    SwapperContainer* c = add_child_typed(std::move(column));
    for (const sb::Handle<Swapper>& s : c->segments())
        if (Swapper* seg = s.get()) seg->container = sb::Handle<sb::Node>(this);
}

void LariatSwapperContainer::activate() {
    if (!active) return;
    // Both columns are switched off before the swap, so a second segment hit, in either column,
    // returns at the guard and the characters change places once.
    active = false;
    if (LariatSwapperContainer* o = other_swapper.get()) {
        o->active = false;
        o->queue_free();
    }
    for (sb::Node* n = parent(); n; n = n->parent())
        if (auto* level = dynamic_cast<ScrollingLevel*>(n)) {
            // The nearest ScrollingLevel above does the swap. Without one, the pair is still
            // removed.
            level->swap_characters();
            break;
        }
    queue_free();
}

}  // namespace sb::game
