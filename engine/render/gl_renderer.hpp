// The OpenGL 3.3 core renderer (through libepoxy), which also runs on OpenGL ES 3.0 for the phone
// build. Needs a current GL context, such as the one `Window` makes; its programs are compiled in
// the dialect of that context, and everything else is the same on both.
//
// The world is drawn into an off-screen framebuffer at its own picture size (the view rectangle
// divided by the camera's zoom: 448 by 256 for a view that shows the native picture), then that
// picture is scaled to its rectangle of the window once, with nearest filtering, by the
// post-effect program (or a plain copy). Drawing at the window's size instead, scaled by the zoom,
// is kept for comparison: it costs a full-window fill for every layer.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/renderer.hpp"
#include "engine/render/shader_source.hpp"

namespace sb {

// How a frame's picture is laid out: its pixel size, the camera the quads are placed with, and
// where the view's part lies in it (offset and size, top-down, as shares of `size`).
struct PictureLayout {
    Vec2i size;
    ViewCamera camera;
    Transform2D world_to_picture;
    float rect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
};
// `native`: at the world's own size (a zoom of at least 1 is left to the final pass); otherwise at
// the view's size.
PictureLayout picture_layout(const ViewRect& view, const ViewCamera& camera, bool native);

class GlRenderer : public Renderer {
  public:
    // Compiles the built-in programs; fails when the context is too old or a program is rejected.
    static Result<std::unique_ptr<GlRenderer>> create();
    ~GlRenderer() override;

    void set_window_size(Vec2i size) override;
    void set_view_rect(const ViewRect& rect) override;
    ViewRect view_rect() const override { return view_; }
    void draw_view(Node* root, const ViewCamera& camera, const TextureRegistry& textures) override;
    void present(const PostEffect* effect, double time_seconds) override;
    Result<Image> capture() override;
    size_t last_sprite_count() const override { return batch_.sprite_count(); }

    // Draws an already built batch into the view (benchmarks and tests that build by hand).
    void draw_batch(SpriteBatch& batch, const ViewCamera& camera, const TextureRegistry& textures);
    // The view's picture as drawn by the last `draw_view` (rows top to bottom).
    Result<Image> capture_view();
    // Whether the world is drawn at its own size (the default) or at the view's.
    void set_native_drawing(bool on) { native_drawing_ = on; }
    bool native_drawing() const { return native_drawing_; }
    // Frames that would show the same picture as the last are not drawn: the scene is redrawn
    // only when its quads, textures or layout changed, and the window only when that or the
    // effect changed (or the effect is animated). Off by default, so every frame draws.
    void set_redraw_only_on_change(bool on);
    // The last `present` drew into the window's back buffer; false: it still shows the picture
    // before, and there is nothing to swap.
    bool last_present_drew() const { return presented_; }
    // The next frame draws in full whatever changed (the window lost its picture, or a capture
    // will read the back buffer).
    void invalidate();

    // The shading language its programs (and post-effects) were compiled in.
    ShaderDialect dialect() const;
    // GL renderer and version strings, for the log.
    static std::string describe_context();

  private:
    struct Impl;
    GlRenderer();
    std::unique_ptr<Impl> impl_;
    ViewRect view_{};
    Vec2i window_size_{};
    bool native_drawing_ = true;
    bool redraw_only_on_change_ = false;
    bool scene_drawn_ = true;  // the last draw_batch changed the view's picture
    bool presented_ = true;
    SpriteBatch batch_;
};

}  // namespace sb
