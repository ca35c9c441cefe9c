// What the rest of the game asks of the two loaders, as small interfaces. The loaders live on the
// top floor of the game; characters, levels, menus and the screen controllers reach them only
// through these, found by group ("level_loader") or handed over as node handles.
#pragma once

#include <string>

#include "engine/core/node.hpp"
#include "game/state/save_records.hpp"

namespace sb {
class SceneTree;
}

namespace sb::game {

// The menu loader.
class MenuLoaderCalls {
  public:
    virtual ~MenuLoaderCalls() = default;
    virtual void set_playing(bool state) = 0;
    virtual void load_intro_cutscene(int save_file, const StoryRecord& data, bool ending) = 0;
    // The final level was climbed: the end credits run over it.
    virtual void load_end_credits() = 0;
    virtual void unload_end_credits() = 0;
    // The end credits are over: the main menu opens beneath their last fade.
    virtual void end_credits_to_main() {}
    virtual void load_keyboard_test() = 0;
    // A level could not be started and the run is over: back to the title screen, where
    // `notice` tells the player why.
    virtual void end_failed_run(const std::string& notice) = 0;
    // One line over whatever is on screen for a few seconds.
    virtual void show_notice(const std::string& notice) = 0;
};

// What the menu screens ask of the menu loader: opening screens, going back, starting play.
class MenuNavigationCalls {
  public:
    // What the pause menu offers.
    enum Mode {
        MODE_STORY = 0,
        MODE_LEVELS_NEXT = 1,
        MODE_LEVELS_REPEAT = 2,
        MODE_LEVELS_RANDOM = 3
    };

    virtual ~MenuNavigationCalls() = default;
    virtual void load_main_menu() = 0;
    virtual void load_save_menu() = 0;
    virtual void load_modifiers_menu(int save_file) = 0;
    virtual void load_levels_menu() = 0;
    virtual void load_settings_menu() = 0;
    // Story play from save file 1..9 and its record; `last_level` starts at the final level.
    virtual void manage_load_save(int save_file, StoryRecord record, bool last_level) = 0;
    // Levels mode from the level select: level index, when winning 0 next, 1 repeat, 2 random,
    // mirror and swap 0, 1 or 2.
    virtual void manage_load_level(int level, int when_winning_option, int mirror, int swap) = 0;
    // What the pause menu will offer (a Mode).
    virtual void set_mode(int mode) = 0;
    // Back from the modifiers menu to the save menu, from the level select to the main menu.
    virtual void modifiers_to_save() = 0;
    virtual void levels_to_main() = 0;
    virtual void unload_pause_menu() = 0;
    virtual void pause_to_main() = 0;
    virtual void manage_restart_game() = 0;
    virtual void quit_credits() = 0;
    // Leaves the game, as the main menu's last entry does.
    virtual void quit_program() = 0;

    // --- the settings hub and its screens (each does nothing unless the loader offers it) -----
    virtual void load_language_menu() {}
    virtual void load_video_menu() {}
    virtual void load_audio_menu() {}
    virtual void load_accessibility_menu() {}
    virtual void load_speedrun_menu() {}
    virtual void load_data_menu() {}
    virtual void load_credits_menu() {}
    // Back from the hub: to the pause menu when it was opened from there, else the main menu.
    virtual void settings_to_main() {}
    virtual void language_to_settings() {}
    virtual void video_to_settings() {}
    virtual void audio_to_settings() {}
    virtual void accessibility_to_settings() {}
    virtual void speedrun_to_settings() {}
    virtual void data_to_settings() {}
    virtual void credits_to_settings() {}
    // The accessibility menu's choice made from the pause: the run's extra time in percent.
    // Stored with the story's record at once, except during the intro, before the story has
    // started: then it is kept in memory and stored at the first real save.
    virtual void store_extra_time(int /*percent*/) {}
    // After "delete everything": the shared state is cleared and the main scene built anew, so
    // the game starts over from its beginning.
    virtual void restart_from_scratch() {}
    // The pause menu, or a menu opened from it, is up.
    virtual bool is_paused() const { return false; }
    // The controls menu, the keys finder (from the controls menu or the keyboard test), and
    // the ways back from them.
    virtual void load_controls_menu() {}
    virtual void load_keys_finder(bool /*came_from_controls_menu*/) {}
    virtual void test_to_controls() {}
    virtual void controls_to_settings() {}
    // The keyboard test or the keys finder is done: play resumes.
    virtual void manage_finish_keyboard_test() {}
};

// What characters, hazards, timers, menus and the screen scaler ask of the level loader.
class LevelLoaderCalls {
  public:
    virtual ~LevelLoaderCalls() = default;
    virtual void next_level(bool instantly) = 0;
    virtual void previous_level() = 0;
    // Frees the live level, as the end credits do when they finish over it.
    virtual void unload_level() {}
    // Reloads the level; `from_button` when the player asked for it.
    virtual void reset_level(bool from_button) = 0;
    virtual bool is_playing() const = 0;
    virtual bool is_last_level_unlocked() const = 0;
    // The level index that is live, and in random order its place in the order.
    virtual int loaded_level() const = 0;
    virtual int loaded_random_position() const = 0;
    // A level that keeps the desktop framing on a phone.
    virtual bool forces_desktop_screen() const = 0;
    virtual std::string get_level_number_string() const = 0;
    virtual std::string get_retries_number_string() const = 0;
    virtual double get_normal_time() const = 0;
    // Touch control `index` (0 and 1 the sticks, 2 a button, 3 the pause button), or nullptr.
    virtual sb::Node* touch_control(int /*index*/) const { return nullptr; }
    // Phones: the left heir on the three-zone pad (true) or on its stroke stick (false).
    virtual void use_touch_pad(bool /*pad*/) {}
    // The final level is won: speedrun clock finished, play clock stopped, the ending saved, the
    // end-of-game achievements awarded, `game_ended` set (no more resets there).
    virtual void finish_game() {}
    // The final level asks for a layer of its music.
    virtual void change_final_music_layer(int /*layer*/) {}
};

// The level loader of the tree `node` is in, or of `tree`; nullptr when there is none.
LevelLoaderCalls* level_loader_of(const sb::Node& node);
LevelLoaderCalls* level_loader_of(sb::SceneTree* tree);

// After a death or a time-out: `seconds` later (counted while the tree is paused) the level
// reloads as a failure, but only if `from`, a node of the level that failed, is still there and
// not on its way out. A level left during the freeze is not reset by it.
void reload_level_after_freeze(sb::Node& from, double seconds);

}  // namespace sb::game
