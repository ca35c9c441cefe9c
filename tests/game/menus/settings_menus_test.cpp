// The settings hub and its screens in the real main scene, driven through the action map: the
// language (at once and after a restart), the speedrun choices (applied at start), the video
// switches, the audio levels on the buses, extra time and what it costs, delete everything with
// real folders, and the credits pages.
#include <fstream>

#include "engine/audio/audio_server.hpp"
#include "engine/audio/decibels.hpp"
#include "engine/core/log.hpp"
#include "engine/render/display.hpp"
#include "game/menus/accessibility_menu.hpp"
#include "game/menus/audio_menu.hpp"
#include "game/menus/credits_menu.hpp"
#include "game/menus/data_menu.hpp"
#include "game/menus/language_menu.hpp"
#include "game/menus/settings_menu.hpp"
#include "game/menus/speedrun_menu.hpp"
#include "game/menus/video_menu.hpp"
#include "game/presentation/crt_shader.hpp"
#include "game/presentation/sub_viewport_container.hpp"
#include "game/presentation/translation_loader.hpp"
#include "tests/game/menus/menu_test_support.hpp"

namespace sb::game::testing {
namespace {

// Interface sounds that count the invalid and lateral ones.
class SettingsSounds : public UiSounds {
  public:
    int lateral = 0, invalid = 0;
    void play_sound(const std::shared_ptr<sb::AudioStream>&) override {}
    void play_lateral() override { ++lateral; }
    void play_invalid() override { ++invalid; }
};

class SettingsMenusTest : public MenuWorld {
  protected:
    void SetUp() override {
        MenuWorld::SetUp();
        load_real_translations();
        sounds = main->add<SettingsSounds>();
        menus->ui_sounds = sounds;
    }
    static void load_real_translations() {
        std::ifstream in(std::string(STAFFBOUND_SOURCE_DIR) + "/assets/texts/text");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        TranslationLoader::load_table(Global::get(), text, "text");
    }
    // The hub from the main menu, then `entry` of it.
    template <class T>
    T* open_from_hub(int entry) {
        open_main_menu();
        tap("ui_down");
        tap("ui_down");
        tap("ui_accept");  // settings
        frames(2);
        EXPECT_NE(screen<SettingsMenu>(), nullptr);
        for (int i = 0; i < entry; ++i) tap("ui_down");
        tap("ui_accept");
        frames(3);
        return screen<T>();
    }
    // The game started again on the same folders: a new process, a new tree.
    void restart() {
        Global::reinit(BuildFlags{false, false});
        tree2 = std::make_unique<sb::SceneTree>();
        main2 = build_main_scene(*tree2, config);
        for (int i = 0; i < 3; ++i) tree2->iteration(sb::SceneTree::PHYSICS_DELTA);
    }
    // The back request, once the key repeat of the last move has run out.
    void back() {
        frames(15);
        tap("ui_cancel");
    }
    Value settings_on_disk() const {
        std::ifstream in(main->save_load->settings_path());
        std::string text((std::istreambuf_iterator<char>(in)), {});
        return Value::parse(text)["data"];
    }

    SettingsSounds* sounds = nullptr;
    std::unique_ptr<sb::SceneTree> tree2;
    MainScene* main2 = nullptr;
};

TEST_F(SettingsMenusTest, TheLanguageChangesTheTextsAtOnceAndAfterARestart) {
    auto* menu = open_from_hub<LanguageMenu>(settings_hub_entries::LANGUAGE);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->labels[0]->text, "LANGUAGE");
    EXPECT_EQ(menu->labels[1]->text, "English");
    // en, es, fr, de, it, pr, ru, jp: seven steps right; one left from English wraps to the last.
    for (int i = 0; i < 7; ++i) tap("ui_right");
    EXPECT_EQ(Global::get().language, "jp");
    EXPECT_EQ(menu->labels[0]->text, "言語");
    EXPECT_EQ(menu->labels[1]->text, "日本語");
    EXPECT_EQ(menu->labels[2]->text, "戻る");
    EXPECT_EQ(sounds->lateral, 7);
    back();
    frames(2);
    auto* hub = screen<SettingsMenu>();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->labels[0]->text, "設定");
    EXPECT_EQ(selection(), settings_hub_entries::LANGUAGE);
    EXPECT_EQ(settings_on_disk()["language"], "jp");

    restart();
    EXPECT_EQ(Global::get().language, "jp");
    auto* menus2 = dynamic_cast<MenuLoader*>(main2->menu_loader.get());
    menus2->load_settings_menu();
    tree2->iteration(sb::SceneTree::PHYSICS_DELTA);
    auto* hub2 = dynamic_cast<SettingsMenu*>(menus2->current_menu());
    ASSERT_NE(hub2, nullptr);
    EXPECT_EQ(hub2->labels[1]->text, "言語");

    // Wrapping the other way: before the first language comes the last.
    Global::get().language = "en";
    menus2->load_language_menu();
    tree2->iteration(sb::SceneTree::PHYSICS_DELTA);
    auto* lang = dynamic_cast<LanguageMenu*>(menus2->current_menu());
    ASSERT_NE(lang, nullptr);
    lang->decrease("marker2d", 0);
    EXPECT_EQ(Global::get().language, Global::get().languages.back());
}

TEST_F(SettingsMenusTest, TheSpeedrunChoicesAreStoredAndHoldFromTheNextStart) {
    auto* menu = open_from_hub<SpeedrunMenu>(settings_hub_entries::SPEEDRUN);
    ASSERT_NE(menu, nullptr);
    // Fresh save data: no and no.
    EXPECT_EQ(menu->label_values[0]->text, "No");
    EXPECT_EQ(menu->label_values[1]->text, "No");
    tap("ui_right");
    tap("ui_down");
    tap("ui_left");
    EXPECT_EQ(menu->label_values[0]->text, "Yes");
    EXPECT_EQ(menu->label_values[1]->text, "Yes");
    tap("ui_down");
    menu->ui_sounds = sounds;
    tap("ui_right");  // on back
    EXPECT_EQ(sounds->invalid, 1);
    tap("ui_accept");
    frames(2);
    EXPECT_EQ(selection(), settings_hub_entries::SPEEDRUN);
    EXPECT_TRUE(Global::get().speedrun_mode);
    EXPECT_TRUE(Global::get().speedrun_pausable);

    // The next start applies them, so the menu's "yes" is what the game does.
    restart();
    EXPECT_TRUE(Global::get().speedrun_mode);
    EXPECT_TRUE(Global::get().speedrun_pausable);
    auto* menus2 = dynamic_cast<MenuLoader*>(main2->menu_loader.get());
    menus2->load_speedrun_menu();
    tree2->iteration(sb::SceneTree::PHYSICS_DELTA);
    tree2->iteration(sb::SceneTree::PHYSICS_DELTA);
    auto* again = dynamic_cast<SpeedrunMenu*>(menus2->current_menu());
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->speedrun_mode());
    EXPECT_EQ(again->label_values[0]->text, "Yes");
}

TEST_F(SettingsMenusTest, CrtSwitchesActAtOnceAndAreStoredOnLeavingFullScreenOnlyWithApply) {
    // A windowed game: the stored mode is applied at start and checked again a second later.
    VideoSettings windowed;
    windowed.fullscreen = false;
    windowed.window_resolution = Vec2i{896, 512};
    main->save_load->save_video_settings(windowed);
    frames(70);
    sb::Display& display = tree.service<sb::Display>();
    ASSERT_FALSE(display.is_fullscreen());
    auto* menu = open_from_hub<VideoMenu>(settings_hub_entries::VIDEO);
    ASSERT_NE(menu, nullptr);
    auto* crt = dynamic_cast<CrtShader*>(main->CRT_shader.get());
    ASSERT_NE(crt, nullptr);
    EXPECT_FALSE(menu->fullscreen);  // the window's mode, not the stored one (true)
    EXPECT_EQ(menu->label_values[0]->text, "No");

    // Full screen toggled and not applied: the window and the setting stay.
    tap("ui_right");
    EXPECT_EQ(menu->label_values[0]->text, "Yes");
    EXPECT_FALSE(display.is_fullscreen());

    // Each switch acts on the effect at once.
    struct Switch {
        const char* name;
        bool (CrtShader::*state)() const;
        const char* param;
    };
    const Switch switches[] = {
        {"curvature", &CrtShader::curvature, "warp_amount"},
        {"scanlines", &CrtShader::scanlines, "scanlines_opacity"},
        {"distortion", &CrtShader::distortion, "distort_intensity"},
        {"aberration", &CrtShader::aberration, "aberration"},
    };
    for (int i = 0; i < 3; ++i) tap("ui_down");  // pixel perfect, apply, curvature
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE((crt->*s.state)());
        EXPECT_NE(crt->get_float(s.param), 0.0f);
        tap("ui_left");
        EXPECT_FALSE((crt->*s.state)());
        EXPECT_EQ(crt->get_float(s.param), 0.0f);
        tap("ui_down");
    }
    // Not stored until the menu is left.
    EXPECT_TRUE(main->save_load->settings().video->shader_curvature);
    back();
    frames(2);
    EXPECT_EQ(selection(), settings_hub_entries::VIDEO);
    const VideoSettings stored = *main->save_load->settings().video;
    EXPECT_FALSE(stored.shader_curvature || stored.shader_scanlines || stored.shader_distortion ||
                 stored.shader_aberration);
    EXPECT_FALSE(stored.fullscreen);  // as it was: the toggle was dropped
    EXPECT_FALSE(display.is_fullscreen());

    // Applied, full screen and pixel perfect reach the window and the scaler and are stored.
    menus->load_video_menu();
    frames(2);
    auto* again = screen<VideoMenu>();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->fullscreen);
    EXPECT_FALSE(again->curvature);
    tap("ui_down");
    tap("ui_right");   // pixel perfect
    tap("ui_accept");  // to apply
    tap("ui_accept");  // apply
    frames(15);
    auto* scaler = dynamic_cast<SubViewportContainer*>(main->subviewport_container.get());
    EXPECT_TRUE(scaler->pixel_perfect);
    EXPECT_TRUE(main->save_load->settings().video->pixel_perfect);
    EXPECT_FALSE(main->save_load->settings().video->fullscreen);

    // The next start applies the stored switches to the effect.
    restart();
    auto* crt2 = dynamic_cast<CrtShader*>(main2->CRT_shader.get());
    ASSERT_NE(crt2, nullptr);
    EXPECT_FALSE(crt2->curvature());
    EXPECT_FALSE(crt2->aberration());
    EXPECT_EQ(crt2->get_float("warp_amount"), 0.0f);
}

TEST_F(SettingsMenusTest, AudioLevelsStepOnTheirBusesAndSurviveARestart) {
    main->save_load->save_audio_levels(AudioLevels{6, 3, 5});
    auto* menu = open_from_hub<AudioMenu>(settings_hub_entries::AUDIO);
    ASSERT_NE(menu, nullptr);
    menu->ui_sounds = sounds;
    EXPECT_EQ(menu->label_values[1]->text, "3");

    // The ordinary steps, from 0 up and from 100 down.
    std::vector<int> up{0}, down{100};
    while (up.back() < 100) up.push_back(AudioMenu::step_up(up.back()));
    while (down.back() > 0) down.push_back(AudioMenu::step_down(down.back()));
    const std::vector<int> expected_up = {0,  1,  2,  3,  4,  5,  10, 15, 20, 25, 30, 35, 40,
                                          45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100};
    EXPECT_EQ(up, expected_up);
    EXPECT_EQ(std::vector<int>(down.rbegin(), down.rend()), expected_up);

    // One run of steps on each row, in order: master 6, music 3, sounds 5 as stored.
    struct Step {
        const char* name;
        int row;
        void (AudioMenu::*op)(const std::string&, int);
        int to;
        bool invalid;
    };
    std::vector<Step> steps = {
        {"master 6 down", 0, &AudioMenu::decrease, 1, false},
        {"master 1 down", 0, &AudioMenu::decrease, 0, false},
        {"master 0 down: the limit", 0, &AudioMenu::decrease, 0, true},
        {"master 0 quick down: the limit", 0, &AudioMenu::decrease_quick, 0, true},
        {"sounds 5 down", 2, &AudioMenu::decrease, 4, false},
        {"music 3 quick up", 1, &AudioMenu::increase_quick, 13, false},
    };
    for (int v = 18; v <= 98; v += 5)
        steps.push_back({"music up", 1, &AudioMenu::increase, v, false});
    steps.push_back({"music 98 up", 1, &AudioMenu::increase, 100, false});
    steps.push_back({"music 100 up: the limit", 1, &AudioMenu::increase, 100, true});
    steps.push_back({"music 100 quick up: the limit", 1, &AudioMenu::increase_quick, 100, true});
    steps.push_back({"back row", 3, &AudioMenu::increase, 100, true});
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.name) + " to " + std::to_string(s.to));
        const int invalid = sounds->invalid;
        (menu->*s.op)(s.row == 3 ? "back" : "marker2d", s.row);
        if (s.row < 3) {
            EXPECT_EQ(menu->label_values[static_cast<size_t>(s.row)]->text, std::to_string(s.to));
        }
        EXPECT_EQ(sounds->invalid - invalid, s.invalid ? 1 : 0);
    }
    // Back to the levels the buses are checked at.
    menu->increase_quick("marker2d", 0);                         // master 10
    for (int i = 0; i < 16; ++i) menu->increase("marker2d", 0);  // 90
    for (int i = 0; i < 10; ++i) menu->decrease("marker2d", 1);  // music 50
    for (int i = 0; i < 16; ++i) menu->increase("marker2d", 2);  // sounds 80
    ASSERT_EQ(menu->levels(), (AudioLevels{90, 50, 80}));

    // Each row drives its own buses at once.
    sb::AudioServer& audio = sb::audio_server(tree);
    EXPECT_NEAR(audio.bus_volume_db(0), sb::linear_to_db(0.9f), 1e-4);
    EXPECT_NEAR(audio.bus_volume_db(1), sb::linear_to_db(50.0f / 140.0f), 1e-4);
    EXPECT_NEAR(audio.bus_volume_db(2), sb::linear_to_db(0.8f), 1e-4);
    EXPECT_NEAR(audio.bus_volume_db(3), sb::linear_to_db(0.8f), 1e-4);
    back();
    frames(2);
    EXPECT_EQ(selection(), settings_hub_entries::AUDIO);
    EXPECT_EQ(settings_on_disk()["audio"], (Value{{"master", 90}, {"music", 50}, {"sounds", 80}}));

    restart();
    tree2->iteration(sb::SceneTree::PHYSICS_DELTA);
    sb::AudioServer& audio2 = sb::audio_server(*tree2);
    EXPECT_NEAR(audio2.bus_volume_db(0), sb::linear_to_db(0.9f), 1e-4);
    EXPECT_NEAR(audio2.bus_volume_db(1), sb::linear_to_db(50.0f / 140.0f), 1e-4);
    EXPECT_NEAR(audio2.bus_volume_db(3), sb::linear_to_db(0.8f), 1e-4);
}

TEST_F(SettingsMenusTest, AccessibilityFromTheMainMenuOffersOnlyBackAndStoresNothing) {
    auto* menu = open_from_hub<AccessibilityMenu>(settings_hub_entries::ACCESSIBILITY);
    ASSERT_NE(menu, nullptr);
    menu->ui_sounds = sounds;
    EXPECT_EQ(menu->options->option_count(), 1u);
    EXPECT_EQ(menu->options->option_name(selection()), "back");
    EXPECT_FALSE(menu->arrows[0]->is_visible_in_tree());
    const Value before = main->save_load->get_loaded_data();
    tap("ui_right");
    EXPECT_EQ(sounds->invalid, 1);
    tap("ui_accept");
    frames(2);
    EXPECT_EQ(selection(), settings_hub_entries::ACCESSIBILITY);
    EXPECT_EQ(main->save_load->get_loaded_data(), before);
    EXPECT_EQ(Global::get().extra_time, 0);
}

class ExtraTimeTest : public SettingsMenusTest {
  protected:
    void start_story(int file, int level, std::optional<int> extra_time = std::nullopt) {
        Record record = SaveLoad::fresh_save_file_record();
        record["level"] = level;
        record["cutscenes"] = 1;
        if (extra_time) record["extra_time"] = *extra_time;
        main->save_load->save_data(SaveLoad::save_file_key(file), record);
        menus->manage_load_save(file, read_story_record(record), false);
        frames(2);
    }
    // Pause, open the accessibility menu from the pause's settings.
    AccessibilityMenu* open_from_pause() {
        tap("pause");
        frames(2);
        menus->load_settings_menu();
        frames(1);
        menus->load_accessibility_menu();
        frames(2);
        return screen<AccessibilityMenu>();
    }
};

TEST_F(ExtraTimeTest, ChosenFromThePauseItIsStoredAndMarksTheRunForGood) {
    open_main_menu();
    start_story(4, 7, 30);
    AccessibilityMenu* menu = open_from_pause();
    ASSERT_NE(menu, nullptr);
    // A stored value between two steps shows as it is; the first step up is 10.
    EXPECT_EQ(menu->label_value->text, "30%");
    EXPECT_EQ(menu->arrows[0]->font_color, menu->disabled_color);
    tap("ui_right");
    EXPECT_EQ(menu->label_value->text, "10%");
    for (int i = 0; i < 4; ++i) tap("ui_right");
    EXPECT_EQ(menu->label_value->text, "100%");
    EXPECT_EQ(menu->arrows[1]->font_color, menu->disabled_color);
    menu->ui_sounds = sounds;
    tap("ui_right");
    EXPECT_EQ(sounds->invalid, 1);
    back();
    frames(2);
    EXPECT_EQ(Global::get().extra_time, 100);
    StoryRecord stored = *main->save_load->saved_data().save_file(4);
    EXPECT_EQ(stored.extra_time, 100);
    EXPECT_TRUE(stored.used_accessibility);

    // Off again before the end: the mark stays, and the story achievements are not earned.
    open_from_pause();
    for (int i = 0; i < 5; ++i) tap("ui_left");
    back();
    frames(2);
    EXPECT_EQ(Global::get().extra_time, 0);
    stored = *main->save_load->saved_data().save_file(4);
    EXPECT_EQ(stored.extra_time, 0);
    EXPECT_TRUE(stored.used_accessibility);
    loader->manage_beat_game_achievements();
    EXPECT_TRUE(main->save_load->saved_data().achievements.unlocked.empty());
}

TEST_F(ExtraTimeTest, ExtraTimeOnToLevel100AndOffAtTheEndEarnsNoStoryAchievement) {
    open_main_menu();
    start_story(2, 99);
    ASSERT_TRUE(level_running());
    menus->store_extra_time(50);  // from the pause, as the menu does on leaving
    loader->next_level(false);    // level 99 won with extra time
    frames(2);
    menus->store_extra_time(0);  // off for the end
    EXPECT_TRUE(main->save_load->saved_data().save_file(2)->used_accessibility);
    loader->manage_beat_game_achievements();
    EXPECT_FALSE(main->save_load->saved_data().achievements.has("twinhand"));

    // The same run without extra time earns them.
    main->save_load->delete_save_file(3);
    start_story(3, 99);
    loader->manage_beat_game_achievements();
    EXPECT_TRUE(main->save_load->saved_data().achievements.has("twinhand"));
}

// A story cutscene that stands for the intro.
class IntroStandIn : public sb::Node2D, public StoryCutsceneCalls {
  public:
    IntroStandIn() : Node2D("intro_cutscene") {}
    void hand_over(sb::Node*, sb::Node*, sb::Node*, sb::Node*, int, const StoryRecord&) override {}
    void set_intro() override {}
    void set_ending() override {}
    void end() override {}
    void reload_lines() override {}
    void set_active(bool) override {}
};

TEST_F(ExtraTimeTest, ChangedDuringTheIntroItWaitsForTheFirstRealSave) {
    register_scene("scenes/intro_cutscene", [] { return std::make_unique<IntroStandIn>(); });
    open_main_menu();
    const Record fresh = SaveLoad::fresh_save_file_record();
    main->save_load->save_data(SaveLoad::save_file_key(5), fresh);
    menus->manage_load_save(5, read_story_record(fresh), false);
    frames(30);  // the clocks run during the intro
    ASSERT_NE(menus->cutscene_instance(), nullptr);
    const Record before = save_file_record(5);

    AccessibilityMenu* menu = open_from_pause();
    ASSERT_NE(menu, nullptr);
    tap("ui_right");
    tap("ui_right");  // 25%
    back();
    frames(2);
    menus->settings_to_main();
    frames(2);
    back();  // back to the intro
    frames(2);
    // Nothing was written: a time above 0 without the intro mark would lock the modifiers.
    EXPECT_EQ(save_file_record(5), before);
    EXPECT_EQ(Global::get().extra_time, 25);

    // The intro ends into the story, which keeps the choice and stores it at its first save.
    Record seen = fresh;
    seen["intro_cutscene"] = true;
    menus->manage_load_save(5, read_story_record(seen), false);
    frames(2);
    EXPECT_EQ(Global::get().extra_time, 25);
    ASSERT_TRUE(loader->save());
    const StoryRecord stored = *main->save_load->saved_data().save_file(5);
    EXPECT_EQ(stored.extra_time, 25);
    EXPECT_TRUE(stored.used_accessibility);
    EXPECT_TRUE(stored.intro_cutscene);
}

TEST_F(SettingsMenusTest, CreditsPagesWrapAndTheFirstCarriesTheVersionAndYears) {
    auto* menu = open_from_hub<CreditsMenu>(settings_hub_entries::CREDITS);
    ASSERT_NE(menu, nullptr);
    frames(1);
    const Global& g = Global::get();
    EXPECT_NE(menu->credits_label->text.find("(v" + g.version + ")"), std::string::npos);
    EXPECT_NE(menu->credits_label->text.find(g.years), std::string::npos);
    const struct {
        const char* move;
        int page;
    } moves[] = {{"ui_left", 4},  {"ui_right", 0}, {"ui_right", 1}, {"ui_right", 2},
                 {"ui_right", 3}, {"ui_right", 4}, {"ui_right", 0}};
    for (const auto& m : moves) {
        tap(m.move);
        EXPECT_EQ(menu->page(), m.page);
        EXPECT_EQ(menu->credits_label->text, CreditsMenu::page_text(m.page));
    }
    // Every page names its licences where it names others' work.
    EXPECT_NE(CreditsMenu::page_text(2).find("zlib"), std::string::npos);
    EXPECT_NE(CreditsMenu::page_text(3).find("GPL"), std::string::npos);
    tap("ui_accept");  // to back
    tap("ui_accept");
    frames(2);
    EXPECT_EQ(selection(), settings_hub_entries::CREDITS);
}

// --- delete everything ------------------------------------------------------------------------

class DeleteEverythingTest : public SettingsMenusTest {
  protected:
    void write(const std::filesystem::path& p, const std::string& text = "{}") {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
};

TEST_F(DeleteEverythingTest, ApplyWithNoDoesNothingWithYesEverySaveFileGoesAndTheGameStartsOver) {
    const auto exe = folder.path() / "exe";
    const auto user = folder.path() / "user";
    // Progress in both places, the shared copy and the settings, damaged files kept aside, and
    // files that are not the game's.
    Record progress = SaveLoad::fresh_save_file_record();
    progress["level"] = 40;
    main->save_load->save_data(SaveLoad::save_file_key(3), progress);
    main->save_load->save_language("jp");
    Global::get().language = "jp";
    write(user / "save", "{\"data\":{\"default_save_file\":2}}");
    write(exe / "save.bad");
    write(user / "settings.bad.2");
    write(user / "shared_save_files" / "save.bad");
    const std::vector<std::filesystem::path> others = {
        exe / "staffbound.log",  user / "gamecontrollerdb.txt",        user / "save.backup",
        user / "saves" / "save", user / "shared_save_files" / "notes", exe / "settings"};
    for (const auto& p : others) write(p);

    auto* menu = open_from_hub<DataMenu>(settings_hub_entries::DATA);
    ASSERT_NE(menu, nullptr);
    menu->ui_sounds = sounds;
    EXPECT_EQ(menu->label_values[0]->text, "いいえ");  // the stored language holds
    tap("ui_down");
    tap("ui_accept");  // apply with "no": the invalid sound and nothing else
    EXPECT_EQ(sounds->invalid, 1);
    EXPECT_EQ(screen<DataMenu>(), menu);
    EXPECT_TRUE(std::filesystem::exists(exe / "save.bad"));

    tap("ui_up");
    tap("ui_right");
    EXPECT_EQ(menu->label_values[0]->text, "はい");
    tap("ui_accept");  // to apply
    sb::log::Capture capture;
    tap("ui_accept");
    frames(3);
    // The game has started over: the menu is gone with the old main scene; the files say the rest.

    // Only fresh defaults are left, the game's other files are gone, the others stay.
    for (const auto& p :
         {exe / "save.bad", user / "save", user / "settings.bad.2",
          user / "shared_save_files" / "save", user / "shared_save_files" / "save.bad"})
        EXPECT_FALSE(std::filesystem::exists(p)) << p;
    for (const auto& p : others) EXPECT_TRUE(std::filesystem::exists(p)) << p;
    EXPECT_TRUE(std::filesystem::is_directory(user / "shared_save_files"));

    // The main scene was built anew and shows the title, on fresh data, in the locale's language.
    auto* fresh = dynamic_cast<MainScene*>(tree.root()->child(tree.root()->child_count() - 1));
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, main);
    auto* fresh_menus = dynamic_cast<MenuLoader*>(fresh->menu_loader.get());
    ASSERT_NE(fresh_menus, nullptr);
    EXPECT_NE(dynamic_cast<MainMenu*>(fresh_menus->current_menu()), nullptr);
    EXPECT_EQ(fresh->save_load->saved_data().save_file(3), nullptr);
    EXPECT_EQ(Global::get().language, "en");
    EXPECT_FALSE(Global::get().speedrun_mode);
    EXPECT_TRUE(std::filesystem::exists(fresh->save_load->selected_save_path()));
}

// A file system that refuses to delete one file.
class StubbornFiles : public FileLayer {
  public:
    std::string refuse;
    int unlink(const std::string& path) override {
        if (path == refuse) return -EACCES;
        return FileLayer::unlink(path);
    }
};

class DeleteEverythingRefusedTest : public DeleteEverythingTest {
  protected:
    FileLayer* file_layer() override { return &files; }
    StubbornFiles files;
};

TEST_F(DeleteEverythingRefusedTest, AFileThatCannotBeDeletedIsReportedAndTheRestStillGoes) {
    const auto user = folder.path() / "user";
    main->save_load->save_data("last_level", true);
    files.refuse = main->save_load->shared_save_path();
    sb::log::Capture capture;
    const std::vector<std::string> left = main->save_load->delete_everything();
    EXPECT_EQ(left, std::vector<std::string>{files.refuse});
    EXPECT_EQ(capture.count("Error deleting: 13. Path: " + files.refuse), 1u);
    EXPECT_TRUE(std::filesystem::exists(files.refuse));
    EXPECT_FALSE(main->save_load->saved_data().last_level);
}

}  // namespace
}  // namespace sb::game::testing
