// A hidden window with a GL context and a renderer, shared by the GL render tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/scene_tree.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/gl_renderer.hpp"

namespace sb::gltest {

struct Gl {
    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderer> renderer;
    std::string error;
};

// A hidden 1344 by 768 window with a context of `api` and a renderer on it.
inline Gl make_gl(GlApi api) {
    Gl made;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowConfig config;
    config.hidden = true;
    config.vsync = false;
    config.size = {1344, 768};
    config.gl_api = api;
    auto w = Window::create(config);
    if (!w) {
        made.error = w.error();
        return made;
    }
    made.window = std::move(w.value());
    auto r = GlRenderer::create();
    if (!r) {
        made.error = r.error();
        return made;
    }
    made.renderer = std::move(r.value());
    return made;
}

inline Gl& gl() {
    static Gl g = make_gl(GlApi::Core33);
    return g;
}

// Draws `tree` into a view of `view` in a window of `window_size` and returns the shown picture.
inline Image render(SceneTree& tree, const ViewCamera& camera, Vec2i window_size, ViewRect view,
                    const PostEffect* effect = nullptr) {
    GlRenderer& r = *gl().renderer;
    // The offscreen driver's surface keeps its first size, so the window is made as large as
    // any test needs and smaller "windows" use its bottom-left corner, which GL counts from.
    EXPECT_LE(window_size.x, gl().window->drawable_size().x);
    EXPECT_LE(window_size.y, gl().window->drawable_size().y);
    r.set_window_size(window_size);
    r.set_view_rect(view);
    r.draw_view(tree.root(), camera, tree.service<TextureRegistry>());
    r.present(effect, 0.0);
    auto img = r.capture();
    EXPECT_TRUE(img) << img.error();
    return img ? std::move(img.value()) : Image();
}

}  // namespace sb::gltest
