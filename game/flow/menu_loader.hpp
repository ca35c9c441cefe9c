// The menu loader: owns the navigation between screens. It creates every menu, the keyboard test
// and the keys finder, the story cutscene and the end credits under the menu container (at most
// one menu at a time), hands each the references it needs before it enters, and reopens a parent
// menu with the entry selected that led away from it. It starts play from a save file or a chosen
// level through the level loader, and runs the pause flow: the `pause` action pauses the tree, the
// clocks and the music and opens the pause menu, which keeps running while the tree is paused.
//
// A screen whose scene does not exist yet is not opened: one console line, and the loader stays
// where it is.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/handle.hpp"
#include "engine/core/node.hpp"
#include "game/state/main_scene_calls.hpp"
#include "game/state/number_texts.hpp"

namespace sb::game {

class GeneralInputController;
class LevelLoader;
class MenuScreen;
class SaveLoad;
class SteamManager;
class UiSounds;

class MenuLoader : public sb::Node, public MenuLoaderCalls, public MenuNavigationCalls {
  public:
    MenuLoader();

    // --- set in the main scene
    // ---------------------------------------------------------------------
    sb::Handle<GeneralInputController> general_input_controller;
    sb::Handle<LevelLoader> level_loader;
    sb::Handle<sb::Node> level_previews;
    sb::Handle<SaveLoad> save_load;
    sb::Handle<sb::Node> menu_container;
    sb::Handle<sb::Node> level_container;
    sb::Handle<sb::Node> music_controller;
    sb::Handle<UiSounds> ui_sounds;
    sb::Handle<sb::Node> crt_shader;
    sb::Handle<sb::Node> subviewport_container;
    sb::Handle<SteamManager> steam_manager;
    // How leaving the game from the main menu ends the program.
    std::function<void()> quit_game;

    // The scenes of the screens.
    std::string main_menu = "scenes/main_menu";
    std::string save_menu = "scenes/main_menu/save_menu";
    std::string modifiers_menu = "scenes/main_menu/modifiers_menu";
    std::string pause_menu = "scenes/main_menu/pause_menu";
    std::string levels_menu = "scenes/main_menu/levels_menu";
    std::string settings_menu = "scenes/main_menu/settings_menu";
    std::string data_menu = "scenes/main_menu/settings_menu/data_menu";
    std::string credits_menu = "scenes/main_menu/settings_menu/credits_menu";
    std::string keyboard_test = "scenes/main_menu/settings_menu/keyboard_test";
    std::string keys_finder = "scenes/main_menu/settings_menu/keys_finder";
    std::string intro_cutscene = "scenes/intro_cutscene";
    std::string end_credits = "scenes/end_credits";
    std::string controls_menu = "scenes/main_menu/settings_menu/controls_menu";
    std::string language = "scenes/main_menu/settings_menu/language_menu";
    std::string video = "scenes/main_menu/settings_menu/video_menu";
    std::string audio = "scenes/main_menu/settings_menu/audio_menu";
    std::string accessibility = "scenes/main_menu/settings_menu/accessibility_menu";
    std::string speedrun = "scenes/main_menu/settings_menu/speedrun_menu";

    // --- opening screens
    // -----------------------------------------------------------------------------
    void load_main_menu() override;
    void load_save_menu() override;
    void load_modifiers_menu(int save_file) override;
    void load_levels_menu() override;
    void load_pause_menu(int mode);
    void load_settings_menu() override;
    void load_controls_menu() override;
    void load_language_menu() override;
    void load_video_menu() override;
    void load_audio_menu() override;
    void load_accessibility_menu() override;
    void load_speedrun_menu() override;
    void load_data_menu() override;
    void load_credits_menu() override;
    void load_keyboard_test() override;
    void load_keys_finder(bool came_from_controls_menu) override;

    // --- back to a parent menu -------------------------------------------------------------------
    void modifiers_to_save() override;
    void levels_to_main() override;
    void settings_to_main() override;
    void test_to_controls() override;
    void controls_to_settings() override;
    void language_to_settings() override;
    void video_to_settings() override;
    void audio_to_settings() override;
    void accessibility_to_settings() override;
    void speedrun_to_settings() override;
    void data_to_settings() override;
    void credits_to_settings() override;

    // --- play and flow
    // -----------------------------------------------------------------------------
    void manage_load_save(int save_file, StoryRecord dic, bool last_level) override;
    void quit_program() override {
        if (quit_game) quit_game();
    }
    void manage_load_level(int level, int when_winning_option, int mirror, int swap) override;
    void unload_pause_menu() override;
    void pause_to_main() override;
    void manage_restart_game() override;
    void load_intro_cutscene(int save_file, const StoryRecord& data, bool ending) override;
    void load_end_credits() override;
    void unload_end_credits() override;
    void quit_credits() override;
    void end_credits_to_main() override;
    void manage_finish_keyboard_test() override;
    void store_extra_time(int percent) override;
    void restart_from_scratch() override;
    void end_failed_run(const std::string& notice) override;
    void show_notice(const std::string& notice) override;
    void set_playing(bool state) override { playing_ = state; }
    void set_mode(int mode) override { mode_ = mode; }
    bool is_paused() const override { return from_pause_; }
    void remove_clickable_areas();

    // --- number texts
    // ------------------------------------------------------------------------------
    static std::string get_level_number_string(int number) { return level_number_text(number); }
    static std::string get_retries_number_string(int number) { return retries_number_text(number); }
    static std::string get_time_string(double seconds) { return time_text(seconds); }
    static std::string get_speedrun_time_string(double seconds) {
        return speedrun_time_text(seconds);
    }

    // --- read by the menus and tests -------------------------------------------------------------
    MenuScreen* current_menu() const;
    sb::Node* current_screen() const { return current_menu_instance_.get(); }
    bool is_playing() const { return playing_; }
    int mode() const { return mode_; }
    int current_save_file() const { return current_save_file_; }
    sb::Node* cutscene_instance() const { return cutscene_instance_.get(); }
    sb::Node* end_credits_instance() const { return end_credits_instance_.get(); }
    // Whether a `pause` press now would open the pause menu.
    bool can_pause() const;
    // The notice on screen, or "" when none is.
    std::string notice_text() const;

    // How long a notice stays on screen.
    static constexpr double NOTICE_SECONDS = 5.0;

  protected:
    void ready() override;
    void process(double delta) override;

  private:
    // Frees the current menu and makes the new screen; nullptr (with a console line, and nothing
    // freed) when its scene does not exist.
    std::unique_ptr<sb::Node> load_scene(const std::string& path);
    struct Opened {
        std::unique_ptr<sb::Node> node;
        MenuScreen* screen = nullptr;  // null when the scene's root is not a menu screen
    };
    // `load_scene`, and the fields every screen gets.
    Opened open(const std::string& path);
    // Places a screen under the menu container.
    MenuScreen* place(std::unique_ptr<sb::Node> screen);
    // `open`, hands the screen its fields through `fill`, and places it; nullptr when the scene
    // does not exist or its root is not a menu screen.
    MenuScreen* open_and_place(const std::string& path,
                               const std::function<void(MenuScreen&)>& fill);
    MenuScreen* open_main_menu();
    MenuScreen* open_settings_menu();
    // Opens a parent with `open`, then selects entry `index` of its list in a deferred call.
    void return_to(MenuScreen* parent, int index);
    // Opens the settings hub on one of its entries (a settings_hub_entries place), which sits
    // elsewhere in the hub opened from the pause.
    MenuScreen* return_to_hub(int entry);
    void free_current_menu();
    void free_cutscene();
    void free_end_credits();
    void mark_keyboard_test_pending();
    void set_level_container_visible(bool visible);
    MenuMusicCalls* music() const;
    StoryCutsceneCalls* cutscene_calls() const;
    static void set_visible(sb::Node* node, bool visible);

    sb::Handle<sb::Node> current_menu_instance_;
    sb::Handle<sb::Node> cutscene_instance_;
    bool cutscene_is_intro_ = false;
    sb::Handle<sb::Node> end_credits_instance_;
    sb::Handle<sb::Node> notice_;
    bool playing_ = false;
    int mode_ = MODE_STORY;
    bool from_pause_ = false;
    int current_save_file_ = 0;
    // Extra time chosen from the pause during the intro, before the story's record may be
    // written: it goes into the record the story starts with.
    std::optional<int> intro_extra_time_;
    // The window lost its focus or was minimised during play: the pause menu opens as soon as
    // `pause` would be honoured (at once, or after the freeze that follows a death).
    void on_window_away(bool away);
    bool pause_when_possible_ = false;
    // The frame the pause menu closed in: the same press must not open it again.
    uint64_t unpaused_frame_ = UINT64_MAX;
};

}  // namespace sb::game
