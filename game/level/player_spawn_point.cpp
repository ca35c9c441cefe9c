#include "game/level/player_spawn_point.hpp"

#include "engine/core/scene_tree.hpp"
#include "game/player/player_chara.hpp"
#include "game/state/global.hpp"
#include "game/state/scenes.hpp"

namespace sb::game {

PlayerSpawnPoint::PlayerSpawnPoint(Side s) : Node2D("PlayerSpawnPoint"), side(s) {
    // Joined already here so that the level controller finds its spawn points before the level
    // enters as well.
    add_to_group("spawner");
}

PlayerChara* PlayerSpawnPoint::chara() const {
    return chara_.get();
}

void PlayerSpawnPoint::ready() {
    add_to_group("spawner");
    std::unique_ptr<PlayerChara> made = instantiate_scene_as<PlayerChara>(player_chara);
    if (!made) return;  // the registry has printed why
    const bool left = side == Side::Left;
    sb::Handle<PlayerChara> chara(made.get());
    // The side is known only at the end of the frame, before the character's own deferred steps.
    tree()->call_deferred([chara, left] {
        if (chara) chara->set_chara(left ? -1 : 1);
    });
    PlayerChara* c = add_child_typed(std::move(made));
    c->set_global_position(global_position());
    chara_ = c;
    if (preview_mode) c->chara_disabled = true;
    Global::get().player_charas[left ? 0 : 1] = c;
    if (static_staff) c->set_static_staff();
    sb::Handle<PlayerSpawnPoint> self(this);
    tree()->call_deferred([self, chara] {
        if (!self || !chara) return;
        self->player_created.emit(chara.get());
        self->is_player_created = true;
    });
}

}  // namespace sb::game
