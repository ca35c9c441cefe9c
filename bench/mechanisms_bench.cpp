// One frame of a level busy with mechanisms: the two characters running and jumping on the busy
// map among 20 boxes, 6 smashers, 6 maces and 6 moving spike balls, all started. A frame here is
// one fixed step and the per-frame updates that move the swings, tracks and drops.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/node2d.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input_map.hpp"
#include "engine/resource/resource_cache.hpp"
#include "game/mechanisms/box.hpp"
#include "game/mechanisms/mace.hpp"
#include "game/mechanisms/moving_spikeball.hpp"
#include "game/mechanisms/smasher.hpp"
#include "game/player/player_chara.hpp"
#include "game/state/global.hpp"
#include "game/state/scenes.hpp"

namespace {

using namespace sb::game;

// Builds the level and its mechanisms once, outside the timed loop. The inner scope makes the tree
// go away before the Global entries are put back at the end.
void BM_FixedStepOfALevelFullOfMechanisms(benchmark::State& state) {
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
        sb::Node* root = tree.root()->add_child(std::move(level));
        // These 30 frames run before the characters are looked up in Global, and keep the level's
        // start out of the timing.
        for (int i = 0; i < 30; ++i) tree.iteration(sb::SceneTree::PHYSICS_DELTA);
        auto& charas = Global::get().player_charas;
        if (!charas[0] || !charas[1]) {
            state.SkipWithError("the busy fixture map has no characters");
            return;
        }
        // The hazards must not end the run, or the later steps would measure characters that no
        // longer play.
        for (auto& c : charas) c->set_immortal(true);
        sb::Node* layout = root->child(0);
        // The position is set before the node joins the tree, so it enters at its final place.
        // Ownership then passes to the layout node.
        auto put = [layout](auto made, sb::Vec2 at) {
            made->position = at;
            layout->add_child(std::move(made));
        };
        // Every second box gets true, and x runs from 40 to 420 in steps of 20.
        for (int i = 0; i < 20; ++i) put(build_box_scene(i % 2 == 1), {40.0f + 20.0f * i, 40.0f});
        for (int i = 0; i < 6; ++i) put(build_smasher_scene(), {60.0f + 64.0f * i, 32.0f});
        // The first argument cycles through 2, 3, 4, 5 and then 2, 3 again, so the six maces are
        // not all alike.
        for (int i = 0; i < 6; ++i)
            put(build_mace_scene(2 + i % 4, false, false), {48.0f + 70.0f * i, 24.0f});
        for (int i = 0; i < 6; ++i) {
            // The length is written before put() moves the pointer away and adds the node to the
            // tree.
            auto s = build_moving_spikeball_scene(false);
            s->length = 4;
            put(std::move(s), {40.0f + 64.0f * i, 120.0f});
        }
        // Sent once by hand after all the mechanisms are in place, so they are running before the
        // first timed step.
        charas[0]->emit_first_input();
        long step = 0;
        for (auto _ : state) {
            // Steps 0 to 59 give true and 60 to 119 false. The characters run in opposite
            // directions, and the old direction is released before the new one is pressed, so
            // neither holds both.
            bool right = (step / 60) % 2 == 0;
            input.action_release(right ? "left_l" : "right_l");
            input.action_release(right ? "right_r" : "left_r");
            input.action_press(right ? "right_l" : "left_l");
            input.action_press(right ? "left_r" : "right_r");
            // The press lasts one step and the next 29 release it, so each jump is a new press and
            // not a held key.
            if (step % 30 == 0) {
                input.action_press("up_l");
                input.action_press("up_r");
            } else {
                input.action_release("up_l");
                input.action_release("up_r");
            }
            if (state.range(0))
                tree.iteration(sb::SceneTree::PHYSICS_DELTA);
            else
                tree.physics_step();
            ++step;
        }
    }
    // The tree is gone here, so the entries are cleared to keep a later benchmark in this process
    // from finding these characters.
    Global::get().player_charas = {};
    Global::get().set_data_dir(sb::ResourceCache::find_data_dir({}));
}
// 0: the fixed step alone; 1: the whole frame around it.
BENCHMARK(BM_FixedStepOfALevelFullOfMechanisms)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
