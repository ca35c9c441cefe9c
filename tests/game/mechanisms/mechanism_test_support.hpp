// A small world for the mechanism tests: the characters' world (tiles from rows of text, real
// characters) with the mechanisms' scenes registered, and a stand-in level controller for the
// mirror and swap rules.
#pragma once

#include <string>
#include <vector>

#include "engine/core/node2d.hpp"
#include "game/level/mechanism_objects_1.hpp"
#include "game/state/level_layout_calls.hpp"
#include "tests/game/player/player_test_support.hpp"

namespace sb::game::testing {

// A room 32 tiles wide and 11 tall with a floor on row 10.
inline std::vector<std::string> mechanism_room() {
    std::vector<std::string> rows(10, "#                              #");
    rows.push_back("################################");
    return rows;
}

class FakeLayout : public sb::Node2D, public LevelLayoutCalls {
  public:
    FakeLayout() : Node2D("general_level_controller") {}
    MirrorState state;
    sb::Signal<> changed;
    MirrorState mirror_state() const override { return state; }
    sb::Signal<>& mirror_or_swap_signal() override { return changed; }
};

class MechanismWorld : public PlayerWorld {
  protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        register_mechanism_objects_1();
    }
    // `node` under the root at `at`, entered into the tree.
    template <class T>
    T* place(std::unique_ptr<T> node, sb::Vec2 at, sb::Node* parent = nullptr) {
        node->position = at;
        return (parent ? parent : tree.root())->add_child_typed(std::move(node));
    }
    // Both characters, standing on row `row`, after they have settled.
    void two_charas(float left_x, float right_x, int row = 10) {
        add_chara({left_x, standing_y(row)}, -1);
        add_chara({right_x, standing_y(row)}, 1);
        settle();
    }
    PlayerChara* chara(int i) const {
        return Global::get().player_charas[static_cast<size_t>(i)].get();
    }
    // The first input of the level, as a character's first press gives it.
    void first_input(int side = 0) {
        if (PlayerChara* c = chara(side)) c->emit_first_input();
    }
};

}  // namespace sb::game::testing
