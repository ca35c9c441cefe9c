// One frame at 1920 by 1080: a room of the game's size (two layers of 16-pixel tiles over the 512
// by 352 map) seen at zoom 4.21875, then shown through the CRT effect with all four switches on,
// or unchanged. First argument 0: the effect off; 1: on. Second argument 1: the world drawn at its
// own size and scaled up by the final pass; 0: drawn at the window's size, as before. "world_ms"
// is the world's own drawing in the same run.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "engine/core/scene_tree.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/gl_renderer.hpp"
#include "engine/render/sprite2d.hpp"
#include "game/presentation/crt_shader.hpp"

namespace {

using namespace sb;

struct Room {
    SceneTree tree;
    ViewCamera camera;
    game::CrtShader* crt = nullptr;
    Room() {
        auto& reg = tree.service<TextureRegistry>();
        Image sheet(128, 96);
        for (int i = 0; i < 48; ++i)
            sheet.fill_rect((i % 8) * 16, (i / 8) * 16, 16, 16, 0x3d3a5cffu + (uint32_t(i) << 24));
        Texture tex = reg.create("tiles", std::move(sheet));
        for (int layer = 0; layer < 2; ++layer)
            for (int row = 0; row < 22; ++row)
                for (int col = 0; col < 32; ++col) {
                    auto* s = tree.root()->add<Sprite2D>();
                    s->texture = tex;
                    s->hframes = 8;
                    s->vframes = 6;
                    s->frame = (row * 32 + col + layer * 7) % 48;
                    s->centered = false;
                    s->position = {col * 16.0f - 32.0f, row * 16.0f - 48.0f};
                    s->z_index = layer;
                }
        crt = tree.root()->add<game::CrtShader>();
        camera.position = {224, 128};
        camera.zoom = {1080.0f / 256, 1080.0f / 256};
    }
};

void BM_ScreenFrame1080(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowConfig config;
    config.hidden = true;
    config.vsync = false;
    config.size = {1920, 1080};
    auto window = Window::create(config);
    if (!window) {
        state.SkipWithError(window.error().c_str());
        return;
    }
    auto renderer = GlRenderer::create();
    if (!renderer) {
        state.SkipWithError(renderer.error().c_str());
        return;
    }
    GlRenderer& r = **renderer;
    r.set_native_drawing(state.range(1) != 0);
    r.set_window_size({1920, 1080});
    r.set_view_rect({0, 0, 1920, 1080});
    Room room;
    room.crt->set_curvature(true);
    room.crt->set_scanlines(true);
    room.crt->set_distortion(true);
    room.crt->set_aberration(true);
    const PostEffect* effect = state.range(0) ? room.crt->material().get() : nullptr;
    auto& textures = room.tree.service<TextureRegistry>();

    double world_seconds = 0.0, t = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        r.draw_view(room.tree.root(), room.camera, textures);
        glFinish();
        world_seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        r.present(effect, t);
        glFinish();
        t += 1.0 / 60.0;
    }
    state.counters["world_ms"] = world_seconds * 1000.0 / double(state.iterations());
    state.counters["sprites"] = double(r.last_sprite_count());
    state.SetLabel(std::string(state.range(0) ? "CRT, all four switches on" : "effect off") +
                   (state.range(1) ? ", native picture" : ", window-sized picture"));
}
BENCHMARK(BM_ScreenFrame1080)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
