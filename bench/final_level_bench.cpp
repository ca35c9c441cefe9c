// The final level at its busiest: both views on the tower, both bosses sweeping and throwing, six
// fireballs in flight. A fixed step (the heirs, the cameras, the bosses, the fireballs and the
// physics of both halves), and the drawing of a frame with both views into the sprite batch that
// the renderer sends to the GPU (the null renderer walks and batches exactly as the GL one does).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_map.hpp"
#include "engine/render/camera2d.hpp"
#include "engine/render/null_renderer.hpp"
#include "engine/render/texture_registry.hpp"
#include "game/final_level/lariat.hpp"
#include "game/final_level/scrolling_level.hpp"
#include "game/flow/level_loader.hpp"
#include "game/flow/main_scene.hpp"
#include "game/persistence/save_load.hpp"
#include "game/player/player_chara.hpp"
#include "game/state/global.hpp"
#include "game/state/level_constants.hpp"
#include "game/state/level_loader_rules.hpp"
#include "game/state/scenes.hpp"

namespace {

using namespace sb::game;

constexpr int FINAL_BENCH_FIREBALLS = 6;

struct FinalLevelScene {
    std::filesystem::path folder;
    sb::SceneTree tree;
    MainScene* main = nullptr;
    ScrollingLevel* level = nullptr;

    FinalLevelScene() {
        Global::reinit(BuildFlags{false, false});
        reset_scene_registry();
        // The source tree holds the maps and the art.
        Global::get().set_data_dir(
            std::filesystem::path(SB_FIXTURES_DIR).parent_path().parent_path());
        folder = std::filesystem::temp_directory_path() / "sb_final_level_bench";
        std::filesystem::create_directories(folder);
        SaveLoadConfig config;
        config.executable_dir = folder;
        config.user_data_dir = folder;
        config.system_locale = [] { return std::string("en"); };
        main = build_main_scene(tree, std::move(config));
        tree.service<sb::TextureRegistry>().set_base_dir(Global::get().resources().data_dir());
        auto& input = sb::InputMap::of(tree);
        for (const char* a : {"up_l", "right_l", "left_l", "up_r", "right_r", "left_r"})
            if (!input.has_action(a)) input.add_action(a);
        LevelLoader* loader = main->level_loader.get();
        loader->load_single_level_options(FINAL_LEVEL, WHEN_WINNING_NEXT, MODIFIER_OFF,
                                          MODIFIER_OFF);
        loader->load_level();
        for (int i = 0; i < 3; ++i) tree.iteration(sb::SceneTree::PHYSICS_DELTA);
        level = dynamic_cast<ScrollingLevel*>(loader->current_level_instance.get());
        if (!level) return;
        // Up on the tower, the heirs kept alive and off their royal ends, so the bosses throw.
        level->jump_to_top();
        for (int h = 0; h < 2; ++h) {
            PlayerChara* c = level->chara_in_half(h);
            if (!c) continue;
            c->set_immortal(true);
            c->set_global_position(c->global_position() + sb::Vec2{h == 0 ? -60.0f : 60.0f, 0});
            c->sync_transform();
        }
        for (int i = 0; i < 300; ++i) tree.iteration(sb::SceneTree::PHYSICS_DELTA);
    }
    ~FinalLevelScene() {
        Global::get().player_charas = {};
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // Keeps six fireballs in the air, three per half.
    void refill_fireballs() {
        int flying = 0;
        for (sb::Node* half : level->halves)
            for (const auto& c : half->child(0)->children())
                if (dynamic_cast<LariatFireball*>(c.get()) && !c->is_queued_for_deletion())
                    ++flying;
        for (int i = flying; i < FINAL_BENCH_FIREBALLS; ++i) {
            const int h = i % 2;
            sb::Node* layout = level->halves[static_cast<size_t>(h)]->child(0);
            auto* f = layout->add_child_typed(build_lariat_fireball());
            const sb::Vec2 top = level->cameras[static_cast<size_t>(h)]->world_center() -
                                 sb::Vec2{static_cast<float>(20 * i - 60), 100.0f};
            f->set_projectile(top, top + sb::Vec2{10.0f, 100.0f}, Lariat::PROJECTILE_SPEED);
        }
    }
};

void BM_FinalLevelFixedStep(benchmark::State& state) {
    FinalLevelScene s;
    if (!s.level) {
        state.SkipWithError("the final level does not load");
        return;
    }
    for (auto _ : state) {
        s.refill_fireballs();
        s.tree.iteration(sb::SceneTree::PHYSICS_DELTA);
    }
}
BENCHMARK(BM_FinalLevelFixedStep)->Unit(benchmark::kMicrosecond);

void BM_FinalLevelFrameBothViews(benchmark::State& state) {
    FinalLevelScene s;
    if (!s.level) {
        state.SkipWithError("the final level does not load");
        return;
    }
    s.refill_fireballs();
    sb::NullRenderer r;
    r.set_window_size({1920, 1080});
    r.set_view_rect({0, 0, 448, 256});
    sb::ViewCamera camera;
    if (sb::Camera2D* c = sb::Camera2D::find_current(s.tree.root())) camera = c->view_camera();
    auto& textures = s.tree.service<sb::TextureRegistry>();
    size_t quads = 0;
    for (auto _ : state) {
        r.draw_view(s.tree.root(), camera, textures);
        quads = r.last_sprite_count();
    }
    state.counters["quads"] = static_cast<double>(quads);
}
BENCHMARK(BM_FinalLevelFrameBothViews)->Unit(benchmark::kMicrosecond);

}  // namespace
