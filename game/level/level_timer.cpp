/*
 * Runs a level's time limit and draws it as shrinking bars. The scene builder makes the nodes and
 * fills the handles, ready gives them textures and sounds, and initialize sets the times and bar
 * widths. The first input of a character then calls start_timer, which starts the Timer node and
 * the bar animation together. The Timer node alone decides when time is up; the bars only show it.
 * On timeout the characters are told, and confirm_failure is the separate step that freezes the
 * game and reloads the level.
 */
#include "game/level/level_timer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_stream.hpp"
#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/render/sprite2d.hpp"
#include "game/level/level_ui.hpp"
#include "game/player/player_chara.hpp"
#include "game/state/global.hpp"
#include "game/state/loader_calls.hpp"

namespace sb::game {

namespace {

constexpr int EFFECTS_BUS = 2;
constexpr float FULL_WIDTH = 128.0f;
constexpr float BAR_HEIGHT = 4.0f;
constexpr float BAR_Y = 3.0f;        // inside the sunken frame
constexpr float SHADOW_DROP = 1.0f;  // the shadow shows a pixel below its bar
constexpr Color FAILED_ICON{1.0f, 0.0f, 0.0f, 1.0f};

}  // namespace

// Without a texture the bar is a plain rectangle in its tint. With one, the source is the whole
// picture and the size set afterwards stretches it to the bar.
void TimerBar::draw(Canvas& canvas, const Transform2D& xf, const Color& color, int z) {
    if (!texture.valid()) {
        canvas.draw_rect(Rect2{{}, size}, xf, color, z);
        return;
    }
    SpriteDraw d =
        make_sprite_draw(texture, Rect2{{}, {float(texture.size.x), float(texture.size.y)}}, false,
                         {}, false, false, xf, color, z);
    d.size = size;
    canvas.draw_sprite(d);
}

LevelTimer::LevelTimer(std::string name) : Node2D(std::move(name)) {}

void LevelTimer::ready() {
    for (TimerBar* b : {bar_extra.get(), bar_extra_shadow.get(), bar.get(), bar_shadow.get()}) {
        if (!b) continue;
        b->texture = level_texture(*b, b == bar_extra.get()
                                           ? "assets/ui/timer_bar_extra.png"
                                           : (b == bar.get() ? "assets/ui/timer_bar.png"
                                                             : "assets/ui/timer_bar_shadow.png"));
    }
    if (auto* frame = dynamic_cast<Sprite2D*>(find_child("TimerFrame", false)))
        frame->texture = level_texture(*frame, "assets/ui/timer_bar_frame.png");
    if (auto* i = dynamic_cast<Sprite2D*>(icon()))
        i->texture = level_texture(*i, "assets/ui/timer_icon.png");
    ResourceCache& res = Global::get().resources();
    auto sound = [&res](AudioStreamPlayer* p, const char* path) {
        // A stream set beforehand is kept, and a sound file that does not exist leaves the player
        // silent.
        if (p && !p->stream() && res.exists(path)) p->set_stream(load_audio_sample(res, path));
    };
    sound(audio_start.get(), "assets/sounds/time_start.wav");
    sound(audio_player.get(), "assets/sounds/time_out.wav");
}

Node2D* LevelTimer::icon() const {
    if (timer_icon) return timer_icon.get();
    return parent() ? dynamic_cast<Node2D*>(parent()->find_child("TimerIcon", false)) : nullptr;
}

// Must come before the first input, because start_timer uses the times and widths set here; once
// the animation exists, further calls do nothing. A time of exactly 0 means no limit, and the node
// removes itself. The total is never less than the level's own time, even if a smaller value is
// passed for it.
void LevelTimer::initialize(double time, double time_plus_extra) {
    if (bar_animation_) return;
    if (time == 0.0) {
        queue_free();
        return;
    }
    original_time_ = time;
    time_ = std::max(time_plus_extra, time);
    if (Timer* t = timer.get()) {
        t->wait_time = time_;
        // A repeated call before the start must not connect twice, or one timeout would reach the
        // characters twice.
        if (!timeout_connected_) {
            t->timeout.connect(this, [this] { on_timeout(); });
            timeout_connected_ = true;
        }
    }
    connect_to_characters();
    if (TimerBar* e = bar_extra.get()) {
        original_extra_size_x_ = e->size.x;
        if (TimerBar* s = bar_extra_shadow.get()) s->size.x = e->size.x;
    }
    // The normal bar takes its share of the wide one: 10 s out of 20 s on a 128 wide bar gives 64,
    // placed at x = -32 to stay centred.
    float width = std::round(static_cast<float>(time / time_) * original_extra_size_x_);
    original_size_x_ = width;
    if (TimerBar* b = bar.get()) {
        b->size.x = width;
        b->position.x = -width / 2.0f;
    }
    if (TimerBar* s = bar_shadow.get()) {
        s->size.x = width;
        s->position.x = 0.0f;
    }
}

void LevelTimer::connect_to_characters() {
    SceneTree* t = tree();
    // The characters may be made after the level has entered, and those of the level being
    // replaced may still be on their way out: keep trying once a frame until two live ones are
    // there.
    std::vector<PlayerChara*> live;
    if (t)
        for (Node* n : t->get_nodes_in_group("player_chara"))
            if (auto* c = dynamic_cast<PlayerChara*>(n); c && !c->is_queued_for_deletion())
                live.push_back(c);
    if (live.size() < 2) {
        characters_pending_ = true;
        return;
    }
    characters_pending_ = false;
    for (PlayerChara* c : live) {
        // Handles already in the list are skipped, so calling this again does not connect the same
        // character twice.
        bool known = std::any_of(connected_.begin(), connected_.end(),
                                 [c](const Handle<PlayerChara>& h) { return h.get() == c; });
        if (known) continue;
        connected_.emplace_back(c);
        c->first_input.connect(
            this, [this] { start_timer(); }, CONNECT_ONE_SHOT);
    }
}

void LevelTimer::process(double /*delta*/) {
    if (characters_pending_) connect_to_characters();
}

// Moving the left edge to minus half the width makes the bar shrink toward x = 0: a fraction of
// 0.25 of 128 gives width 32 at x = -16. The shadow is a child of its bar, so its own x stays 0.
void LevelTimer::set_fraction(TimerBar* b, TimerBar* shadow, float full_width, float fraction) {
    float width = std::round(full_width * fraction);
    if (b) {
        b->size.x = width;
        b->position.x = -width / 2.0f;
    }
    if (shadow) {
        shadow->size.x = width;
        shadow->position.x = 0.0f;
    }
}

// Both characters are connected to this, so started_ makes the second one's first input harmless.
void LevelTimer::start_timer() {
    if (started_ || disable_timer) return;
    started_ = true;
    if (bar_extra) bar_extra->self_modulate = EXTRA_RUNNING;
    if (bar) bar->self_modulate = BAR_RUNNING;
    if (Timer* t = timer.get()) t->start();
    bar_animation_ = create_tween();
    bar_animation_->set_parallel(true);
    // The animation callbacks hold a handle, not a bare pointer, so they do nothing once the timer
    // node is gone.
    Handle<LevelTimer> self(this);
    bar_animation_->tween_method<float>(
        [self](float v) {
            if (self)
                self->set_fraction(self->bar_extra.get(), self->bar_extra_shadow.get(),
                                   self->original_extra_size_x_, v);
        },
        1.0f, 0.0f, time_);
    // Runs beside the first animation but over the level's own time. With 10 s plus 10 s extra,
    // this bar is empty after 10 s while the wide one goes on to 20 s.
    bar_animation_->tween_method<float>(
        [self](float v) {
            if (self)
                self->set_fraction(self->bar.get(), self->bar_shadow.get(), self->original_size_x_,
                                   v);
        },
        1.0f, 0.0f, original_time_);
    if (audio_start) audio_start->play();
}

// The bars stay at the width they had reached. Neither started_ nor bar_animation_ is reset, so
// the timer cannot be started or initialized again afterwards.
void LevelTimer::stop_timer() {
    if (bar_extra) bar_extra->self_modulate = EXTRA_STOPPED;
    if (bar) bar->self_modulate = BAR_STOPPED;
    if (bar_animation_) bar_animation_->kill();
    if (Timer* t = timer.get()) t->stop();
}

// Passes this timer along to each character; the icon, sound and freeze wait for confirm_failure.
void LevelTimer::on_timeout() {
    SceneTree* t = tree();
    if (!t) return;
    for (Node* n : t->get_nodes_in_group("player_chara"))
        if (auto* c = dynamic_cast<PlayerChara*>(n)) c->on_timeout(this);
}

void LevelTimer::confirm_failure() {
    if (Node2D* i = icon()) i->modulate = FAILED_ICON;
    if (audio_player) audio_player->play();
    SceneTree* t = tree();
    if (!t) return;
    t->set_paused(true);
    // This cooldown has to count while the tree is paused, or the reload would never come. Its
    // callback captures the tree and not this node, and looks the loader up only when it fires.
    auto cooldown = t->create_timer(DEATH_COOLDOWN, true);
    cooldown->timeout.connect([t] {
        if (LevelLoaderCalls* loader = level_loader_of(t)) loader->reset_level(false);
    });
}

std::unique_ptr<LevelTimer> build_level_timer_scene() {
    auto timer = std::make_unique<LevelTimer>();
    LevelTimer* lt = timer.get();
    lt->position = {0.0f, 5.0f};  // top centre of the picture, under the level's display node
    auto* frame = lt->add<Sprite2D>("TimerFrame");
    frame->centered = false;
    // The frame starts BAR_Y left of the bars: -(64 + 3) = -67, with the bars at -64. The icon
    // sits 13 further left, at -80.
    frame->position = {-(FULL_WIDTH / 2.0f + BAR_Y), 0.0f};
    auto make_bar = [lt](const char* name, const char* shadow_name, Handle<TimerBar>& bar,
                         Handle<TimerBar>& shadow) {
        auto* b = lt->add<TimerBar>(name);
        b->position = {-FULL_WIDTH / 2.0f, BAR_Y};
        b->size = {FULL_WIDTH, BAR_HEIGHT};
        auto* s = b->add<TimerBar>(shadow_name);
        s->position = {0.0f, SHADOW_DROP};
        s->size = {FULL_WIDTH, BAR_HEIGHT};
        // Puts the shadow behind the bar it is a child of.
        s->z_index = -1;
        bar = b;
        shadow = s;
    };
    make_bar("BarExtra", "BarExtraShadow", lt->bar_extra, lt->bar_extra_shadow);
    make_bar("Bar", "BarShadow", lt->bar, lt->bar_shadow);
    auto* icon = lt->add<Sprite2D>("TimerIcon");
    icon->centered = false;
    icon->position = {-(FULL_WIDTH / 2.0f + BAR_Y) - 13.0f, -1.0f};
    lt->timer_icon = icon;
    auto* t = lt->add<Timer>("Timer");
    t->one_shot = true;
    // The limit runs in fixed steps, so a replay times out at the same step on every machine.
    t->clock = Timer::Clock::Physics;
    lt->timer = t;
    auto* start = lt->add<AudioStreamPlayer>("AudioStart");
    start->set_bus(EFFECTS_BUS);
    lt->audio_start = start;
    auto* out = lt->add<AudioStreamPlayer>("AudioTimeOut");
    out->set_bus(EFFECTS_BUS);
    // Heard through the freeze that follows.
    out->set_process_mode(Node::ProcessMode::Always);
    lt->audio_player = out;
    return timer;
}

}  // namespace sb::game
