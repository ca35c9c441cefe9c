// The fixture levels of the shooters, quantum cubes, directional blocks and swappers
// (tests/fixtures/mechanisms), played through the real main scene, loader, characters and physics
// in whole fixed steps, and their committed replays dealt the four ways a level can be dealt.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input_map.hpp"
#include "engine/resource/resource_cache.hpp"
#include "game/flow/level_loader.hpp"
#include "game/flow/main_scene.hpp"
#include "game/flow/replay_session.hpp"
#include "game/persistence/save_load.hpp"
#include "game/player/player_chara.hpp"
#include "game/player/replay.hpp"
#include "game/state/global.hpp"
#include "game/state/level_loader_rules.hpp"
#include "game/state/scenes.hpp"
#include "game/state/steam_manager.hpp"
#include "tests/game/flow/level_loader_test_support.hpp"
#include "tests/game/replay_deals.hpp"
#include "tests/game/save_config_support.hpp"

namespace sb::game::testing {

inline const std::string MECHANISM_3_MAPS = "tests/fixtures/mechanisms/scenes/levels/";
// The level index the fixtures stand in for.
constexpr int MECHANISM_3_LEVEL = 70;

using Deal3 = Deal;

class MechanismLevelWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        Global::reinit(BuildFlags{false, false});
        reset_scene_registry();
        Global::get().set_data_dir(STAFFBOUND_SOURCE_DIR);
        Global::get().seed_random(MECHANISM_3_LEVEL);  // the same draws in every run
        std::filesystem::create_directories(folder.path() / "user");
        main = build_main_scene(tree, scratch_save_config(folder.path()));
        loader = main->level_loader.get();
        auto& input = sb::InputMap::of(tree);
        for (const char* a : REPLAY_ACTIONS)
            if (!input.has_action(a)) input.add_action(a);
    }
    void TearDown() override {
        Global::get().player_charas = {};
        Global::get().set_data_dir(ResourceCache::find_data_dir({}));
        reset_scene_registry();
    }

    // Loads the fixture `name` in place of level MECHANISM_3_LEVEL and runs `settle` frames.
    void play(const std::string& name, Deal3 deal = Deal3::Plain, int settle = 2) {
        if (level()) loader->unload_level();  // entered anew, as from the menu
        const std::string scene = level_scene_path(MECHANISM_3_LEVEL);
        register_scene(scene, [scene, name] {
            return instantiate_level_map(scene, MECHANISM_3_MAPS + name + ".tmx");
        });
        const bool mirror = deal == Deal3::Mirror || deal == Deal3::Both;
        const bool swap = deal == Deal3::Swap || deal == Deal3::Both;
        loader->load_single_level_options(MECHANISM_3_LEVEL, WHEN_WINNING_REPEAT,
                                          mirror ? MODIFIER_ON : MODIFIER_OFF,
                                          swap ? MODIFIER_ON : MODIFIER_OFF);
        loader->load_level();
        frames(settle);
    }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) tree.iteration(sb::SceneTree::PHYSICS_DELTA);
    }
    void press(const std::string& action) { sb::InputMap::of(tree).action_press(action); }
    void release(const std::string& action) { sb::InputMap::of(tree).action_release(action); }
    PlayerChara* chara(int i) const {
        return Global::get().player_charas[static_cast<size_t>(i)].get();
    }
    sb::Node* level() const { return loader->current_level_instance.get(); }
    // The first node of class T in the live level.
    template <class T>
    T* find() const {
        std::vector<T*> all = find_all<T>();
        return all.empty() ? nullptr : all.front();
    }
    template <class T>
    std::vector<T*> find_all() const {
        std::vector<T*> out;
        std::vector<sb::Node*> stack;
        if (sb::Node* l = level()) stack.push_back(l);
        while (!stack.empty()) {
            sb::Node* n = stack.back();
            stack.pop_back();
            if (auto* t = dynamic_cast<T*>(n); t && !n->is_queued_for_deletion()) out.push_back(t);
            for (auto it = n->children().rbegin(); it != n->children().rend(); ++it)
                stack.push_back(it->get());
        }
        return out;
    }
    // A death or reset: the loader reloads the level.
    void retry() {
        loader->reset_level(false);
        frames(2);
    }

    TempFolder folder;
    sb::SceneTree tree;
    MainScene* main = nullptr;
    LevelLoader* loader = nullptr;
};

inline const char* deal3_name(Deal3 d) {
    return deal_name(d);
}

// Plays the committed replay of fixture `name` dealt `d` in a main scene of its own, as a headless
// replay run of the game would: the frame of the meeting, 0 if the heirs never met.
inline uint64_t play_mechanism_3_replay(const std::string& name, Deal3 d,
                                        int max_frames = 60 * 30) {
    const auto path =
        std::filesystem::path(STAFFBOUND_SOURCE_DIR) / (MECHANISM_3_MAPS + name + ".replay");
    Result<Replay> replay = Replay::load(path);
    if (!replay) {
        ADD_FAILURE() << replay.error();
        return 0;
    }
    EXPECT_EQ(replay->map, MECHANISM_3_MAPS + name + ".tmx")
        << "the replay must name its fixture map";
    EXPECT_EQ(replay->level, MECHANISM_3_LEVEL);
    return play_dealt_replay(dealt(*replay, d), replay->level.value_or(MECHANISM_3_LEVEL), d,
                             max_frames);
}

}  // namespace sb::game::testing
