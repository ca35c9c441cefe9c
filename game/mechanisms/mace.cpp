/*
 * Swings a ball on a chain by turning one container node back and forth with tweens. ready() works
 * out the widest angle and holds the container there; connect_first_input() then waits for both
 * characters to exist, and the first input of either one calls start(). From there swing() flips
 * the sign of angle_, tweens to it and calls itself again when the tween ends. The scene builder
 * lays out the links and ball in the container, so they turn together.
 */
#include "game/mechanisms/mace.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "game/player/player_chara.hpp"
#include "game/state/global.hpp"

namespace sb::game {

Mace::Mace() : Node2D("mace") {}

// A length of 3 gives 16 + 2 * 16 = 48 px, or 56 px with the half link.
float Mace::ball_distance() const {
    return LINK + static_cast<float>(length - 1) * LINK + (plus_half ? LINK * 0.5f : 0.0f);
}

float Mace::amplitude(int length, bool plus_half, float room) {
    const int n = std::clamp(length, MIN_LENGTH, MAX_LENGTH);
    // Table lengths return here, so `room` matters only from length 7 up.
    if (n < static_cast<int>(ANGLES.size())) return ANGLES[static_cast<size_t>(n)];
    // For length 7 without the half link, r is 112 px and acos(10 / 112) gives about 84.9 degrees,
    // which leaves the ball's centre 10 px under the pivot at the turn.
    const float r = LINK * static_cast<float>(n) + (plus_half ? LINK * 0.5f : 0.0f);
    float degrees = rad_to_deg(std::acos(std::clamp(TURN_DEPTH / r, 0.0f, 1.0f)));
    // Narrowed until the drawn ball stays inside the level at the ends of the swing.
    const float reach = std::max(0.0f, room - BALL_REACH);
    // With r = 112 and room = 100, reach is 88 px; the ball would swing about 111.5 px sideways,
    // so the angle drops to asin(88 / 112), about 51.8 degrees.
    if (r * std::sin(deg_to_rad(degrees)) > reach)
        degrees = rad_to_deg(std::asin(std::clamp(reach / r, 0.0f, 1.0f)));
    return degrees;
}

void Mace::ready() {
    length = std::clamp(length, MIN_LENGTH, MAX_LENGTH);
    if (mace_sprite) mace_sprite->show(forest ? "ball_forest" : "ball");
    if (top) top->show(forest ? "top_forest" : "top");
    for (auto& l : chain_links)
        if (l) l->show(forest ? "link_forest" : "link");
    angle_ = amplitude(length, plus_half, side_room);
    // A positive angle turns the hanging chain to the left. swing() negates angle_ before moving,
    // so this must hold the starting side, not the first target.
    if (!start_left) angle_ = -angle_;
    if (rotation_container) rotation_container->rotation = deg_to_rad(angle_);
    connect_first_input();
}

void Mace::connect_first_input() {
    // Each retry comes back through here, so a mace that has started or left the tree stops
    // asking.
    if (first_input_ || !is_inside_tree()) return;
    auto& slots = Global::get().player_charas;
    if (!slots[0] || !slots[1]) {
        Handle<Mace> self(this);
        call_next_frame(*this, [self] { self->connect_first_input(); });
        return;
    }
    Handle<Mace> self(this);
    for (size_t i = 0; i < 2; ++i) {
        charas_[i] = slots[i].get();
        connections_[i] = slots[i]->first_input.connect(
            this,
            [self] {
                if (self) self->start();
            },
            CONNECT_ONE_SHOT);
    }
}

void Mace::start() {
    // Both characters can report a first input; without this guard the second would begin another
    // chain of swings.
    if (first_input_) return;
    first_input_ = true;
    for (size_t i = 0; i < 2; ++i)
        if (auto* c = dynamic_cast<PlayerChara*>(charas_[i].get()))
            c->first_input.disconnect(connections_[i]);
    swinging_ = true;
    swing();
}

void Mace::swing() {
    if (!rotation_container) return;
    // The sign flip makes each call aim for the opposite side: from 78 degrees to -78, then back.
    angle_ = -angle_;
    tween_ = create_tween();
    Handle<Mace> self(this);
    Handle<Node2D> container = rotation_container;
    tween_
        ->tween_property<float>([container] { return container ? container->rotation : 0.0f; },
                                [self, container](float r) {
                                    if (container) container->rotation = r;
                                    if (self && self->mace_sprite) self->mace_sprite->rotation = -r;
                                },
                                deg_to_rad(angle_), duration)
        .set_trans(Trans::Quad)
        .set_ease(Ease::InOut);
    // Runs beside the rotation instead of after it: with a duration of 1 s the sound comes 0.25 s
    // into the swing.
    tween_->parallel()
        .tween_callback([self] {
            Mace* m = self.get();
            if (!m || !m->audio) return;
            std::uniform_real_distribution<float> pitch(1.0f - PITCH_SPREAD, 1.0f + PITCH_SPREAD);
            m->audio->play_sound(pitch(m->pitch_random_));
        })
        .set_delay(duration * SOUND_AT);
    // Queued after the parallel pair, so the next swing starts once the rotation has reached its
    // end.
    tween_->tween_callback([self] {
        if (self) self->swing();
    });
}

void Mace::process(double) {
    // The ball hangs upright whatever the chain does.
    if (mace_sprite && rotation_container) mace_sprite->rotation = -rotation_container->rotation;
}

std::unique_ptr<Mace> build_mace_scene(int length, bool plus_half, bool forest) {
    using namespace mechanism_layers;
    auto mace = std::make_unique<Mace>();
    Mace* m = mace.get();
    // Clamped here as well as in ready(), because the links and the ball are placed from this
    // value now and ready() does not move them.
    m->length = std::clamp(length, Mace::MIN_LENGTH, Mace::MAX_LENGTH);
    m->plus_half = plus_half;
    m->forest = forest;
    auto* container = m->add<Node2D>("RotationContainer");
    m->rotation_container = container;

    // Links: one per 16 px from the pivot to the ball, half a link more with `plus_half`.
    const float half = plus_half ? Mace::LINK * 0.5f : 0.0f;
    auto link = [&](float y) {
        auto* l = container->add<SheetSprite>("MaceChain", "mace_chain.json", "link");
        l->position = {0.0f, y};
        m->chain_links.emplace_back(l);
    };
    // A length of 4 puts links at 24 and 40 px here and the last at 48 px, one link short of the
    // ball at 64 px. Length 2 skips the loop and has only the last link, at 16 px.
    for (int i = 0; i <= m->length - 3; ++i)
        link(Mace::LINK * static_cast<float>(i + 1) + 8.0f + half);
    // With the half link the others sit 8 px lower, and this extra one at 16 px fills the gap by
    // the pivot.
    if (plus_half) link(Mace::LINK);
    link(Mace::LINK * static_cast<float>(m->length - 1) + half);

    auto* ball = container->add<StaticBody2D>("Ball");
    ball->collision_layer = HAZARDS;
    ball->collision_mask = 0;
    ball->position = {0.0f, m->ball_distance()};
    ball->add<CollisionShape2D>("CollisionShape2D")->set_circle(Mace::BALL_RADIUS);
    m->ball_body = ball;
    m->mace_sprite = ball->add<SheetSprite>("MaceSprite", "mace.json", "ball");
    // The pivot is drawn over the first link.
    m->top = m->add<SheetSprite>("Top", "mace_chain.json", "top");
    m->audio = m->add<MechanismSound>(
        "Audio", forest ? "assets/sounds/mace_swing_forest.wav" : "assets/sounds/mace_swing.wav");
    return mace;
}

}  // namespace sb::game
