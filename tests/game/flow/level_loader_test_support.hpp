// A small world for the level loader's tests: a tree with the main scene's save store (in a
// temporary folder), a level container, stand-in levels built in code, and recording stand-ins
// for the controllers the loader talks to.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/node2d.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input_map.hpp"
#include "game/flow/level_loader.hpp"
#include "game/flow/main_scene.hpp"
#include "game/level/general_level_controller.hpp"
#include "game/persistence/save_load.hpp"
#include "game/persistence/save_schema.hpp"
#include "game/player/player_chara.hpp"
#include "game/state/global.hpp"
#include "game/state/main_scene_calls.hpp"
#include "game/state/scenes.hpp"

namespace sb::game::testing {

// A record in its stored form, as the tests write and check it.
using Record = nlohmann::ordered_json;

// Owns one new temporary folder for as long as the object lives. An empty path_ means creation
// failed, and the destructor then removes nothing.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sb_flow_XXXXXX").string();
        // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable string, and that
        // same string then holds the real path.
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder() {
        // With an error code, remove_all reports a file system failure here instead of throwing
        // out of the destructor, which would end the test program.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Answers the loader's menu requests by writing them down, so tests can compare the exact
// sequence. set_playing leaves no entry; only its latest state is kept.
class RecordingMenuLoader : public sb::Node, public MenuLoaderCalls {
  public:
    RecordingMenuLoader() : Node("menu_loader") {}
    std::vector<std::string> calls;
    bool playing = false;
    void set_playing(bool state) override { playing = state; }
    void load_intro_cutscene(int save_file, const StoryRecord&, bool ending) override {
        // The record is ignored: file 2 without the ending reads "cutscene 2 intro".
        calls.push_back("cutscene " + std::to_string(save_file) + (ending ? " ending" : " intro"));
    }
    void load_end_credits() override { calls.push_back("load_end_credits"); }
    void unload_end_credits() override { calls.push_back("unload_end_credits"); }
    void load_keyboard_test() override { calls.push_back("keyboard_test"); }
    // Fills both lists, while show_notice fills only notices, so "main_menu" in calls tells an
    // ended run from a plain notice.
    void end_failed_run(const std::string& notice) override {
        calls.push_back("main_menu");
        notices.push_back(notice);
    }
    void show_notice(const std::string& notice) override { notices.push_back(notice); }
    std::vector<std::string> notices;
};

// Keeps the music requests in one list, so their order shows too: playing 3, then changing to 4,
// gives "play 3", "change 4".
class RecordingMusic : public sb::Node, public MusicControllerCalls {
  public:
    RecordingMusic() : Node("music_controller") {}
    std::vector<std::string> calls;
    void play_levels_music(int n) override { calls.push_back("play " + std::to_string(n)); }
    void change_level_music(int n) override { calls.push_back("change " + std::to_string(n)); }
    void death_distortion() override { calls.push_back("distortion"); }
    void reset_last_level_music() override { calls.push_back("reset_last"); }
};

// A level as the loader sees one: a root whose first child is the level controller, and the two
// characters.
inline std::unique_ptr<sb::Node> stand_in_level() {
    auto root = std::make_unique<sb::Node2D>("level");
    // The order of the children matters: live_levels() looks for the controller at child 0, and
    // chara() expects the characters at 1 and 2.
    root->add<GeneralLevelController>();
    auto* left = root->add<PlayerChara>();
    left->set_name("left");
    left->add_to_group("player_chara");
    auto* right = root->add<PlayerChara>();
    right->set_name("right");
    right->add_to_group("player_chara");
    return root;
}

// Googletest builds a new fixture for each test, so the folder, tree and counters start fresh.
// Global and the scene registry are reached through free or static calls, so SetUp resets them
// itself.
class LoaderWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        Global::reinit(BuildFlags{false, false});
        // Comes before the registrations below, which it would otherwise wipe.
        reset_scene_registry();
        register_main_scene_scenes();
        for (int i = 0; i < LEVEL_COUNT; ++i) {
            std::string path = level_scene_path(i);
            // The builder keeps its own copy of the path, since the loop's string is gone by the
            // time a level is built.
            register_scene(path, [this, path] {
                ++builds[path];
                return stand_in_level();
            });
        }
        std::filesystem::create_directories(folder.path() / "exe");
        std::filesystem::create_directories(folder.path() / "user");
        // Both folders lie inside the temporary one and the locale is fixed, so results don't
        // depend on the machine's saves or language.
        SaveLoadConfig config;
        config.executable_dir = folder.path() / "exe";
        config.user_data_dir = folder.path() / "user";
        config.system_locale = [] { return std::string("en_US.UTF-8"); };
        // The tree takes ownership; the cast only recovers the type of the node just made.
        save_load = static_cast<SaveLoad*>(
            tree.root()->add_child(std::make_unique<SaveLoad>(std::move(config))));
        loader = tree.root()->add<LevelLoader>();
        container = tree.root()->add<sb::Node2D>("level_container");
        menu = tree.root()->add<RecordingMenuLoader>();
        music = tree.root()->add<RecordingMusic>();
        loader->level_container = container;
        loader->save_load = save_load;
        loader->menu_loader = menu;
        loader->music_controller = music;
        // A fixed seed makes the loader's random choices repeat from run to run.
        loader->seed_random(42);
        auto& input = sb::InputMap::of(tree);
        for (const char* action : {"reset", "next_level", "previous_level"})
            input.add_action(action);
    }
    // The level builders hold this fixture's address, so they must not outlive it.
    void TearDown() override { reset_scene_registry(); }

    // Steps the tree by a fixed delta, without waiting for real time.
    void frames(int n) {
        for (int i = 0; i < n; ++i) tree.iteration(sb::SceneTree::PHYSICS_DELTA);
    }
    // One frame with `action` held, then released.
    void tap(const std::string& action) {
        // A tap costs two frames, which a test that counts frames must include. The released frame
        // lets the next tap count as a new press.
        auto& input = sb::InputMap::of(tree);
        input.action_press(action);
        frames(1);
        input.action_release(action);
        frames(1);
    }
    // The levels under the container that are not on their way out.
    std::vector<sb::Node*> live_levels() const {
        // A level queued for deletion can still be a child of the container beside its
        // replacement, so it is filtered out.
        std::vector<sb::Node*> out;
        for (const auto& child : container->children())
            if (!child->is_queued_for_deletion() &&
                dynamic_cast<GeneralLevelController*>(child->child(0)))
                out.push_back(child.get());
        return out;
    }
    // Counts rebuilds as well: one level built twice and another once give 3.
    int total_builds() const {
        int n = 0;
        for (const auto& [path, count] : builds) n += count;
        return n;
    }
    // 0 is the left character and 1 the right, taken from the first live level; null if there is
    // none.
    PlayerChara* chara(int i) const {
        auto levels = live_levels();
        if (levels.empty()) return nullptr;
        return dynamic_cast<PlayerChara*>(levels.front()->child(static_cast<size_t>(1 + i)));
    }
    // Starts levels mode on `level` and lets it enter.
    void start_level(int level, int when_winning = 0, int mirror = 0, int swap = 0) {
        // The options go in before load_level(), which starts the level they describe.
        loader->load_single_level_options(level, when_winning, mirror, swap);
        loader->load_level();
        frames(1);
    }
    // Story mode from a record in its stored form, read as the save store reads it.
    void load_story(int save_file, const Record& stored) {
        // Runs no frame, unlike start_level(), so the caller steps the tree.
        loader->load_stats(save_file, read_story_record(stored));
    }
    // Reads what the save store holds, not the loader's running state. A file without an entry
    // gives a null record.
    Record saved_record(int save_file) const {
        Value data = save_load->get_loaded_data();
        std::string key = SaveLoad::save_file_key(save_file);
        return data.contains(key) ? data[key] : Record();
    }
    // Gives an empty object, not null, when nothing is stored.
    Record achievements() const {
        Value data = save_load->get_loaded_data();
        return data.contains("achievements") ? data["achievements"] : Record::object();
    }

    // Declared before the tree so that it is destroyed after it: the folder outlasts the save
    // store living in the tree.
    TempFolder folder;
    sb::SceneTree tree;
    // These pointers only observe nodes the tree owns, and are null until SetUp.
    SaveLoad* save_load = nullptr;
    LevelLoader* loader = nullptr;
    sb::Node2D* container = nullptr;
    RecordingMenuLoader* menu = nullptr;
    RecordingMusic* music = nullptr;
    // Builds per scene path; a level never built has no entry.
    std::map<std::string, int> builds;
};

}  // namespace sb::game::testing
