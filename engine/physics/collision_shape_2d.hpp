// A collision shape node: the geometry of the body or area that is its parent. The shape sits at
// the node's transform (offset, rotation, scale), so a rectangle under a rotated node is a rotated
// rectangle. A rectangle and a circle are centred on the node; a segment runs between two points.
#pragma once

#include "engine/core/node2d.hpp"

namespace sb {

class CollisionObject2D;

class CollisionShape2D : public Node2D {
  public:
    enum class Kind : uint8_t { None, Rect, Circle, Segment };

    explicit CollisionShape2D(std::string name = "CollisionShape2D") : Node2D(std::move(name)) {}
    ~CollisionShape2D() override;

    // Full width and height, centred on the node.
    void set_rect(Vec2 size);
    void set_circle(float radius);
    void set_segment(Vec2 a, Vec2 b);
    Kind kind() const { return kind_; }
    Vec2 rect_size() const { return size_; }
    float circle_radius() const { return radius_; }
    Vec2 segment_a() const { return a_; }
    Vec2 segment_b() const { return b_; }

    // A disabled shape takes no part in collisions, overlaps or ray casts.
    void set_disabled(bool disabled);
    bool is_disabled() const { return disabled_; }

    // One-way shapes block only what comes against their local -y side (from above when upright).
    void set_one_way_collision(bool on);
    bool is_one_way_collision() const { return one_way_; }

    // The body or area this shape belongs to (its parent), or nullptr.
    CollisionObject2D* owner_object() const { return owner_; }

  protected:
    void enter_tree() override;
    void exit_tree() override;

  private:
    void changed();

    Kind kind_ = Kind::None;
    Vec2 size_;
    float radius_ = 0.0f;
    Vec2 a_, b_;
    bool disabled_ = false;
    bool one_way_ = false;
    CollisionObject2D* owner_ = nullptr;
};

}  // namespace sb
