/*
 * Adds up frame time and turns the running total into the logo's opacity, so the picture depends
 * on elapsed seconds alone. build_splash wires the logo handle, ready loads its texture, and
 * process runs until the total is reached, when finish calls the menu loader once. A missing logo
 * leaves the picture out but does not change the timing.
 */
#include "game/cutscenes/splash.hpp"

#include <algorithm>

#include "engine/core/scene_tree.hpp"
#include "engine/render/color_rect.hpp"
#include "engine/render/sprite2d.hpp"
#include "engine/render/texture_registry.hpp"
#include "game/state/global.hpp"
#include "game/state/loader_calls.hpp"

namespace sb::game {

namespace {
constexpr float SPLASH_PICTURE_WIDTH = 448.0f;  // px
constexpr float SPLASH_PICTURE_HEIGHT = 256.0f;
constexpr const char* SPLASH_LOGO = "assets/ui/logo_studio.png";

// The logo's opacity `t` seconds in.
float splash_opacity(double t) {
    // `at` is measured from the start of the step being tested, since each step takes its own
    // length off. At t = 0.5 it is 0.25, half of the fade-in, so the opacity is 0.5; t = 1.25 is
    // 0.25 s into the fade-out and gives 0.5 again.
    double at = t - Splash::WAIT_IN;
    if (at <= 0.0) return 0.0f;
    if (at < Splash::FADE_IN) return static_cast<float>(at / Splash::FADE_IN);
    at -= Splash::FADE_IN;
    if (at < Splash::HOLD) return 1.0f;
    at -= Splash::HOLD;
    if (at < Splash::FADE_OUT) return static_cast<float>(1.0 - at / Splash::FADE_OUT);
    return 0.0f;
}
}  // namespace

Splash::Splash() : Node2D("splash") {}

void Splash::ready() {
    sb::Sprite2D* sprite = logo.get();
    if (!sprite || !tree()) return;
    sprite->texture = tree()->service<sb::TextureRegistry>().load(
        (Global::get().resources().data_dir() / SPLASH_LOGO).string());
    sprite->modulate.a = 0.0f;
}

void Splash::process(double delta) {
    if (done_) return;
    elapsed_ += delta;
    if (sb::Sprite2D* sprite = logo.get()) sprite->modulate.a = splash_opacity(elapsed_);
    // A hair of slack, so that 105 steps of 1/60 s end it.
    if (elapsed_ + 1e-9 >= total_seconds()) finish();
}

void Splash::finish() {
    // Set before the loader is called, so that a further process call does nothing. Without a
    // loader the splash still frees itself.
    done_ = true;
    if (auto* loader = dynamic_cast<MenuNavigationCalls*>(menu_loader.get()))
        loader->load_main_menu();
    if (!is_queued_for_deletion()) queue_free();
}

std::unique_ptr<sb::Node> build_splash() {
    auto scene = std::make_unique<Splash>();
    scene->add<sb::ColorRect>("bg", Vec2{SPLASH_PICTURE_WIDTH, SPLASH_PICTURE_HEIGHT},
                              Color::hex("#0b0a12"));
    auto* sprite = scene->add<sb::Sprite2D>("logo");
    sprite->position = {SPLASH_PICTURE_WIDTH / 2.0f, SPLASH_PICTURE_HEIGHT / 2.0f};
    sprite->scale = {Splash::LOGO_SCALE, Splash::LOGO_SCALE};
    sprite->modulate.a = 0.0f;
    scene->logo = sprite;
    return scene;
}

}  // namespace sb::game
