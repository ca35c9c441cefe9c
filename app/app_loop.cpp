#include "app/app_loop.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/audio/audio_server.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input_map.hpp"
#include "engine/platform/event_pump.hpp"
#include "engine/platform/input_devices.hpp"
#include "engine/platform/system.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/camera2d.hpp"
#include "engine/render/display.hpp"
#include "engine/render/gl_renderer.hpp"
#include "engine/render/null_renderer.hpp"
#include "game/state/global.hpp"

namespace sb::app {

namespace {

constexpr double MAX_FRAME_DELTA = 0.25;  // after a stall, do not try to catch up seconds

struct Frame {
    SceneTree& tree;
    Renderer& renderer;
    Display& display;
    TextureRegistry& textures;
};

void draw(Frame& f, Vec2i drawable, double time) {
    ViewRect view = f.display.view_rect();
    f.renderer.set_window_size(drawable);
    f.renderer.set_view_rect(view);
    ViewCamera camera;
    camera.centered = false;
    if (Camera2D* c = Camera2D::find_current(f.tree.root())) camera = c->view_camera();
    f.renderer.draw_view(f.tree.root(), camera, f.textures);
    f.renderer.present(f.display.post_effect.get(), time);
    f.display.run_captures(f.renderer);
}

int write_screenshot(Renderer& renderer, const std::string& path) {
    auto picture = renderer.capture();
    if (!picture) {
        log::error("screenshot: cannot take " + path + ": " + picture.error());
        return 1;
    }
    std::string why = picture->save_png(path);
    if (!why.empty()) {
        log::error("screenshot: " + why);
        return 1;
    }
    return 0;
}

void set_up_services(SceneTree& tree) {
    tree.service<TextureRegistry>().set_base_dir(game::Global::get().resources().data_dir());
    tree.service<Display>().post_effect = std::make_shared<PostEffect>(PostEffect::pass_through());
}

int run_headless(const game::CommandLine& options, const SceneBuilder& build_scene) {
    if (!options.screenshot.empty()) {
        log::error("screenshot: a headless run shows no picture; run without --headless");
        return 1;
    }
    SceneTree tree;
    set_up_services(tree);
    // Nobody hears a headless run: its sounds keep time on the tree's clock (positions, loops and
    // `finished` as with a device) and nothing is decoded or mixed.
    Display& display = tree.service<Display>();
    if (options.window_width > 0)
        display.set_window_size({options.window_width, options.window_height});
    build_scene(tree);
    NullRenderer renderer;
    Frame f{tree, renderer, display, tree.service<TextureRegistry>()};
    // Without --frames a headless run stops after a second of game time.
    long frames = options.frames >= 0 ? options.frames : 60;
    for (long frame = 0; frame < frames; ++frame) {
        tree.iteration(SceneTree::PHYSICS_DELTA);
        // Nothing is shown, so nothing is batched: a headless frame is the simulation alone.
        // Asked-for pictures are still answered (with the reason there is none).
        f.display.run_captures(f.renderer);
    }
    return 0;
}

}  // namespace

Vec2i default_window_size(Vec2i available) {
    int k = std::min(available.x / NATIVE_WIDTH, available.y / NATIVE_HEIGHT);
    k = std::max(k, 1);
    return {NATIVE_WIDTH * k, NATIVE_HEIGHT * k};
}

double frame_wait(double spent, double rate) {
    if (!(rate > 0.0)) return 0.0;
    const double wait = 1.0 / rate - spent;
    return wait > 0.0 ? wait : 0.0;
}

int run(const game::CommandLine& options, const SceneBuilder& build_scene, RestCheck* at_rest) {
    if (options.headless) return run_headless(options, build_scene);
    if (!platform::has_display()) {
        std::fprintf(stderr, "no display: run with --headless or under xvfb-run\n");
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log::error(std::string("window: cannot start video: ") + SDL_GetError());
        return 1;
    }
    int code = 0;
    {
        WindowConfig config;
        config.title = "Staffbound";
        if (options.window_width > 0) {
            config.size = {options.window_width, options.window_height};
        } else {
            SDL_Rect usable{0, 0, NATIVE_WIDTH, NATIVE_HEIGHT};
            SDL_GetDisplayUsableBounds(0, &usable);
            // Leave room for the window's frame and the desktop's panels.
            config.size = default_window_size({usable.w * 9 / 10, usable.h * 9 / 10});
        }
        // A run of fixed length is a test or a tool: it must not wait on the display's refresh.
        config.vsync = options.frames < 0;
        if (game::Global::get().mobile) config.gl_api = GlApi::Es30;
        auto window = Window::create(config);
        if (!window) {
            log::error("window: " + window.error());
            SDL_Quit();
            return 1;
        }
        auto renderer = GlRenderer::create();
        if (!renderer) {
            log::error("renderer: " + renderer.error());
            SDL_Quit();
            return 1;
        }
        EventPump pump;
        (*window)->attach(pump);

        SceneTree tree;
        set_up_services(tree);
        // Keyboard, controllers and touch feed the tree's action map; sound plays on the real
        // device, or silently when there is no sound card.
        InputDevices devices(InputMap::of(tree));
        devices.init({platform::executable_dir() / "gamecontrollerdb.txt",
                      platform::user_data_dir("", "staffbound") / "gamecontrollerdb.txt"});
        devices.attach(pump);
        // A phone build tried on a desktop: the mouse is a finger.
        if (game::Global::get().mobile) devices.set_mouse_as_touch(true);
        // Finding the sound device is slow on some machines: the first frames do not wait for it.
        audio_server(tree).open_device_in_background();
        Display& display = tree.service<Display>();
        display.attach_window(window->get());
        float dpi = 0.0f;
        if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex((*window)->sdl_window()), &dpi, nullptr,
                              nullptr) == 0)
            display.set_screen_dpi(dpi);
        build_scene(tree);
        Frame f{tree, **renderer, display, tree.service<TextureRegistry>()};
        // In play a frame that would show the same picture is not drawn, nor swapped: a menu or
        // the pause screen standing still costs next to nothing. Runs of fixed length (tests,
        // screenshots) draw every frame.
        GlRenderer& gl = **renderer;
        gl.set_redraw_only_on_change(options.frames < 0);
        (*window)->exposed.connect([&gl] { gl.invalidate(); });

        Uint64 last = SDL_GetPerformanceCounter();
        const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
        SDL_DisplayMode mode{};
        const int display_index = SDL_GetWindowDisplayIndex((*window)->sdl_window());
        const double display_rate = display_index >= 0 &&
                                            SDL_GetCurrentDisplayMode(display_index, &mode) == 0 &&
                                            mode.refresh_rate > 0
                                        ? mode.refresh_rate
                                        : DEFAULT_DISPLAY_RATE;
        double clock = 0.0;
        for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
            pump.poll();
            if (pump.quit_requested()) break;
            Uint64 now = SDL_GetPerformanceCounter();
            // Runs of fixed length step exactly one fixed step a frame, so they repeat exactly.
            double delta = options.frames >= 0 ? SceneTree::PHYSICS_DELTA
                                               : std::min((now - last) / ticks, MAX_FRAME_DELTA);
            last = now;
            clock += delta;
            tree.iteration(delta);
            if ((*window)->is_minimized() && options.frames < 0) {
                SDL_Delay(16);  // nothing to show; do not spin
                continue;
            }
            devices.set_touch_area_size((*window)->drawable_size().x, (*window)->drawable_size().y);
            if (display.has_pending_captures()) gl.invalidate();  // it reads the back buffer
            draw(f, (*window)->drawable_size(), clock);
            bool last_frame = options.frames >= 0 && frame + 1 == options.frames;
            if (last_frame && !options.screenshot.empty())
                code = write_screenshot(**renderer, options.screenshot);
            if (gl.last_present_drew()) (*window)->swap();
            // Runs of fixed length go as fast as they can; play waits for the display's rate and a
            // screen at rest for half of it, so a menu never keeps a core busy.
            if (options.frames < 0) {
                const bool resting = at_rest && *at_rest && (*at_rest)();
                const double spent = (SDL_GetPerformanceCounter() - now) / ticks;
                const double wait = frame_wait(
                    spent, resting ? std::min(RESTING_FRAME_RATE, display_rate) : display_rate);
                if (wait > 0.0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
            }
        }
        if (options.frames == 0 && !options.screenshot.empty()) {
            log::error("screenshot: --frames 0 draws no picture");
            code = 1;
        }
    }
    SDL_Quit();
    return code;
}

}  // namespace sb::app
