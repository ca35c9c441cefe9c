// The real main scene in a temporary folder, with stand-in levels, driven through the action map
// as a player would: a press held for one frame, then released.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_map.hpp"
#include "game/flow/level_loader.hpp"
#include "game/flow/main_scene.hpp"
#include "game/flow/menu_loader.hpp"
#include "game/menus/levels_menu.hpp"
#include "game/menus/main_menu.hpp"
#include "game/menus/menu_entries.hpp"
#include "game/menus/modifiers_menu.hpp"
#include "game/menus/pause_menu.hpp"
#include "game/menus/save_menu.hpp"
#include "game/persistence/save_load.hpp"
#include "game/presentation/ui_sounds.hpp"
#include "game/state/command_line.hpp"
#include "game/state/global.hpp"
#include "game/state/scenes.hpp"
#include "game/state/steam_manager.hpp"
#include "tests/game/flow/level_loader_test_support.hpp"

namespace sb::game::testing {

// A small translation table, so texts are real words and not keys.
inline void load_test_translations() {
    Global& g = Global::get();
    g.translations.clear();
    g.languages = {"en", "es", "jp"};
    auto put = [&g](const std::string& key, const std::string& en, const std::string& jp) {
        g.translations[key] = {{"en", en}, {"es", en}, {"jp", jp}};
    };
    put("mm_play", "Play", "プレイ");
    put("mm_levels", "Levels", "レベル");
    put("mm_settings", "Settings", "設定");
    put("mm_exit", "Exit", "終了");
    put("sm_save", "Save", "セーブ");
    put("sm_modifiers", "Modifiers", "モディファイア");
    put("sm_delete", "Delete", "削除");
    put("sm_back", "Back", "戻る");
    put("sm_level", "Level", "レベル");
    put("sm_retries", "Retries", "リトライ");
    put("sm_time", "Time", "時間");
    put("sm_delete_save", "Delete save", "セーブを削除");
    put("yes", "Yes", "はい");
    put("no", "No", "いいえ");
    put("pm_pause", "Pause", "ポーズ");
    put("pm_continue", "Continue", "続ける");
    put("pm_restart_level", "Restart level", "やり直す");
    put("pm_restart_game", "Restart game", "最初から");
    put("pm_next", "Next level", "次へ");
    put("pm_previous", "Previous level", "前へ");
    put("pm_skip", "Skip", "スキップ");
    put("pm_main", "Main menu", "メインメニュー");
    for (int i = 1; i <= 14; ++i) {
        const std::string n = std::to_string(i);
        put("intro" + n, "Intro sentence " + n + ".", "序文" + n + "。");
    }
    put("end1", "The queen waits above.", "女王は上で待つ。");
    put("end2", "Climb to her together.", "二人で登れ。");
    put("notice_level_failed", "Level # could not be loaded.", "ステージ#を読み込めませんでした。");
    put("notice_story_resumed", "Level # is missing: resuming at level #.",
        "ステージ#がありません。ステージ#から再開します。");
}

class MenuWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        Global::reinit(BuildFlags{mobile_build(), false});
        reset_scene_registry();
        for (int i = 0; i < LEVEL_COUNT; ++i)
            register_scene(level_scene_path(i), [] { return stand_in_level(); });
        std::filesystem::create_directories(folder.path() / "exe");
        std::filesystem::create_directories(folder.path() / "user");
        config.executable_dir = folder.path() / "exe";
        config.user_data_dir = folder.path() / "user";
        config.system_locale = [] { return std::string("en_US.UTF-8"); };
        config.files = file_layer();
        main = build_main_scene(tree, config);
        // A player who has done the first-play keyboard test (it has tests of its own), so that
        // levels start without it.
        main->save_load->save_settings("keyboard_test", true);
        load_test_translations();
        menus = dynamic_cast<MenuLoader*>(main->menu_loader.get());
        loader = main->level_loader.get();
        ASSERT_TRUE(menus && loader);
        loader->seed_random(7);
        menus->quit_game = [this] { ++quits; };
    }
    void TearDown() override {
        reset_scene_registry();
        Global::reinit(BuildFlags{false, false});
    }
    virtual bool mobile_build() const { return false; }
    // The save store's file system; nullptr: the real one.
    virtual FileLayer* file_layer() { return nullptr; }

    // The main menu at once, as a headless start opens it (a window shows the splash first).
    void open_main_menu() {
        CommandLine options;
        options.headless = true;
        ASSERT_TRUE(start_from_command_line(*main, options));
        frames(3);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tree.iteration(sb::SceneTree::PHYSICS_DELTA);
    }
    // One frame with `action` held, then one with it released.
    void tap(const std::string& action) {
        auto& input = sb::InputMap::of(tree);
        input.action_press(action);
        frames(1);
        input.action_release(action);
        frames(1);
    }
    // Skips a story cutscene on screen as a player does: pause, "skip", confirm.
    void skip_cutscene() {
        if (!menus->cutscene_instance()) return;
        tap("pause");
        frames(2);
        tap("ui_down");
        tap("ui_accept");
        frames(3);
    }
    template <class T>
    T* screen() const {
        return dynamic_cast<T*>(menus->current_menu());
    }
    int selection() const {
        MenuScreen* m = menus->current_menu();
        return m && m->options ? m->options->get_current_selection() : -1;
    }
    Record save_file_record(int n) const {
        Value data = main->save_load->get_loaded_data();
        std::string key = SaveLoad::save_file_key(n);
        return data.contains(key) ? data[key] : Record();
    }
    bool level_running() const {
        return loader->current_level_instance.get() != nullptr && !tree.is_paused();
    }

    TempFolder folder;
    SaveLoadConfig config;
    sb::SceneTree tree;
    MainScene* main = nullptr;
    MenuLoader* menus = nullptr;
    LevelLoader* loader = nullptr;
    int quits = 0;
};

}  // namespace sb::game::testing
