/*
 * Drives the game through a queue of level and deal pairs and saves one captured picture for each.
 * ready() fills the queue; process() then runs a small state machine that counts down wait_ and
 * acts when it runs out: start a first level, unload it, load the wanted deal, let it settle,
 * capture. The capture callback, not process(), advances next_ and starts the next round. stage_,
 * wait_ and next_ are the state these steps share, and both an emptied queue and a failed picture
 * end in finish().
 */
#include "game/flow/level_screenshot_taker.hpp"

#include <system_error>

#include "engine/audio/audio_server.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/display.hpp"
#include "game/flow/level_loader.hpp"
#include "game/flow/menu_loader.hpp"
#include "game/level/level_previews.hpp"
#include "game/persistence/save_load.hpp"
#include "game/presentation/crt_shader.hpp"
#include "game/state/global.hpp"
#include "game/state/level_loader_rules.hpp"
#include "game/state/scenes.hpp"

namespace sb::game {

LevelScreenshotTaker::LevelScreenshotTaker(std::filesystem::path folder)
    : Node("level_screenshot_taker"), folder_(std::move(folder)) {
    // The level loader pauses the tree on a death; the tool goes on regardless.
    set_process_mode(ProcessMode::Always);
}

std::vector<int> LevelScreenshotTaker::levels_with_maps() {
    std::vector<int> levels;
    const std::filesystem::path data = Global::get().resources().data_dir();
    // The error code form of exists() reports a path that cannot be examined as missing instead of
    // throwing, so such a level is left out.
    std::error_code error;
    for (int i = TUTORIAL_LEVEL; i <= FINAL_LEVEL; ++i)
        if (std::filesystem::exists(data / level_map_path(level_scene_path(i)), error))
            levels.push_back(i);
    return levels;
}

void LevelScreenshotTaker::ready() {
    // Plain, then mirrored, swapped and both, as the picture names go.
    const std::vector<int> levels = levels_with_maps();
    // The deal is the outer loop, so one deal is finished for all levels before the next begins.
    // With two levels, shots 0 and 1 are plain, 2 and 3 mirrored, 4 and 5 swapped, 6 and 7 both.
    for (auto [mirror, swap] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
        for (int level : levels) shots_.push_back({level, mirror, swap});
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (CrtShader* crt = crt_shader.get()) {
        crt->set_curvature(false);
        crt->set_scanlines(false);
        crt->set_distortion(false);
        crt->set_aberration(false);
    }
    sb::audio_server(*tree()).set_bus_mute(0, true);
    sb::log::print("previews: " + std::to_string(shots_.size()) + " pictures of " +
                   std::to_string(levels.size()) + " levels into " + folder_.string());
}

void LevelScreenshotTaker::process(double /*delta*/) {
    // The view as drawn: the CRT's remaining shading stays out of the pictures.
    tree()->service<sb::Display>().post_effect = nullptr;
    if (stage_ == Stage::Done || stage_ == Stage::Capturing) return;
    // A wait of 6 set in one step lets five steps pass and acts on the sixth.
    if (--wait_ > 0) return;
    switch (stage_) {
        case Stage::Starting:
            // As if chosen in the level select, which also takes the menu away. The tool is no
            // keyboard player: the first-play keyboard test would cover the pictures.
            if (MenuLoader* menus = menu_loader.get()) {
                // The setting has to be stored before manage_load_level, which reads it to decide
                // whether the keyboard test is pending.
                if (SaveLoad* store = menus->save_load.get())
                    if (!store->settings().keyboard_test)
                        store->save_settings("keyboard_test", true);
                menus->manage_load_level(TUTORIAL_LEVEL, 0, 0, 0);
            }
            stage_ = Stage::WarmingUp;
            wait_ = START_WAIT_STEPS;
            return;
        case Stage::WarmingUp:
            return unload_for_next();
        case Stage::Unloaded:
            return start_shot();
        case Stage::Settling:
            return take_shot();
        default:
            return;
    }
}

void LevelScreenshotTaker::unload_for_next() {
    // The end of the queue is noticed here, before anything is unloaded. An empty queue also
    // arrives here after the warm-up and finishes as a success with 0 pictures.
    if (next_ >= shots_.size()) return finish(true);
    if (LevelLoader* loader = level_loader.get()) loader->unload_level();
    stage_ = Stage::Unloaded;
    wait_ = UNLOAD_WAIT_STEPS;
}

void LevelScreenshotTaker::start_shot() {
    const Shot& shot = shots_[next_];
    if (LevelLoader* loader = level_loader.get()) {
        loader->load_single_level_options(shot.level, 0, shot.mirror, shot.swap);
        loader->load_level();
    }
    stage_ = Stage::Settling;
    wait_ = SETTLE_STEPS;
}

void LevelScreenshotTaker::take_shot() {
    const Shot shot = shots_[next_];
    const auto variant = LevelPreviewsCalls::variant_for(shot.mirror, shot.swap);
    const std::filesystem::path path =
        folder_ / (LevelPreviews::picture_name(shot.level, variant) + ".png");
    // Set before the request, so that process() idles until the callback has moved the stage on,
    // and so that this line cannot overwrite a stage the callback has set.
    stage_ = Stage::Capturing;
    sb::Handle<sb::Node> self(this);
    tree()->service<sb::Display>().request_capture(
        [this, self, path](sb::Result<sb::Image> picture) {
            if (!self) return;
            // An empty text stands for success; otherwise it holds the capture's error or the one
            // from writing the PNG.
            std::string why = picture ? picture->save_png(path) : picture.error();
            if (!why.empty()) {
                sb::log::error("previews: cannot write " + path.string() + ": " + why);
                return finish(false);
            }
            ++written_;
            ++next_;
            unload_for_next();
        });
}

// One failed picture ends the whole run, and the shots behind it are not tried. The stage is set
// before the callback is called, so process() does no more work afterwards.
void LevelScreenshotTaker::finish(bool ok) {
    stage_ = Stage::Done;
    failed_ = !ok;
    sb::log::print("previews: " + std::to_string(written_) + " pictures written");
    if (finished) finished(ok);
}

}  // namespace sb::game
