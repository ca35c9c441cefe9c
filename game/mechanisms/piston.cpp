/*
 * Switches a piston between a raised and a sunk state by swapping its sprites and collision
 * shapes, and throws up a character who stands on it as it rises. The upper area notices
 * characters on the raised head and the lower area remembers who stands on the sunk one. A landing
 * only queues a toggle on this piston and its pair; each then carries out its own in
 * physics_process(), once its cooldown has stopped. `down` is the state they all go by, and
 * toggle() is where it changes during play.
 */
#include "game/mechanisms/piston.hpp"

#include "engine/audio/audio_stream_player.hpp"
#include "engine/render/animated_sprite2d.hpp"
#include "game/mechanisms/platform_parts.hpp"

namespace sb::game {

using namespace platform_parts;

namespace {

// The sheet's head top: 7 px above the origin when up, 3 px below when down; the base fills the
// lower tile.
constexpr Vec2 PISTON_UP_SIZE{16.0f, 5.0f};  // the raised head
// Covers y -7 to -2.
constexpr Vec2 PISTON_UP_CENTER{0.0f, -4.5f};
constexpr Vec2 PISTON_STATIC_SIZE{16.0f, 18.0f};  // below the raised head
// Covers y -2 to 16, so it meets the raised head's lower side without a gap or an overlap.
constexpr Vec2 PISTON_STATIC_CENTER{0.0f, 7.0f};
constexpr Vec2 PISTON_DOWN_SIZE{16.0f, 13.0f};  // the sunk head and the base
// Covers y 3 to 16: the same bottom as the raised shapes, with the top 10 px lower.
constexpr Vec2 PISTON_DOWN_CENTER{0.0f, 9.5f};
// Where the feet of a character standing on the sunk head are, not those on the raised one.
constexpr Vec2 PISTON_LOWER_SIZE{14.0f, 9.0f};
// Covers y -6 to 3. Feet on the sunk head are at 3, while feet on the raised head are at -7, just
// above the area.
constexpr Vec2 PISTON_LOWER_CENTER{0.0f, -1.5f};
// Where the body of a character standing on the raised head is, not that of one on the sunk head.
constexpr Vec2 PISTON_UPPER_SIZE{14.0f, 6.0f};
// Covers y -20 to -14.
constexpr Vec2 PISTON_UPPER_CENTER{0.0f, -17.0f};

void set_shape(CollisionShape2D* shape, bool on) {
    if (shape) shape->set_disabled(!on);
}

void set_shown(Node2D* node, bool on) {
    if (node) node->visible = on;
}

}  // namespace

PlayerChara* Piston::player_in() const {
    return player_in_.get();
}
PlayerChara* Piston::tracking_body() const {
    return tracking_body_.get();
}

void Piston::ready() {
    auto frames = sheet(*this, "piston", {"up", "down"});
    show(dynamic_cast<AnimatedSprite2D*>(up_node.get()), frames, "up");
    show(dynamic_cast<AnimatedSprite2D*>(down_node.get()), frames, "down");
    give_sound(audio_up.get(), "piston_up");
    give_sound(audio_down.get(), "piston_down");
    if (Area2D* a = lower_area.get()) {
        a->body_entered.connect(this, [this](Node* b) { on_lower_entered(b); });
        a->body_exited.connect(this, [this](Node* b) { on_lower_exited(b); });
    }
    if (Area2D* a = upper_area.get()) {
        a->body_entered.connect(this, [this](Node* b) { on_upper_entered(b); });
        a->body_exited.connect(this, [this](Node* b) { on_upper_exited(b); });
    }
    // Into the state `down` names, silently, with the toggle cooldown running.
    down = !down;
    // If `down` was true, the flip has made it false, so toggle() takes its sinking branch and
    // leaves it true again, with shapes, sprites and monitoring all set to match.
    toggle();
}

// Flips the state at once, without looking at the cooldown; physics_process() does that for queued
// toggles. Restarting the timer here makes the next queued toggle wait.
void Piston::toggle() {
    tracking_body_.reset();
    if (Timer* t = toggle_cooldown_timer.get()) t->start();
    if (down) {
        down = false;
        if (PlayerChara* c = player_in_.get()) {
            Vec2 at = c->global_position();
            // The character is lifted before the raised head's shape is turned on, so the head
            // does not appear inside it. Only the height changes; x is kept.
            at.y = global_position().y + THROW_Y;
            c->set_global_position(at);
            c->queue_big_jump = true;
            // Without this pause, on_upper_entered() could take the character just thrown for one
            // that is landing and sink the head again.
            if (Timer* t = detect_player_cooldown_timer.get()) t->start();
        }
        set_shown(up_node.get(), true);
        set_shape(up_collision.get(), true);
        // The column under the head joins a step later, once the thrown character is clear.
        toggle_collider_queued_ = true;
        set_shown(down_node.get(), false);
        set_shape(down_collision.get(), false);
        if (playing_toggle_)
            if (AudioStreamPlayer2D* s = audio_up.get()) s->play();
    } else {
        down = true;
        set_shown(up_node.get(), false);
        set_shape(static_collision.get(), false);
        set_shape(up_collision.get(), false);
        set_shown(down_node.get(), true);
        set_shape(down_collision.get(), true);
        if (playing_toggle_)
            if (AudioStreamPlayer2D* s = audio_down.get()) s->play();
    }
    // Landings count only on the raised head; turning it on finds whoever already stands there.
    if (Area2D* a = upper_area.get()) a->set_monitoring(!down);
}

void Piston::physics_process(double) {
    const Timer* cooldown = toggle_cooldown_timer.get();
    // A request that comes too early is not lost: `toggle_queued` stays set until the cooldown has
    // stopped and no collider change is pending.
    if (toggle_queued && (!cooldown || cooldown->is_stopped()) && !toggle_collider_queued_) {
        playing_toggle_ = true;
        toggle();
        playing_toggle_ = false;
        toggle_queued = false;
    }
    if (toggle_collider_queued_) {
        toggle_collider_queued_ = false;
        // The state is checked again so that the column is not turned on under a sunk head.
        if (!down) set_shape(static_collision.get(), true);
    }
    // A character who entered the upper area without sinking the head, for instance while rising,
    // is tested again in each step until it does or leaves.
    if (PlayerChara* c = tracking_body_.get(); c && sinks_it(*c)) queue_pair_toggle(*c);
}

// y grows downward, so a negative velocity means rising, which does not count. In the air, any
// other velocity counts as landing. On the ground the height decides: 14 px above the origin,
// standing on the raised head, gives -14, which is less than -11, so the head stays up; at -4 it
// would count.
bool Piston::sinks_it(const PlayerChara& c) const {
    if (c.velocity.y < 0.0f) return false;
    return !c.is_grounded() || c.global_position().y - global_position().y >= LOW_STANDING_Y;
}

// Tracking ends here so that physics_process() does not queue the same landing again. Both pistons
// are only marked, and a piston without a pair toggles alone.
void Piston::queue_pair_toggle(PlayerChara& c) {
    tracking_body_.reset();
    toggle_queued = true;
    if (Piston* p = pair.get()) p->toggle_queued = true;
    // It drops with the head.
    Handle<PlayerChara> chara(&c);
    // The call runs later, when the character may be gone, hence the handle and the test.
    call_deferred([chara] {
        if (chara) chara->fall();
    });
}

void Piston::on_lower_entered(Node* body) {
    if (PlayerChara* c = chara_of_body(body)) player_in_ = c;
}

void Piston::on_lower_exited(Node* body) {
    // Only the remembered character clears the field; another one leaving must not make the piston
    // forget who it has to throw.
    if (PlayerChara* c = chara_of_body(body); c && c == player_in_.get()) player_in_.reset();
}

void Piston::on_upper_entered(Node* body) {
    PlayerChara* c = chara_of_body(body);
    if (!c) return;
    const Timer* cooldown = detect_player_cooldown_timer.get();
    // During the pause after a throw the character is not tracked either, so it has to enter again
    // to count.
    if (cooldown && !cooldown->is_stopped()) return;
    // The reach is signed: an offset of 14 px to the right fails, while no offset to the left
    // does. Whoever fails either test is tracked, and physics_process() then goes by sinks_it()
    // alone.
    if (sinks_it(*c) && c->global_position().x - global_position().x <= UPPER_REACH_X)
        queue_pair_toggle(*c);
    else
        tracking_body_ = c;
}

void Piston::on_upper_exited(Node* body) {
    if (chara_of_body(body) == tracking_body_.get()) tracking_body_.reset();
}

std::unique_ptr<Piston> build_piston_scene() {
    auto made = std::make_unique<Piston>();
    Piston* p = made.get();
    p->down_node = add_sprite(p, "Down");
    p->up_node = add_sprite(p, "Up");
    auto* body = p->add<StaticBody2D>("StaticBody2D");
    body->collision_layer = SOLID;
    body->collision_mask = 0;
    p->up_collision = add_rect(body, "UpCollision", PISTON_UP_SIZE, PISTON_UP_CENTER);
    p->static_collision =
        add_rect(body, "StaticCollision", PISTON_STATIC_SIZE, PISTON_STATIC_CENTER);
    p->down_collision = add_rect(body, "DownCollision", PISTON_DOWN_SIZE, PISTON_DOWN_CENTER);
    struct AreaRow {
        const char* name;
        Vec2 size;
        Vec2 center;
        // A pointer to member tells the loop below which handle receives the area, so size, place
        // and destination stay together in one row.
        Handle<Area2D> Piston::*field;
    };
    const AreaRow areas[] = {
        {"LowerArea", PISTON_LOWER_SIZE, PISTON_LOWER_CENTER, &Piston::lower_area},
        {"UpperArea", PISTON_UPPER_SIZE, PISTON_UPPER_CENTER, &Piston::upper_area},
    };
    for (const AreaRow& row : areas) {
        auto* a = p->add<Area2D>(row.name);
        // On no layer itself, the area only looks for the characters' detection bodies.
        a->collision_layer = 0;
        a->collision_mask = CHARA_DETECTION;
        add_rect(a, "CollisionShape2D", row.size, row.center);
        p->*row.field = a;
    }
    p->audio_down = add_sound(p, "AudioDown");
    p->audio_up = add_sound(p, "AudioUp");
    struct TimerRow {
        const char* name;
        double seconds;
        Handle<Timer> Piston::*field;
    };
    const TimerRow timers[] = {
        {"DetectPlayerCooldownTimer", Piston::DETECT_PLAYER_COOLDOWN,
         &Piston::detect_player_cooldown_timer},
        {"ToggleCooldownTimer", Piston::TOGGLE_COOLDOWN, &Piston::toggle_cooldown_timer},
    };
    // The timers are handed over unstarted as far as this function goes; toggle() starts them when
    // a pause is needed.
    for (const TimerRow& row : timers) p->*row.field = add_step_timer(p, row.name, row.seconds);
    return made;
}

}  // namespace sb::game
