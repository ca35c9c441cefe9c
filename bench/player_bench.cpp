// One fixed step of a level with the two characters running and jumping on a busy map (many
// merged tile shapes, one-way ledges, spikes): the motor, its ray readings, the contacts and the
// physics world's own step. It has to leave most of the 16.7 ms frame to everything else.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_map.hpp"
#include "engine/resource/resource_cache.hpp"
#include "game/player/player_chara.hpp"
#include "game/state/global.hpp"
#include "game/state/scenes.hpp"

namespace {

using namespace sb::game;

void BM_FixedStepOfTwoCharactersOnABusyMap(benchmark::State& state) {
    Global::reinit(BuildFlags{false, false});
    Global::get().set_data_dir(std::filesystem::path(SB_FIXTURES_DIR) / "player");
    {
        sb::SceneTree tree;
        auto& input = sb::InputMap::of(tree);
        for (const char* a : {"up_l", "right_l", "left_l", "up_r", "right_r", "left_r"})
            input.add_action(a);
        auto level = instantiate_scene("scenes/levels/chars_busy");
        if (!level) {
            state.SkipWithError("the busy fixture map does not load");
            return;
        }
        tree.root()->add_child(std::move(level));
        for (int i = 0; i < 30; ++i) tree.iteration(sb::SceneTree::PHYSICS_DELTA);
        auto& charas = Global::get().player_charas;
        if (!charas[0] || !charas[1]) {
            state.SkipWithError("the busy fixture map has no characters");
            return;
        }
        // Spikes must not end the run: the characters keep running and jumping.
        for (auto& c : charas) c->set_immortal(true);
        long step = 0;
        for (auto _ : state) {
            // Run one way and the other, jumping every half second.
            bool right = (step / 60) % 2 == 0;
            input.action_release(right ? "left_l" : "right_l");
            input.action_release(right ? "right_r" : "left_r");
            input.action_press(right ? "right_l" : "left_l");
            input.action_press(right ? "left_r" : "right_r");
            if (step % 30 == 0) {
                input.action_press("up_l");
                input.action_press("up_r");
            } else {
                input.action_release("up_l");
                input.action_release("up_r");
            }
            tree.physics_step();
            ++step;
        }
        if (charas[0]->is_dead() || charas[0]->win)
            state.SkipWithError("the characters stopped playing");
    }
    Global::get().player_charas = {};
    Global::get().set_data_dir(sb::ResourceCache::find_data_dir({}));
}
BENCHMARK(BM_FixedStepOfTwoCharactersOnABusyMap)->Unit(benchmark::kMicrosecond);

}  // namespace
