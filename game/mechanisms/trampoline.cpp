#include "game/mechanisms/trampoline.hpp"

#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "game/mechanisms/platform_parts.hpp"

namespace sb::game {

using namespace platform_parts;

namespace {

// The springing top: its surface is the body's origin, so at rest it is level with the floor.
constexpr Vec2 TRAMPOLINE_TOP_SIZE{16.0f, 6.0f};
constexpr Vec2 TRAMPOLINE_TOP_CENTER{0.0f, 3.0f};
// Around the top's surface at rest and sunk: a character standing on it stays inside all the way.
constexpr Vec2 TRAMPOLINE_AREA_SIZE{14.0f, 10.0f};
constexpr Vec2 TRAMPOLINE_AREA_CENTER{0.0f, -5.0f};

}  // namespace

PlayerChara* Trampoline::chara() const {
    return chara_.get();
}

void Trampoline::ready() {
    auto frames = sheet(*this, "trampoline", {"base", "top", "base_forest", "top_forest"});
    show(base_sprite.get(), frames, forest ? "base_forest" : "base");
    show(top_sprite.get(), frames, forest ? "top_forest" : "top");
    give_sound(audio_tick.get(), forest ? "trampoline_tick_forest" : "trampoline_tick");
    give_sound(audio_boing.get(), forest ? "trampoline_boing_forest" : "trampoline_boing");
    if (forest) {
        for (auto* s : {audio_tick.get(), audio_boing.get()})
            if (s) s->set_volume_db(0.0f);
        Handle<AnimatableBody2D> t = top;
        call_deferred([t] {
            if (t) t->position.x = 0.0f;
        });
    }
    if (Area2D* a = area.get()) {
        a->body_entered.connect(this, [this](Node* b) { on_body_entered(b); });
        a->body_exited.connect(this, [this](Node* b) { on_body_exited(b); });
    }
    if (Timer* t = tick_timer.get())
        t->timeout.connect(this, [this] {
            if (AudioStreamPlayer2D* s = audio_tick.get(); s && playing_ticks_) s->play();
        });
}

void Trampoline::move_top(Vec2 to, double seconds) {
    if (tween_) tween_->kill();
    AnimatableBody2D* t = top.get();
    if (!t) return;
    Handle<AnimatableBody2D> body(t);
    tween_ = create_tween();
    tween_->tween_property<Vec2>([body] { return body ? body->position : Vec2{}; },
                                 [body](Vec2 v) {
                                     if (body) body->position = v;
                                 },
                                 to, seconds);
}

void Trampoline::set_ticks(bool on) {
    playing_ticks_ = on;
    Timer* t = tick_timer.get();
    if (!t) return;
    if (on) {
        if (AudioStreamPlayer2D* s = audio_tick.get()) s->play();
        t->start();
    } else {
        t->stop();
    }
}

void Trampoline::on_body_entered(Node* entering) {
    PlayerChara* c = chara_of_body(entering);
    if (!c || !c->is_in_group("player_chara")) return;
    chara_ = c;
    move_top(TOP_DOWN, DURATION_DOWN);
    set_ticks(true);
    // The launch waits one step more, so that the top is still when the character leaves it:
    // a character leaving a moving floor takes the floor's last motion along, and the top's
    // sinking would take about 14 px off the leap.
    Handle<PlayerChara> launched(c);
    tween_->tween_interval(SceneTree::PHYSICS_DELTA);
    tween_->finished.connect(
        this,
        [this, launched] {
            if (launched) jump(launched.get());
        },
        CONNECT_ONE_SHOT);
}

void Trampoline::on_body_exited(Node* leaving) {
    PlayerChara* c = chara_of_body(leaving);
    if (!c || c != chara_.get()) return;
    // The pending launch goes with the sinking.
    move_top(TOP_UP, DURATION_UP);
    set_ticks(false);
}

void Trampoline::jump(PlayerChara* c) {
    if (!c) return;
    c->queue_big_jump = true;
    set_ticks(false);
    if (AudioStreamPlayer2D* s = audio_boing.get()) s->play();
}

std::unique_ptr<Trampoline> build_trampoline_scene() {
    auto made = std::make_unique<Trampoline>();
    Trampoline* t = made.get();
    t->base_sprite = add_sprite(t, "BaseSprite");
    auto* top = t->add<AnimatableBody2D>("Top");
    top->collision_layer = SOLID;
    top->collision_mask = 0;
    top->position = Trampoline::TOP_UP;
    add_rect(top, "CollisionShape2D", TRAMPOLINE_TOP_SIZE, TRAMPOLINE_TOP_CENTER);
    t->top = top;
    // The pad's drawn surface is its frame's middle row: the sprite sits on the top body.
    t->top_sprite = add_sprite(top, "TopSprite");
    auto* area = t->add<Area2D>("Area2D");
    area->collision_layer = 0;
    area->collision_mask = CHARA_DETECTION;
    add_rect(area, "CollisionShape2D", TRAMPOLINE_AREA_SIZE, TRAMPOLINE_AREA_CENTER);
    t->area = area;
    t->audio_tick = add_sound(t, "AudioTick");
    t->audio_boing = add_sound(t, "AudioBoing");
    auto* ticks = t->add<Timer>("TickTimer");
    ticks->wait_time = Trampoline::TICK_EVERY;
    ticks->one_shot = false;
    ticks->clock = Timer::Clock::Physics;
    t->tick_timer = ticks;
    return made;
}

}  // namespace sb::game
