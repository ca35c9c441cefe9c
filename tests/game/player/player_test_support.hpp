// A small world for the character tests: a tree with the game's actions, a tile body built from
// rows of text, and characters made from the real character scene.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_map.hpp"
#include "engine/physics/tile_map_body.hpp"
#include "game/player/player_chara.hpp"
#include "game/player/player_scene.hpp"
#include "game/state/global.hpp"
#include "game/state/scenes.hpp"

namespace sb::game::testing {

constexpr float TILE = 16.0f;

// '#' solid, '-' one-way, '^' spikes, anything else empty.
inline std::unique_ptr<sb::TileMapBody> tiles_from_rows(const std::vector<std::string>& rows) {
    int columns = 0;
    for (const auto& r : rows) columns = std::max(columns, static_cast<int>(r.size()));
    std::vector<sb::TileKind> kinds;
    for (const auto& r : rows)
        for (int c = 0; c < columns; ++c) {
            char ch = c < static_cast<int>(r.size()) ? r[static_cast<size_t>(c)] : ' ';
            kinds.push_back(ch == '#'   ? sb::TileKind::Solid
                            : ch == '-' ? sb::TileKind::OneWay
                            : ch == '^' ? sb::TileKind::Spikes
                                        : sb::TileKind::Empty);
        }
    auto body = std::make_unique<sb::TileMapBody>("TileMap");
    body->set_tiles(columns, static_cast<int>(rows.size()), std::move(kinds), TILE);
    return body;
}

// Where a character standing with its feet on the top of tile row `row` has its origin.
inline float standing_y(int row) {
    return row * TILE - 7.0f - 0.08f;
}

class PlayerWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        Global::reinit(BuildFlags{false, false});
        reset_scene_registry();
        auto& input = sb::InputMap::of(tree);
        for (const char* a : {"up_l", "right_l", "left_l", "up_r", "right_r", "left_r", "reset"})
            input.add_action(a);
    }
    void TearDown() override {
        Global::get().player_charas = {};
        reset_scene_registry();
    }

    sb::TileMapBody* add_tiles(const std::vector<std::string>& rows) {
        return tree.root()->add_child_typed(tiles_from_rows(rows));
    }
    // A character of `side` (-1 left, +1 right) at `at`, set up as its spawn point would, after
    // its first frame.
    PlayerChara* add_chara(sb::Vec2 at, int side = -1) {
        auto made = build_player_scene();
        made->position = at;
        PlayerChara* c = tree.root()->add_child_typed(std::move(made));
        c->set_chara(side);
        Global::get().player_charas[side < 0 ? 0 : 1] = c;
        return c;
    }
    // One frame of one fixed step.
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) tree.iteration(sb::SceneTree::PHYSICS_DELTA);
    }
    void press(const std::string& action) { sb::InputMap::of(tree).action_press(action); }
    void release(const std::string& action) { sb::InputMap::of(tree).action_release(action); }
    // Lets a character fall onto the floor and settle (its first landing is the silent one).
    void settle(int n = 20) { frames(n); }

    sb::SceneTree tree;
};

}  // namespace sb::game::testing
