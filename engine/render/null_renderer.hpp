// The renderer of headless runs: it walks and batches the scene like the GL renderer, so the
// scene's drawing code runs, but draws nothing and has no picture to capture.
#pragma once

#include "engine/render/renderer.hpp"

namespace sb {

class NullRenderer : public Renderer {
  public:
    void set_window_size(Vec2i size) override { window_size_ = size; }
    void set_view_rect(const ViewRect& rect) override { view_ = rect; }
    ViewRect view_rect() const override { return view_; }
    void draw_view(Node* root, const ViewCamera& camera, const TextureRegistry& textures) override;
    void present(const PostEffect*, double) override {}
    Result<Image> capture() override;
    size_t last_sprite_count() const override { return batch_.sprite_count(); }
    const SpriteBatch& batch() const { return batch_; }

  private:
    Vec2i window_size_{};
    ViewRect view_{};
    SpriteBatch batch_;
};

}  // namespace sb
