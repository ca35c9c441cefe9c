// A room for the platform tests: the character world of the player tests with a floor, walls, and
// both characters (the platforms wait for two).
#pragma once

#include <string>
#include <vector>

#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/physics_body_2d.hpp"
#include "game/player/mechanism_calls.hpp"
#include "game/player/player_scene.hpp"
#include "tests/game/player/player_test_support.hpp"

namespace sb::game::testing {

// 32 by 11 tiles; the floor's top is at y = 160.
inline const std::vector<std::string>& platform_room() {
    static const std::vector<std::string> rows = {
        "#                              #", "#                              #",
        "#                              #", "#                              #",
        "#                              #", "#                              #",
        "#                              #", "#                              #",
        "#                              #", "#                              #",
        "################################",
    };
    return rows;
}
constexpr float FLOOR_Y = 160.0f;
// A character's origin when its feet rest on a surface at `top`.
inline float feet_on(float top) {
    return top - 7.0f - 0.08f;
}

// A body a platform's area might see that is no character: it sits on every layer.
class StrayBody : public sb::StaticBody2D {
  public:
    StrayBody() : StaticBody2D("stray") {
        collision_layer = 0xFFFFFFFFu;
        collision_mask = 0;
        add<sb::CollisionShape2D>()->set_rect({12.0f, 16.0f});
    }
};

// A box as the characters see one: a solid body offering `move`.
class StandInBox : public sb::StaticBody2D, public BoxCalls {
  public:
    StandInBox() : StaticBody2D("box") {
        collision_layer = player_layers::WORLD;
        add<sb::CollisionShape2D>()->set_rect({16.0f, 16.0f});
    }
    void move(sb::Vec2) override {}
};

// One room with its own tree: tests that try several cases make a fresh room per case.
class PlatformRoom {
  public:
    PlatformRoom() {
        Global::reinit(BuildFlags{false, false});
        auto& input = sb::InputMap::of(tree);
        for (const char* a : {"up_l", "right_l", "left_l", "up_r", "right_r", "left_r", "reset"})
            input.add_action(a);
        tree.root()->add_child_typed(tiles_from_rows(platform_room()));
    }
    ~PlatformRoom() { Global::get().player_charas = {}; }
    PlatformRoom(const PlatformRoom&) = delete;
    PlatformRoom& operator=(const PlatformRoom&) = delete;

    // A mechanism placed at `at` in the room.
    template <class T>
    T* place(std::unique_ptr<T> made, sb::Vec2 at) {
        made->position = at;
        return tree.root()->add_child_typed(std::move(made));
    }
    // A character of `side` (-1 left, +1 right) at `at`, set up as its spawn point would.
    PlayerChara* chara(sb::Vec2 at, int side) {
        auto made = build_player_scene();
        made->position = at;
        PlayerChara* c = tree.root()->add_child_typed(std::move(made));
        c->set_chara(side);
        Global::get().player_charas[side < 0 ? 0 : 1] = c;
        return c;
    }
    // The left character at `at` and the right one out of the way on the floor.
    PlayerChara* rider_at(sb::Vec2 at) {
        rider = chara(at, -1);
        other = chara({400.0f, feet_on(FLOOR_Y)}, 1);
        return rider;
    }
    // The level's first input, given by the character that does not ride.
    void start_level() { other->emit_first_input(); }

    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) tree.iteration(sb::SceneTree::PHYSICS_DELTA);
    }
    void press(const std::string& action) { sb::InputMap::of(tree).action_press(action); }
    void release(const std::string& action) { sb::InputMap::of(tree).action_release(action); }
    void tap(const std::string& action) {
        press(action);
        frames();
        release(action);
    }

    sb::SceneTree tree;
    PlayerChara* rider = nullptr;
    PlayerChara* other = nullptr;
};

}  // namespace sb::game::testing
