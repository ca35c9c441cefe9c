// A node with a 2D transform, visibility, colour modulation and a z index. Drawable nodes derive
// from it and describe themselves in `draw`.
#pragma once

#include "engine/core/canvas.hpp"
#include "engine/core/math.hpp"
#include "engine/core/node.hpp"

namespace sb {

class Node2D : public Node {
  public:
    explicit Node2D(std::string name = "Node2D") : Node(std::move(name)) {}

    Vec2 position;
    float rotation = 0.0f;  // radians
    Vec2 scale{1.0f, 1.0f};
    bool visible = true;
    Color modulate;       // applies to this node and its children
    Color self_modulate;  // applies to this node alone
    int z_index = 0;
    bool z_as_relative = true;

    Transform2D transform() const { return Transform2D::make(position, rotation, scale); }
    Transform2D global_transform() const;
    Vec2 global_position() const { return global_transform().origin; }
    void set_global_position(Vec2 p);
    // Visible here and in every Node2D above.
    bool is_visible_in_tree() const;
    int global_z() const;

    // Describes this node's own quads in its global space (`xf`), tinted by `color`.
    virtual void draw(Canvas& canvas, const Transform2D& xf, const Color& color, int z) {
        (void)canvas;
        (void)xf;
        (void)color;
        (void)z;
    }
};

// Walks the visible Node2D nodes under `root` in tree order and lets each draw itself.
void draw_tree(Node* root, Canvas& canvas);

}  // namespace sb
