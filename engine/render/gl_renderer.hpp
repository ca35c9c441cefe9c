// The OpenGL 3.3 core renderer (through libepoxy), which also runs on OpenGL ES 3.0 for the phone
// build. Needs a current GL context, such as the one `Window` makes; its programs are compiled in
// the dialect of that context, and everything else is the same on both.
//
// The view is an off-screen framebuffer of the view rectangle's pixel size; sprites are drawn into
// it with nearest filtering, scaled by the camera's zoom, then the framebuffer is drawn into its
// rectangle of the window through the post-effect program.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/renderer.hpp"
#include "engine/render/shader_source.hpp"

namespace sb {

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
    SpriteBatch batch_;
};

}  // namespace sb
