// A character: the left or the right one, steered by its own three actions. This is the shell that
// levels, spawn points and the level loader rely on; the motor, contacts and animation grow on it.
#pragma once

#include "engine/core/node2d.hpp"
#include "engine/core/signal.hpp"

namespace sb::game {

// The engine's kinematic body takes this place once the physics module is in.
using PlayerCharaBody = sb::Node2D;

class PlayerChara : public PlayerCharaBody {
public:
    PlayerChara();

    // The loader ignores the reset action while this is set on either character.
    bool disable_reset = false;
    // A disabled character neither moves nor reacts (previews, the keyboard test).
    bool chara_disabled = false;
    // Which hand steers this character; known only after `set_chara`.
    bool side_left = true;
    bool side_set = false;
    bool static_staff = false;

    // -1 makes this the left character, +1 the right one.
    void set_chara(int side);
    void set_static_staff() { static_staff = true; }

    bool is_first_input_emited() const { return first_input_emited_; }
    // Called by the motor at the first press of left, right or jump.
    void emit_first_input();

    Signal<> first_input;

private:
    bool first_input_emited_ = false;
};

}  // namespace sb::game
