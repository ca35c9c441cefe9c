#include "game/player/damage_area.hpp"

#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/scene_tree.hpp"
#include "game/player/audio_stream_player_jump.hpp"
#include "game/player/player_chara.hpp"
#include "game/state/global.hpp"
#include "game/state/loader_calls.hpp"

namespace sb::game {

namespace {
constexpr Color DEATH_TINT{1.0f, 0.0f, 0.0f, 1.0f};
}

DamageArea::DamageArea(std::string name) : Area2D(std::move(name)) {}

void DamageArea::ready() {
    // Only the first hazard of the character's life counts, even one met while immortal.
    body_entered.connect(
        this, [this](Node* body) { die(body); }, CONNECT_ONE_SHOT);
}

void DamageArea::die(Node* /*body*/) {
    PlayerChara* chara = player.get();
    if (immortal_ || !chara || chara->is_dead()) return;
    if (audio) audio->play();
    SceneTree* t = tree();
    if (t) t->set_paused(true);
    for (auto& h : Global::get().player_charas) {
        if (PlayerChara* c = h.get()) {
            if (c->audio_player) c->audio_player->stop();
            c->set_dead();
        }
    }
    chara->set_dead();  // also when Global does not know it (a lone character)
    // Only the one that died turns red.
    if (sprite) sprite->self_modulate = DEATH_TINT;
    if (sprite_staff) sprite_staff->self_modulate = DEATH_TINT;
    if (!t) return;
    auto timer = t->create_timer(DEATH_COOLDOWN, true);
    timer->timeout.connect([t] {
        if (LevelLoaderCalls* loader = level_loader_of(t)) loader->reset_level(false);
    });
}

}  // namespace sb::game
