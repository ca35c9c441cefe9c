/*
 * Holds the first living heir that enters its strip and keeps a barrier over it from then on. The
 * constructor builds the child nodes, ready() loads what they lack and connects the strip's
 * signal, and on_body_entered() makes the one-time switch to active. No coordinator is needed for
 * the win: an end that has just become active looks up its counterpart through the level, and if
 * that one is active already it finishes the game. physics_process() only moves the barrier with
 * the heir and starts the sound.
 */
#include "game/final_level/royal_end.hpp"

#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/tween.hpp"
#include "game/final_level/lariat.hpp"
#include "game/final_level/scrolling_level.hpp"
#include "game/mechanisms/mechanism_sprites_3.hpp"
#include "game/player/player_chara.hpp"
#include "game/player/player_scene.hpp"
#include "game/state/loader_calls.hpp"

namespace sb::game {

PlayerChara* RoyalEnd::chara() const {
    return chara_.get();
}

namespace {
constexpr int ROYAL_END_Z = 1;  // over the back wall, under the heir
constexpr int ROYAL_BARRIER_Z = 30;
constexpr float ROYAL_PULSE_HIGH = 0.5f;
constexpr float ROYAL_PULSE_LOW = 0.2f;
// The block that swallows fireballs covers the heir and a margin around it.
constexpr sb::Vec2 ROYAL_BLOCK_SIZE{48.0f, 56.0f};  // px
}  // namespace

RoyalEnd::RoyalEnd() : Node2D("royal_end") {
    auto* s = add<sb::AnimatedSprite2D>("sprite");
    s->z_index = ROYAL_END_Z;
    sprite = s;
    auto* b = add<sb::AnimatedSprite2D>("barrier");
    b->visible = false;
    b->z_index = ROYAL_BARRIER_Z;
    b->z_as_relative = false;
    barrier = b;
    audio_player = add<sb::AudioStreamPlayer2D>("audio_player");
    auto* a = add<sb::Area2D>("area");
    a->collision_layer = 0;
    a->collision_mask = player_layers::CHARA_DETECTION;
    auto* shape = a->add<sb::CollisionShape2D>("shape");
    shape->set_rect(AREA_SIZE);
    // Raised by half its height, so the strip stands on the node's origin and spans y -32 to 0.
    shape->position = {0.0f, -AREA_SIZE.y * 0.5f};
    area = a;
    auto* block = add_child_typed(std::make_unique<FireballBlockArea>(false, ROYAL_BLOCK_SIZE));
    // Centred at -28 + 8 = -20, the 56 px high block spans y -48 to 8 and so reaches a little
    // below the origin.
    block->position = {0.0f, -ROYAL_BLOCK_SIZE.y * 0.5f + 8.0f};
    fireball_block = block;
}

// Its own half comes from its global position. Null outside a ScrollingLevel, and then no win is
// run.
RoyalEnd* RoyalEnd::other_end() const {
    for (sb::Node* n = parent(); n; n = n->parent())
        if (auto* level = dynamic_cast<ScrollingLevel*>(n)) {
            const int own = ScrollingLevel::half_of(global_position());
            return level->royal_end(1 - own);
        }
    return nullptr;
}

void RoyalEnd::ready() {
    if (sb::AnimatedSprite2D* s = sprite.get()) {
        if (!s->sprite_frames)
            s->sprite_frames = mechanism_frames(*this, "assets/sprites/royal_end.json", {"idle"});
        s->play("idle");
    }
    if (sb::AnimatedSprite2D* b = barrier.get(); b && !b->sprite_frames) {
        b->sprite_frames = mechanism_frames(*this, "assets/sprites/barrier.json", {"default"});
        b->play("default");
    }
    give_mechanism_sound(audio_player.get(), "assets/sounds/royal_end.wav");
    // Nothing is stopped before a heir is in.
    if (FireballBlockArea* block = fireball_block.get()) block->set_monitoring(false);
    if (sb::Area2D* a = area.get())
        a->body_entered.connect(this, [this](sb::Node* body) { on_body_entered(body); });
}

void RoyalEnd::on_body_entered(sb::Node* body) {
    if (activated_ || !body) return;
    auto* chara = dynamic_cast<PlayerChara*>(body);
    // The body that entered may be a child of the heir instead of the heir itself.
    if (!chara) chara = dynamic_cast<PlayerChara*>(body->parent());
    if (!chara || chara->is_dead()) return;
    chara_ = chara;
    chara->set_disable_movement_on_grounded(true);
    chara->set_immortal(true);
    activated_ = true;
    if (sb::AnimatedSprite2D* b = barrier.get()) {
        b->visible = true;
        b->set_global_position(chara->global_position() - sb::Vec2{0.0f, BARRIER_ABOVE});
        b->modulate.a = 1.0f;
        auto pulse = b->create_tween();
        pulse->set_loops(0);
        pulse->tween_field(&b->modulate.a, ROYAL_PULSE_HIGH, PULSE);
        pulse->tween_field(&b->modulate.a, ROYAL_PULSE_LOW, PULSE);
    }
    if (FireballBlockArea* block = fireball_block.get()) {
        block->set_monitoring(true);
    }
    // The first heir in finds the other end inactive and stops here; the second finds it active.
    // As activated_ blocks a second entry, the win runs once.
    RoyalEnd* other = other_end();
    if (other && other->is_active()) {
        won_ = true;
        if (LevelLoaderCalls* loader = level_loader_of(*this)) loader->finish_game();
    }
}

void RoyalEnd::physics_process(double /*delta*/) {
    PlayerChara* c = chara_.get();
    if (!activated_ || !c) return;
    if (sb::AnimatedSprite2D* b = barrier.get())
        b->set_global_position(c->global_position() - sb::Vec2{0.0f, BARRIER_ABOVE});
    // Played on the first physics step after activation, not in the signal handler, and not
    // repeated.
    if (!sound_played_) {
        sound_played_ = true;
        if (sb::AudioStreamPlayer2D* a = audio_player.get()) a->play();
    }
}

}  // namespace sb::game
