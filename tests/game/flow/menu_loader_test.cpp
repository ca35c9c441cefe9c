// The menu loader: its number texts, the pause flow (clocks, saving, the freeze after a death),
// screens not in the build, the story cutscene's hand-over, and returning to a parent menu.
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "game/menus/menu_scenes.hpp"
#include "game/menus/settings_menu.hpp"
#include "tests/game/menus/menu_test_support.hpp"

namespace sb::game::testing {
namespace {

// The first regular level with no map in the source tree: levels are authored in order, so it
// and the ones after it can stand for levels a build lacks.
bool level_has_map(int level) {
    return std::filesystem::exists(std::filesystem::path(STAFFBOUND_SOURCE_DIR) /
                                   level_map_path(level_scene_path(level)));
}

// The first of `run` levels in a row that have no map yet (levels land out of order).
int first_unmapped_level(int run = 1) {
    for (int i = 1; i + run <= LEVEL_COUNT - 1; ++i) {
        int n = 0;
        while (n < run && !level_has_map(i + n)) ++n;
        if (n == run) return i;
    }
    return -1;
}

std::string level_label(int level) {
    std::string digits = std::to_string(level);
    return std::string(3 - digits.size(), '0') + digits;
}

TEST(MenuLoaderText, NumbersAndTimes) {
    EXPECT_EQ(MenuLoader::get_level_number_string(7), "007");
    EXPECT_EQ(MenuLoader::get_level_number_string(101), "101");
    EXPECT_EQ(MenuLoader::get_retries_number_string(42), "00042");
    EXPECT_EQ(MenuLoader::get_retries_number_string(1234567), "1234567");  // written in full
    const struct {
        double seconds;
        const char* time;
        const char* speedrun;
    } cases[] = {
        {0.0, "0:00:00", "0:00:00:000"},
        {3600.0 + 120.0 + 5.5, "1:02:05", "1:02:05:500"},
        {59.999, "0:00:59", "0:00:59:999"},
        {1.001, "0:00:01", "0:00:01:001"},
        {99 * 3600.0 + 59 * 60 + 59.9, "99:59:59", "99:59:59:900"},
        {100 * 3600.0, "99:59:59", "99:59:59:999"},
        {1e12, "99:59:59", "99:59:59:999"},
        {-4.0, "0:00:00", "0:00:00:000"},
        {std::nan(""), "0:00:00", "0:00:00:000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MenuLoader::get_time_string(c.seconds), c.time) << c.seconds;
        EXPECT_EQ(MenuLoader::get_speedrun_time_string(c.seconds), c.speedrun) << c.seconds;
    }
}

// A story cutscene that records what it is told.
class FakeCutscene : public sb::Node2D, public StoryCutsceneCalls {
  public:
    FakeCutscene() : Node2D("intro_cutscene") {}
    std::vector<std::string> calls;
    int save_file = 0;
    bool active = false;
    void hand_over(sb::Node*, sb::Node*, sb::Node*, sb::Node*, int file,
                   const StoryRecord&) override {
        save_file = file;
    }
    void set_intro() override { calls.push_back("intro"); }
    void set_ending() override { calls.push_back("ending"); }
    void end() override { calls.push_back("end"); }
    void reload_lines() override { calls.push_back("reload_lines"); }
    void set_active(bool on) override { active = on; }
};

// A settings hub: seven entries, enough to see which one a return selects.
class FakeSettings : public MenuScreen {
  public:
    FakeSettings() : MenuScreen("settings_menu") {
        OptionList* list = make_option_list();
        for (int i = 0; i < 7; ++i)
            list->options.push_back(sb::Handle<sb::Node2D>(add<sb::Node2D>("entry")));
    }
    void accept_option(const std::string&, int) override {}
};

// A menu whose entries carry the real screen's names, so a return reads as the entry it selects.
// The hub leaves out its data entry when it is opened from the pause, as the real one does.
class NamedEntries : public MenuScreen {
  public:
    NamedEntries(std::string name, std::vector<std::string> entries)
        : MenuScreen(std::move(name)), entries_(std::move(entries)) {
        make_option_list();
    }
    void accept_option(const std::string&, int) override {}

  protected:
    void enter_tree() override {
        OptionList* list = options.get();
        if (!list || list->option_count() > 0) return;
        for (const std::string& entry : entries_)
            if (!(from_pause && entry == "data"))
                list->options.push_back(sb::Handle<sb::Node2D>(add<sb::Node2D>(entry)));
    }

  private:
    std::vector<std::string> entries_;
};

class MenuLoaderTest : public MenuWorld {
  protected:
    // Story mode on a file whose cutscenes are off, straight into its level.
    void start_story(int file, int level = 3) {
        Record record = SaveLoad::fresh_save_file_record();
        record["level"] = level;
        record["cutscenes"] = 1;
        menus->manage_load_save(file, read_story_record(record), false);
        frames(2);
        ASSERT_TRUE(level_running());
    }
    // What the damage area does on a death: freeze, then ask for the reload 0.2 s later.
    void die() {
        Global::get().player_charas[0]->disable_reset = true;
        tree.set_paused(true);
        sb::Handle<LevelLoader> levels(loader);
        tree.create_timer(0.2)->timeout.connect([levels] {
            if (levels) levels->reset_level(false);
        });
    }
    void register_cutscene() {
        register_scene("scenes/intro_cutscene", [this] {
            auto scene = std::make_unique<FakeCutscene>();
            cutscene = scene.get();
            return scene;
        });
    }
    FakeCutscene* cutscene = nullptr;
};

TEST_F(MenuLoaderTest, PauseIsNotHonouredDuringTheFreezeAfterADeath) {
    open_main_menu();
    start_story(2);
    // Both characters must be known, as the spawn points make them known.
    auto levels = loader->current_level_instance.get();
    Global::get().player_charas[0] = dynamic_cast<PlayerChara*>(levels->child(1));
    Global::get().player_charas[1] = dynamic_cast<PlayerChara*>(levels->child(2));
    ASSERT_TRUE(menus->can_pause());

    die();
    // Pause pressed again and again during the 0.2 s freeze (12 frames) opens nothing.
    for (int i = 0; i < 5; ++i) {
        tap("pause");
        EXPECT_EQ(menus->current_menu(), nullptr);
        EXPECT_TRUE(tree.is_paused());
    }
    frames(6);
    // The level was reloaded and runs; nothing is left paused under a menu.
    EXPECT_FALSE(tree.is_paused());
    EXPECT_EQ(menus->current_menu(), nullptr);
    EXPECT_EQ(loader->run_stats().retry_count, 1);

    // The new level can be paused as usual.
    tap("pause");
    ASSERT_NE(screen<PauseMenu>(), nullptr);
    EXPECT_TRUE(tree.is_paused());
}

TEST_F(MenuLoaderTest, ThePauseStopsThePlayClockAndTheSpeedrunClockOnlyWhenPausable) {
    open_main_menu();
    for (bool pausable : {false, true}) {
        SCOPED_TRACE(pausable ? "pausable" : "not pausable");
        start_story(4);
        loader->set_normal_timer_running(true);
        loader->set_speedrun_timer_running(true);
        Global::get().speedrun_pausable = pausable;
        frames(10);
        tap("pause");
        ASSERT_NE(screen<PauseMenu>(), nullptr);
        const double normal = loader->get_normal_time();
        const double speedrun = Global::get().speedrun_time;
        frames(60);
        EXPECT_DOUBLE_EQ(loader->get_normal_time(), normal);
        if (pausable)
            EXPECT_DOUBLE_EQ(Global::get().speedrun_time, speedrun);
        else
            EXPECT_NEAR(Global::get().speedrun_time, speedrun + 1.0, 0.02);
        // Pausing saved the run.
        EXPECT_NEAR(save_file_record(4)["time"].get<double>(), normal, 1e-9);
        menus->pause_to_main();
        frames(2);
    }
}

TEST_F(MenuLoaderTest, LeavingAStoryForTheMenuClearsTheExtraTime) {
    open_main_menu();
    start_story(5);
    Global::get().extra_time = 30;
    tap("pause");
    menus->pause_to_main();
    frames(2);
    EXPECT_EQ(Global::get().extra_time, 0);
    ASSERT_NE(screen<MainMenu>(), nullptr);
    EXPECT_FALSE(menus->is_playing());
}

// Winning a story level whose successor has no map: the run ends as leaving it would. Nothing is
// left running or set for the next run, and the player reads why on the title screen.
TEST_F(MenuLoaderTest, ALevelThatCannotLoadEndsTheRunCleanly) {
    const int missing = first_unmapped_level();
    if (missing < 0) GTEST_SKIP() << "every level has a map";
    unregister_scene(level_scene_path(missing));  // and the source tree has no map for it
    open_main_menu();
    Record record = SaveLoad::fresh_save_file_record();
    record["level"] = missing - 1;
    record["cutscenes"] = 1;
    record["speedrun_timer"] = 1;
    record["speedrun_pausable"] = 1;
    record["extra_time"] = 25;
    main->save_load->save_data("save_file_2", record);
    menus->manage_load_save(2, read_story_record(record), false);
    frames(60);
    ASSERT_TRUE(level_running());
    ASSERT_GT(loader->run_stats().speedrun_time, 0.5);

    sb::log::Capture capture;
    loader->next_level(false);  // the level before it won: the counter screen, then that one
    frames(60 * 3);
    EXPECT_EQ(std::count(capture.text().begin(), capture.text().end(), '\n'), 1) << capture.text();
    EXPECT_EQ(capture.count(level_scene_path(missing) + " cannot be loaded"), 1u) << capture.text();
    EXPECT_NE(screen<MainMenu>(), nullptr);
    EXPECT_EQ(menus->notice_text(), "Level " + level_label(missing) + " could not be loaded.");
    EXPECT_FALSE(tree.is_paused());
    EXPECT_FALSE(loader->is_playing());
    EXPECT_FALSE(menus->is_playing());
    EXPECT_FALSE(loader->has_counter_screen());
    const Global& global = Global::get();
    EXPECT_FALSE(global.in_story_mode);
    EXPECT_FALSE(global.speedrun_mode);
    EXPECT_FALSE(global.speedrun_pausable);
    EXPECT_EQ(global.extra_time, 0);
    EXPECT_EQ(menus->current_save_file(), 0);
    const RunStats stopped = loader->run_stats();
    EXPECT_FALSE(stopped.normal_timer_running);
    EXPECT_FALSE(stopped.speedrun_timer_running);
    EXPECT_EQ(stopped.speedrun_time, 0.0);
    frames(60);
    EXPECT_EQ(loader->run_stats().time, stopped.time);
    // The win was saved; nothing after it was.
    const Record saved = save_file_record(2);
    EXPECT_EQ(saved["level"], missing);

    // Another save file starts on its own clocks, and a pause writes into it alone.
    Record other = SaveLoad::fresh_save_file_record();
    other["level"] = 3;
    other["cutscenes"] = 1;
    other["speedrun_timer"] = 1;
    menus->manage_load_save(3, read_story_record(other), false);
    frames(30);
    ASSERT_TRUE(level_running());
    EXPECT_LT(loader->run_stats().speedrun_time, 1.0);
    EXPECT_LT(loader->run_stats().time, 1.0);
    tap("pause");
    ASSERT_TRUE(menus->is_paused());
    EXPECT_EQ(save_file_record(2), saved);
    EXPECT_LT(save_file_record(3)["speedrun_time"].get<double>(), 1.0);
    EXPECT_LT(save_file_record(3)["time"].get<double>(), 1.0);
    // The notice goes by itself.
    frames(static_cast<int>(60 * MenuLoader::NOTICE_SECONDS) + 2);
    EXPECT_EQ(menus->notice_text(), "");
}

// A story saved at a level that cannot be loaded resumes at the last level before it in the run
// that loads, instead of bouncing back to the title at every try; the record keeps the saved
// level until the run saves. Only when nothing before it loads does the run end.
TEST_F(MenuLoaderTest, AStorySavedAtALevelThatCannotLoadResumesBeforeIt) {
    const int m = first_unmapped_level(3);
    if (m < 0 || m + 2 > LEVEL_COUNT - 2) GTEST_SKIP() << "too few levels without a map";
    // A random run that has reached the missing level by way of two others.
    const int a = m > 4 ? 2 : 90, b = a + 1;
    std::vector<int> order = {0, a, b, m};
    for (int level = 1; level <= 100; ++level)
        if (level != a && level != b && level != m) order.push_back(level);
    order.push_back(101);
    std::vector<int> all_before;
    for (int level = 0; level < m; ++level) all_before.push_back(level);
    const auto missing_resuming = [](int level, int at) {
        return "Level " + level_label(level) + " is missing: resuming at level " + level_label(at) +
               ".";
    };
    const struct {
        const char* name;
        std::vector<int> missing;  // no map in this build
        std::vector<int> broken;   // a map that does not build
        int level;                 // where the record stands
        bool random;               // at position 3 of `order`
        int resumed;               // -1: the run ends
        std::string notice;
    } cases[] = {
        {"the next level is missing", {m}, {}, m, false, m - 1, missing_resuming(m, m - 1)},
        {"several are missing",
         {m, m + 1, m + 2},
         {},
         m + 2,
         false,
         m - 1,
         missing_resuming(m + 2, m - 1)},
        {"random order steps back in the run", {m}, {}, m, true, b, missing_resuming(m, b)},
        {"nothing before it loads",
         {m},
         all_before,
         m,
         false,
         -1,
         "Level " + level_label(m) + " could not be loaded."},
    };
    open_main_menu();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int level : c.missing) unregister_scene(level_scene_path(level));
        for (int level : c.broken)
            register_scene(level_scene_path(level), [] { return std::unique_ptr<sb::Node>(); });
        Record record = SaveLoad::fresh_save_file_record();
        record["level"] = c.level;
        record["cutscenes"] = 1;
        if (c.random) {
            record["order"] = 1;
            record["random_levels_order"] = order;
            record["random_levels_index"] = 3;
        }
        main->save_load->save_data("save_file_4", record);
        sb::log::Capture capture;
        menus->manage_load_save(4, read_story_record(record), false);
        frames(2);
        EXPECT_EQ(menus->notice_text(), c.notice);
        EXPECT_EQ(save_file_record(4)["level"], c.level);
        if (c.resumed < 0) {
            EXPECT_NE(screen<MainMenu>(), nullptr);
            EXPECT_FALSE(Global::get().in_story_mode);
            EXPECT_FALSE(loader->is_playing());
        } else {
            // The failed load and where the story went instead, one line each.
            EXPECT_EQ(std::count(capture.text().begin(), capture.text().end(), '\n'), 2)
                << capture.text();
            ASSERT_TRUE(level_running());
            EXPECT_EQ(loader->level_loaded_index, c.resumed);
            tap("pause");
            EXPECT_EQ(save_file_record(4)["level"], c.resumed);
            menus->pause_to_main();
            frames(2);
        }
        for (int level : c.missing)
            register_scene(level_scene_path(level), [] { return stand_in_level(); });
        for (int level : c.broken)
            register_scene(level_scene_path(level), [] { return stand_in_level(); });
    }
}

TEST_F(MenuLoaderTest, AScreenNotInTheBuildSaysSoOnceAndNothingChanges) {
    open_main_menu();
    MainMenu* title = screen<MainMenu>();
    ASSERT_NE(title, nullptr);
    menus->settings_menu = "scenes/main_menu/not_built";
    menus->credits_menu = "scenes/main_menu/settings_menu/not_built";
    sb::log::Capture capture;
    menus->load_settings_menu();
    menus->load_credits_menu();
    frames(2);
    EXPECT_EQ(capture.count("scenes/main_menu/not_built is not in this build"), 1u);
    EXPECT_EQ(capture.count("scenes/main_menu/settings_menu/not_built is not in this build"), 1u);
    EXPECT_EQ(menus->current_menu(), title);
    EXPECT_FALSE(title->is_queued_for_deletion());
    // The menu still answers.
    tap("ui_accept");
    EXPECT_NE(screen<SaveMenu>(), nullptr);
}

TEST_F(MenuLoaderTest,
       AFreshFileWithCutscenesPlaysTheIntroWithTheClocksRunningAndPausingItSavesNothing) {
    register_cutscene();
    open_main_menu();
    menus->manage_load_save(6, read_story_record(SaveLoad::fresh_save_file_record()), false);
    frames(2);
    ASSERT_NE(cutscene, nullptr);
    EXPECT_EQ(cutscene->calls, std::vector<std::string>{"intro"});
    EXPECT_EQ(cutscene->save_file, 6);
    EXPECT_TRUE(cutscene->active);
    EXPECT_EQ(loader->current_level_instance.get(), nullptr);
    EXPECT_TRUE(menus->is_playing());
    EXPECT_TRUE(loader->run_stats().normal_timer_running);

    const Record before = save_file_record(6);
    tap("pause");
    ASSERT_NE(screen<PauseMenu>(), nullptr);
    EXPECT_FALSE(cutscene->active);
    EXPECT_FALSE(cutscene->visible);
    EXPECT_EQ(save_file_record(6), before);
    EXPECT_EQ(screen<PauseMenu>()->labels[2]->text, "SKIP");

    // Skipping from the pause menu ends the cutscene and closes the menu.
    frames(2);
    tap("ui_down");
    tap("ui_accept");
    EXPECT_EQ(menus->current_menu(), nullptr);
    EXPECT_EQ(cutscene->calls.back(), "end");
    EXPECT_TRUE(cutscene->active);
    EXPECT_FALSE(tree.is_paused());

    // The cutscene ends into the level, marking the intro as seen.
    Record record = SaveLoad::fresh_save_file_record();
    record["intro_cutscene"] = true;
    menus->manage_load_save(6, read_story_record(record), false);
    frames(2);
    EXPECT_TRUE(level_running());
    EXPECT_EQ(menus->cutscene_instance(), nullptr);
}

TEST_F(MenuLoaderTest, WithCutscenesOffPlayStartsAtOnce) {
    register_cutscene();
    open_main_menu();
    Record record = SaveLoad::fresh_save_file_record();
    record["cutscenes"] = 1;
    menus->manage_load_save(2, read_story_record(record), false);
    frames(2);
    EXPECT_EQ(cutscene, nullptr);
    EXPECT_TRUE(level_running());
    EXPECT_TRUE(loader->get_data().intro_cutscene);
}

TEST_F(MenuLoaderTest, SettingsOpenedFromThePauseReturnToThePauseOnTheSettingsEntry) {
    register_scene("scenes/main_menu/settings_menu",
                   [] { return std::make_unique<FakeSettings>(); });
    open_main_menu();
    start_story(3);
    tap("pause");
    frames(2);
    for (int i = 0; i < 2; ++i) tap("ui_down");
    tap("ui_accept");
    MenuScreen* hub = menus->current_menu();
    ASSERT_NE(dynamic_cast<FakeSettings*>(hub), nullptr);
    EXPECT_TRUE(hub->from_pause);
    EXPECT_TRUE(tree.is_paused());

    menus->settings_to_main();
    frames(2);
    PauseMenu* pause = screen<PauseMenu>();
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->options->option_name(selection()), "settings");
    EXPECT_EQ(pause->save_icon->modulate.a, 0.0f);  // shown only on a first opening
    EXPECT_TRUE(tree.is_paused());

    // From the main menu the hub returns to the main menu's settings entry, and the credits to
    // their entry of the hub.
    unregister_scene("scenes/main_menu/settings_menu");
    register_menu_scenes();
    menus->pause_to_main();
    frames(2);
    menus->load_settings_menu();
    frames(1);
    menus->credits_to_settings();
    frames(2);
    EXPECT_EQ(selection(), settings_hub_entries::CREDITS);
    menus->settings_to_main();
    frames(2);
    ASSERT_NE(screen<MainMenu>(), nullptr);
    EXPECT_EQ(selection(), 2);
}

// Each closing screen brings its parent back on the entry that led to it; the settings hub is
// the real one, from the main menu and from the pause (where it lacks speedrun and data).
TEST_F(MenuLoaderTest, AClosingScreenReturnsToTheEntryThatOpenedIt) {
    register_scene("scenes/main_menu/settings_menu/controls_menu", [] {
        std::vector<std::string> entries{"<"};
        for (int i = 1; i <= 8; ++i) entries.push_back("row" + std::to_string(i));
        for (const char* e : {"test", "default", "back"}) entries.push_back(e);
        return std::make_unique<NamedEntries>("controls_menu", entries);
    });
    auto entry = [this] {
        MenuScreen* m = menus->current_menu();
        return m && m->options ? m->options->option_name(selection()) : std::string("none");
    };
    struct Return {
        const char* closing;
        void (*close)(MenuLoader&);
        const char* parent;
        const char* entry;
        bool from_pause;  // the screen is offered from the pause too
    };
    const Return returns[] = {
        {"modifiers menu", [](MenuLoader& m) { m.modifiers_to_save(); }, "save_menu", "modifiers",
         false},
        {"levels menu", [](MenuLoader& m) { m.levels_to_main(); }, "main_menu", "levels", false},
        {"settings hub", [](MenuLoader& m) { m.settings_to_main(); }, "main_menu", "settings",
         false},
        {"keys finder", [](MenuLoader& m) { m.test_to_controls(); }, "controls_menu", "test", true},
        {"language menu", [](MenuLoader& m) { m.language_to_settings(); }, "settings_menu",
         "language", true},
        {"video menu", [](MenuLoader& m) { m.video_to_settings(); }, "settings_menu", "video",
         true},
        {"audio menu", [](MenuLoader& m) { m.audio_to_settings(); }, "settings_menu", "audio",
         true},
        {"controls menu", [](MenuLoader& m) { m.controls_to_settings(); }, "settings_menu",
         "controls", true},
        {"accessibility menu", [](MenuLoader& m) { m.accessibility_to_settings(); },
         "settings_menu", "accessibility", true},
        {"speedrun menu", [](MenuLoader& m) { m.speedrun_to_settings(); }, "settings_menu",
         "speedrun", false},
        {"data menu", [](MenuLoader& m) { m.data_to_settings(); }, "settings_menu", "data", false},
        {"credits menu", [](MenuLoader& m) { m.credits_to_settings(); }, "settings_menu", "credits",
         true},
    };
    open_main_menu();
    std::set<std::string> landed;
    for (const Return& r : returns) {
        SCOPED_TRACE(r.closing);
        r.close(*menus);
        frames(2);
        ASSERT_NE(menus->current_menu(), nullptr);
        EXPECT_EQ(menus->current_menu()->name(), r.parent);
        EXPECT_EQ(entry(), r.entry);
        // No two screens share a place of the hub.
        if (std::string(r.parent) == "settings_menu") {
            EXPECT_TRUE(landed.insert(entry()).second);
        }
    }

    // From the pause the hub has neither speedrun nor data, and each return still finds its own.
    start_story(3);
    tap("pause");
    frames(2);
    for (const Return& r : returns) {
        if (!r.from_pause) continue;
        SCOPED_TRACE(std::string("from the pause: ") + r.closing);
        r.close(*menus);
        frames(2);
        ASSERT_NE(menus->current_menu(), nullptr);
        EXPECT_EQ(menus->current_menu()->name(), r.parent);
        EXPECT_EQ(entry(), r.entry);
        if (std::string(r.parent) == "settings_menu") {
            EXPECT_TRUE(menus->current_menu()->from_pause);
        }
    }
    auto* hub = dynamic_cast<SettingsMenu*>(menus->current_menu());
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->offered_options(),
              (std::vector<std::string>{"language", "video", "audio", "controls", "accessibility",
                                        "credits", "back"}));
}

TEST_F(MenuLoaderTest, RestartingTheLevelFromThePauseReloadsItAndCloses) {
    open_main_menu();
    start_story(8, 5);
    sb::Node* first = loader->current_level_instance.get();
    tap("pause");
    frames(2);
    tap("ui_down");  // restart level
    tap("ui_accept");
    frames(2);
    EXPECT_EQ(menus->current_menu(), nullptr);
    EXPECT_FALSE(tree.is_paused());
    EXPECT_NE(loader->current_level_instance.get(), first);
    EXPECT_EQ(loader->run_stats().retry_count, 1);
    EXPECT_TRUE(menus->is_playing());
}

}  // namespace
}  // namespace sb::game::testing

namespace sb::game::testing {
namespace {

// The keyboard test: a screen that only has to be there.
class FakeKeyboardTest : public MenuScreen {
  public:
    FakeKeyboardTest() : MenuScreen("keyboard_test") {}
    void accept_option(const std::string&, int) override {}
};

class FakeEndCredits : public sb::Node2D, public EndCreditsCalls {
  public:
    FakeEndCredits() : Node2D("end_credits") {}
    void hand_over(sb::Node* loader) override { menu_loader = loader; }
    sb::Node* menu_loader = nullptr;
};

TEST_F(MenuLoaderTest,
       RestartGameFromThePauseClearsTheProgressKeepsTheModifiersAndReplaysTheIntro) {
    register_cutscene();
    open_main_menu();
    Record record = SaveLoad::fresh_save_file_record();
    record["level"] = 12;
    record["retries"] = 40;
    record["time"] = 600.0;
    record["intro_cutscene"] = true;
    record["mirror"] = 1;
    record["extra_time"] = 25;
    record["speedrun_timer"] = 1;
    main->save_load->save_data(SaveLoad::save_file_key(4), record);
    menus->manage_load_save(4, read_story_record(record), false);
    frames(2);
    ASSERT_TRUE(level_running());
    EXPECT_EQ(cutscene, nullptr);  // the intro was seen
    tap("pause");
    ASSERT_NE(screen<PauseMenu>(), nullptr);

    menus->manage_restart_game();
    frames(2);
    const Record saved = save_file_record(4);
    EXPECT_EQ(saved["level"], 0);
    EXPECT_EQ(saved["retries"], 0);
    EXPECT_EQ(saved["time"], 0);
    EXPECT_FALSE(saved.contains("intro_cutscene"));
    EXPECT_EQ(saved["mirror"], 1);
    EXPECT_EQ(saved["extra_time"], 25);
    EXPECT_EQ(saved["speedrun_timer"], 1);
    // The level is gone and the story starts over with its intro, on the same file.
    EXPECT_EQ(loader->current_level_instance.get(), nullptr);
    ASSERT_NE(cutscene, nullptr);
    EXPECT_EQ(cutscene->calls, std::vector<std::string>{"intro"});
    EXPECT_EQ(cutscene->save_file, 4);
    EXPECT_EQ(loader->run_stats().retry_count, 0);
}

TEST_F(MenuLoaderTest, FinishKeyboardTestReleasesTheCharactersAndResumesTheLevel) {
    register_scene("scenes/main_menu/settings_menu/keyboard_test",
                   [] { return std::make_unique<FakeKeyboardTest>(); });
    main->save_load->delete_settings("keyboard_test");  // a first keyboard player
    open_main_menu();
    menus->manage_load_level(5, 0, 0, 0);  // the first level on the keyboard: the test comes
    // The stand-in level has no spawn points: its two characters are the live ones.
    Global& g = Global::get();
    sb::Node* level = loader->current_level_instance.get();
    ASSERT_NE(level, nullptr);
    for (size_t i = 0; i < 2; ++i)
        g.player_charas[i] = dynamic_cast<PlayerChara*>(level->child(1 + i));
    frames(2);
    ASSERT_NE(screen<FakeKeyboardTest>(), nullptr);
    EXPECT_TRUE(tree.is_paused());
    EXPECT_FALSE(dynamic_cast<sb::Node2D*>(main->level_container.get())->visible);
    EXPECT_FALSE(menus->is_playing());
    ASSERT_TRUE(g.player_charas[0] && g.player_charas[1]);
    EXPECT_TRUE(g.player_charas[0]->chara_disabled && g.player_charas[1]->chara_disabled);

    menus->manage_finish_keyboard_test();
    frames(1);
    EXPECT_EQ(menus->current_menu(), nullptr);
    EXPECT_FALSE(tree.is_paused());
    EXPECT_TRUE(dynamic_cast<sb::Node2D*>(main->level_container.get())->visible);
    EXPECT_TRUE(menus->is_playing());
    EXPECT_FALSE(g.player_charas[0]->chara_disabled || g.player_charas[1]->chara_disabled);
    EXPECT_TRUE(level_running());
    // Done once: the next level of the run does not bring it back.
    loader->next_level(true);
    frames(2);
    EXPECT_EQ(menus->current_menu(), nullptr);
    EXPECT_FALSE(tree.is_paused());
}

TEST_F(MenuLoaderTest, QuitCreditsFreesTheEndCreditsOnceAndLeavesTheLevel) {
    register_scene("scenes/end_credits", [] { return std::make_unique<FakeEndCredits>(); });
    open_main_menu();
    menus->manage_load_level(FINAL_LEVEL, 0, 0, 0);
    frames(2);
    menus->load_end_credits();
    auto* credits = dynamic_cast<FakeEndCredits*>(menus->end_credits_instance());
    ASSERT_NE(credits, nullptr);
    EXPECT_EQ(credits->menu_loader, menus);
    EXPECT_EQ(credits->parent(), main->menu_container.get());
    sb::Handle<sb::Node> handle(credits);

    menus->quit_credits();
    menus->quit_credits();  // nothing left to free
    frames(1);
    EXPECT_FALSE(handle);
    EXPECT_EQ(menus->end_credits_instance(), nullptr);
    EXPECT_NE(loader->current_level_instance.get(), nullptr);  // the final level stays
}

}  // namespace
}  // namespace sb::game::testing
