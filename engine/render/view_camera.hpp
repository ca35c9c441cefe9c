// How the world is seen in the view: a camera position, a zoom (screen pixels per world pixel)
// and an offset. A centred camera puts its position in the middle of the view; otherwise at the
// view's top-left corner.
#pragma once

#include "engine/core/math.hpp"

namespace sb {

struct ViewCamera {
    Vec2 position;
    Vec2 zoom{1.0f, 1.0f};
    Vec2 offset;
    bool centered = true;

    // Maps world pixels to view pixels for a view of `view_size` pixels.
    Transform2D world_to_view(Vec2 view_size) const;
    // The world rectangle the view shows.
    Rect2 visible_world_rect(Vec2 view_size) const;
};

}  // namespace sb
