// Small scenes for the physics tests: tile maps drawn as text, a character body driven like the
// game's characters, and stepping helpers.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/character_body_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/physics_body_2d.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/ray_cast_2d.hpp"
#include "engine/physics/tile_map_body.hpp"

namespace sb::test {

// '#' solid, '-' one-way, '^' spikes, anything else empty.
inline std::vector<TileKind> parse_tiles(const std::vector<std::string>& rows, int& columns) {
    columns = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    std::vector<TileKind> kinds;
    for (const auto& r : rows)
        for (char ch : r)
            kinds.push_back(ch == '#'   ? TileKind::Solid
                            : ch == '-' ? TileKind::OneWay
                            : ch == '^' ? TileKind::Spikes
                                        : TileKind::Empty);
    return kinds;
}

// A character body that runs and falls the way the game's characters do: horizontal speed set
// outright, gravity while airborne, capped at 400 px/s.
class Walker : public CharacterBody2D {
  public:
    explicit Walker(std::string name = "Walker") : CharacterBody2D(std::move(name)) {}
    float run = 0.0f;  // px/s
    float gravity = 1408.0f;
    float max_fall = 400.0f;
    bool apply_gravity = true;
    int steps = 0;
    std::function<void(Walker&)> before_move;
    std::function<void(Walker&)> after_move;

  protected:
    void physics_process(double delta) override {
        if (apply_gravity && !is_on_floor()) {
            velocity.y += gravity * static_cast<float>(delta);
            if (velocity.y > max_fall) velocity.y = max_fall;
        }
        velocity.x = run;
        if (before_move) before_move(*this);
        move_and_slide();
        ++steps;
        if (after_move) after_move(*this);
    }
};

// Records every event of the areas it watches as "+name" / "-name" (bodies) and "+@name" /
// "-@name" (areas).
struct Journal {
    std::vector<std::string> lines;
    void watch(Area2D* a) {
        a->body_entered.connect([this](Node* n) { lines.push_back("+" + n->name()); });
        a->body_exited.connect([this](Node* n) { lines.push_back("-" + n->name()); });
        a->area_entered.connect([this](Node* n) { lines.push_back("+@" + n->name()); });
        a->area_exited.connect([this](Node* n) { lines.push_back("-@" + n->name()); });
    }
};

class PhysicsScene : public ::testing::Test {
  protected:
    // Before the tree: areas still report exits while the tree is taken down.
    Journal j;
    SceneTree tree;
    Node* root() { return tree.root(); }
    PhysicsWorld& world() { return PhysicsWorld::of(tree); }

    TileMapBody* add_tiles(const std::vector<std::string>& rows, Vec2 at = {}) {
        int columns = 0;
        auto kinds = parse_tiles(rows, columns);
        auto* map = root()->add<TileMapBody>();
        map->position = at;
        map->set_tiles(columns, static_cast<int>(rows.size()), kinds);
        return map;
    }

    template <class T = StaticBody2D>
    T* add_box(Vec2 center, Vec2 size, Node* parent = nullptr) {
        auto* body = (parent ? parent : root())->add<T>();
        body->position = center;
        auto* shape = body->template add<CollisionShape2D>();
        shape->set_rect(size);
        return body;
    }

    // Feet at `feet`; 10 by 14 px like the game's characters.
    template <class T = Walker>
    T* add_walker(Vec2 feet, Vec2 size = {10.0f, 14.0f}) {
        auto* w = root()->add<T>();
        w->position = feet;
        auto* shape = w->template add<CollisionShape2D>();
        shape->position = {0.0f, -size.y * 0.5f};
        shape->set_rect(size);
        return w;
    }

    Area2D* add_area(Vec2 center, Vec2 size, Node* parent = nullptr) {
        auto* a = (parent ? parent : root())->add<Area2D>();
        a->position = center;
        a->add<CollisionShape2D>()->set_rect(size);
        return a;
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) tree.physics_step();
    }
    // Steps until `done` or `limit` steps; returns the steps taken.
    int steps_until(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            tree.physics_step();
        }
        return limit;
    }
};

}  // namespace sb::test
