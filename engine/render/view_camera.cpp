/*
 * Builds the camera's world-to-view transform and inverts it to get the visible rectangle.
 */
#include "engine/render/view_camera.hpp"

namespace sb {

Transform2D ViewCamera::world_to_view(Vec2 view_size) const {
    // Zero zoom counts as 1, since visible_world_rect could not invert a zero scale.
    Vec2 z{zoom.x != 0.0f ? zoom.x : 1.0f, zoom.y != 0.0f ? zoom.y : 1.0f};
    Vec2 eye = position + offset;
    Transform2D t;
    t.x = {z.x, 0.0f};
    t.y = {0.0f, z.y};
    t.origin = Vec2{-eye.x * z.x, -eye.y * z.y} + (centered ? view_size * 0.5f : Vec2{});
    return t;
}

Rect2 ViewCamera::visible_world_rect(Vec2 view_size) const {
    Transform2D inv = world_to_view(view_size).affine_inverse();
    Vec2 a = inv.xform({0.0f, 0.0f});
    Vec2 b = inv.xform(view_size);
    return Rect2{a, b - a};
}

}  // namespace sb
