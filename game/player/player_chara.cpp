#include "game/player/player_chara.hpp"

#include "game/flow/global.hpp"

namespace sb::game {

PlayerChara::PlayerChara() : PlayerCharaBody("PlayerChara") { add_to_group("player_chara"); }

void PlayerChara::set_chara(int side) {
    side_left = side < 0;
    side_set = true;
}

void PlayerChara::emit_first_input() {
    if (first_input_emited_) return;
    first_input_emited_ = true;
    first_input.emit();
    Global::get().emit_first_input();
}

}  // namespace sb::game
