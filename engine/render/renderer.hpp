// What the app's loop asks of a renderer once a frame: draw the scene into the view through a
// camera, then show the view in its rectangle of the window through a post-effect. Two kinds: the
// GL renderer and the null renderer of headless runs (which still walks the scene, so every
// node's drawing code runs in tests).
#pragma once

#include <algorithm>

#include "engine/core/math.hpp"
#include "engine/core/node.hpp"
#include "engine/core/result.hpp"
#include "engine/render/image.hpp"
#include "engine/render/post_effect.hpp"
#include "engine/render/sprite_batch.hpp"
#include "engine/render/texture_registry.hpp"
#include "engine/render/view_camera.hpp"

namespace sb {

struct ViewRect {
    int x = 0, y = 0;           // top-left corner in window pixels
    int width = 0, height = 0;  // the view's picture has this pixel size
    constexpr bool operator==(const ViewRect&) const = default;
};

// The world rectangle a view shows through `camera`, a picture pixel wider on every side so that
// quads rounded onto the pixel grid are never cut.
inline Rect2 visible_world_of(const ViewCamera& camera, const ViewRect& view) {
    Rect2 r = camera.visible_world_rect({float(view.width), float(view.height)});
    Vec2 lo{std::min(r.position.x, r.end().x), std::min(r.position.y, r.end().y)};
    Vec2 hi{std::max(r.position.x, r.end().x), std::max(r.position.y, r.end().y)};
    return Rect2{lo - Vec2{1.0f, 1.0f}, hi - lo + Vec2{2.0f, 2.0f}};
}

class Renderer {
  public:
    virtual ~Renderer() = default;

    // The window's drawable size and where in it the view lies.
    virtual void set_window_size(Vec2i size) = 0;
    virtual void set_view_rect(const ViewRect& rect) = 0;
    virtual ViewRect view_rect() const = 0;

    // The colour of the view where nothing is drawn.
    Color clear_color{0.0f, 0.0f, 0.0f, 1.0f};
    // The colour of the window around the view.
    Color bars_color{0.0f, 0.0f, 0.0f, 1.0f};

    // Draws every visible node under `root` into the view.
    virtual void draw_view(Node* root, const ViewCamera& camera,
                           const TextureRegistry& textures) = 0;
    // Shows the view in its rectangle through `effect` (nullptr: copy it unchanged).
    virtual void present(const PostEffect* effect, double time_seconds) = 0;
    // The picture shown in the window, as drawn by the last `present`.
    virtual Result<Image> capture() = 0;

    // Quads drawn into the view by the last `draw_view`.
    virtual size_t last_sprite_count() const = 0;
};

}  // namespace sb
