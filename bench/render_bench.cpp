// 20,000 sprites into a 1920 x 1080 view, as the game draws them: a 448 x 256 world at zoom
// 4.21875, 16 x 16 tiles from one sheet, shown through a post-effect. Reports the CPU time of
// building the batch and the frames per second of the whole frame (GL through the offscreen
// driver, so on this machine that is Mesa's software renderer).
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstdlib>
#include <random>

#include "engine/core/scene_tree.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/gl_renderer.hpp"
#include "engine/render/sprite2d.hpp"

namespace {

using namespace sb;

constexpr int SPRITES = 20000;
constexpr float ZOOM = 1080.0f / 256.0f;

// A stand-in for the CRT effect's cost: three samples, scanlines and a vignette.
const char* EFFECT = R"(
uniform float aberration;
uniform float scanlines_opacity;
uniform vec2 resolution;
void main() {
    vec2 d = vec2(aberration, 0.0);
    vec3 c = vec3(picture(uv + d).r, picture(uv).g, picture(uv - d).b);
    float line = sin(uv.y * resolution.y * 3.14159 * 2.0) * 0.5 + 0.5;
    c *= 1.0 - scanlines_opacity * line;
    vec2 v = uv * (1.0 - uv);
    c *= pow(v.x * v.y * 16.0, 0.3);
    frag_color = vec4(c, 1.0);
}
)";

struct Scene {
    SceneTree tree;
    ViewCamera camera;
    Scene() {
        auto& reg = tree.service<TextureRegistry>();
        Image sheet(64, 64);
        for (int i = 0; i < 16; ++i)
            sheet.fill_rect((i % 4) * 16, (i / 4) * 16, 16, 16, 0x2a2742ffu + (uint32_t(i) << 24));
        Texture tex = reg.create("sheet", std::move(sheet));
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> x(0, 448), y(0, 256);
        for (int i = 0; i < SPRITES; ++i) {
            auto* s = tree.root()->add<Sprite2D>();
            s->texture = tex;
            s->hframes = s->vframes = 4;
            s->frame = i % 16;
            s->position = {x(rng), y(rng)};
            s->z_index = i % 3;
            s->flip_h = i % 2;
        }
        camera.position = {224, 128};
        camera.zoom = {ZOOM, ZOOM};
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void BM_BuildBatch(benchmark::State& state) {
    Scene& s = scene();
    SpriteBatch batch;
    Transform2D w2v = s.camera.world_to_view({1920, 1080});
    for (auto _ : state) {
        batch.clear();
        draw_tree(s.tree.root(), batch);
        batch.build(w2v, s.tree.service<TextureRegistry>());
        benchmark::DoNotOptimize(batch.vertices().data());
    }
    state.counters["sprites"] = double(batch.sprite_count());
    state.counters["runs"] = double(batch.runs().size());
}
BENCHMARK(BM_BuildBatch)->Unit(benchmark::kMillisecond);

void BM_Frame1080(benchmark::State& state) {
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
    PostEffect fx(
        "bench", EFFECT,
        {{"aberration", 0.002f}, {"scanlines_opacity", 0.25f}, {"resolution", Vec2{448, 256}}});
    r.set_window_size({1920, 1080});
    r.set_view_rect({0, 0, 1920, 1080});
    Scene& s = scene();
    // Argument 1: the game's zoom (every sprite 67 px wide, the screen covered ~45 times over);
    // argument 0: zoom 1 (16 px sprites), which shows the cost that is not filling pixels.
    ViewCamera camera = s.camera;
    if (state.range(0) == 0) camera.zoom = {1.0f, 1.0f};
    for (auto _ : state) {
        r.draw_view(s.tree.root(), camera, s.tree.service<TextureRegistry>());
        r.present(&fx, 0.0);
        glFinish();
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(GlRenderer::describe_context());
}
BENCHMARK(BM_Frame1080)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
