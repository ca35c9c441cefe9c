// The level loader: decides which of the 102 levels comes next (story mode on a save file, or
// levels mode from the level select, each in normal or random order, with mirror and swap per
// level), loads the level scene into the level container, reloads it after a death, a time-out or
// the reset action, advances it after a win through the level counter screen, steps back, and
// unloads it. It also keeps the run's statistics and clocks, saves story progress and grants the
// achievements.
//
// It runs while the tree is paused: a death pauses the tree and asks for a reload, which the
// loader performs in its next fixed step, and loading a level unpauses the tree.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/node.hpp"
#include "game/state/level_loader_rules.hpp"
#include "game/state/loader_calls.hpp"
#include "game/state/number_texts.hpp"
#include "game/state/run_stats.hpp"

namespace sb {
class AudioStreamPlayer;
}

namespace sb::game {

class GeneralInputController;
class GeneralLevelController;
class LevelCounterScreen;
class PlayerChara;
class SaveLoad;

class LevelLoader : public sb::Node, public LevelLoaderCalls {
  public:
    LevelLoader();
    ~LevelLoader() override;

    // --- set in the main scene ------------------------------------------------------------------
    // Holds the live level and the counter screen. Without one, levels go under the tree's root.
    sb::Handle<sb::Node> level_container;
    // Sound players: the win sound, the reset sound, and the counter screen's change sound.
    sb::Handle<sb::AudioStreamPlayer> win_player;
    sb::Handle<sb::AudioStreamPlayer> reset_player;
    sb::Handle<sb::AudioStreamPlayer> change_level_audio;
    // The scene of the counter screen between two levels.
    std::string level_counter_screen = "scenes/level_counter_screen";
    sb::Handle<SaveLoad> save_load;
    sb::Handle<sb::Node> menu_loader;
    sb::Handle<sb::Node> music_controller;
    // The input tracker; Global's when left empty.
    sb::Handle<GeneralInputController> general_input_controller;
    sb::Handle<sb::Node> CRT_shader;
    sb::Handle<sb::Node> subviewport_container;
    // 0 and 1 the characters' touch sticks, 2 a further touch button, 3 the pause button.
    std::array<sb::Handle<sb::Node>, 4> touch_controllers;
    // The two controls the left heir can be steered with on a phone; one of them is entry 0.
    sb::Handle<sb::Node> left_touch_stick;
    sb::Handle<sb::Node> left_touch_pad;

    // --- run-time state
    // ---------------------------------------------------------------------------
    const std::array<std::string, LEVEL_COUNT>& level_list;
    int level_index = 0;
    int level_loaded_index = 0;
    int random_levels_index = 0;
    int random_level_loaded_index = 0;
    std::vector<int> random_levels_order;
    std::vector<bool> levels_mirror;
    std::vector<bool> levels_swap;
    sb::Handle<sb::Node> current_level_instance;
    sb::Handle<LevelCounterScreen> level_counter_instance;
    bool force_desktop_screen = false;

    // --- starting play
    // ------------------------------------------------------------------------------ Story mode on
    // save file 1..9 with its record.
    void load_stats(int save_file, const StoryRecord& stats);
    // Levels mode: level index; when winning 0 next, 1 repeat, 2 random; mirror and swap 0, 1, 2.
    void load_single_level_options(int level, int when_winning_option, int mirror, int swap);
    void start_music_and_timer();

    // --- the sequence
    // -------------------------------------------------------------------------------
    void load_level();
    void next_level(bool instantly) override;
    void previous_level() override;
    void reset_level(bool from_button) override;
    void unload_level() override;

    void set_playing(bool state);
    bool is_playing() const override { return playing_; }
    void disable_touch_controllers_except_pause();
    void reset_touch_joysticks();
    void use_touch_pad(bool pad) override;
    void set_keyboard_test_pending(bool state) { keyboard_test_pending_ = state; }
    void manage_update_tutorial_keys();
    void manage_refresh_tutorial() { manage_update_tutorial_keys(); }
    void manage_reset_timer();
    void call_play_music();
    bool is_last_level_unlocked() const override;
    int loaded_level() const override { return level_loaded_index; }
    int loaded_random_position() const override { return random_level_loaded_index; }
    bool forces_desktop_screen() const override { return force_desktop_screen; }
    sb::Node* touch_control(int index) const override {
        return index >= 0 && index < static_cast<int>(touch_controllers.size())
                   ? touch_controllers[static_cast<size_t>(index)].get()
                   : nullptr;
    }

    std::string get_level_number_string() const override;
    std::string get_next_level_number_string() const { return level_number_text(level_index); }
    std::string get_random_levels_index_string() const {
        return level_number_text(random_levels_index);
    }
    std::string get_retries_number_string() const override {
        return retries_number_text(stats_.retry_count, true);
    }

    // --- statistics and clocks
    // ----------------------------------------------------------------------
    void set_normal_timer_running(bool state) { stats_.normal_timer_running = state; }
    void set_speedrun_timer_running(bool state) { stats_.speedrun_timer_running = state; }
    void set_speedrun_timer_finished(bool state) { stats_.speedrun_timer_finished = state; }
    void stop_normal_timer() { stats_.normal_timer_running = false; }
    void unload_speedrun_timer();
    double get_normal_time() const override { return stats_.time; }
    // A copy of the story run's record.
    StoryRecord get_data() const { return data_; }
    // Writes the story progress into the save file (story mode only); true when it reached the
    // disk. Outside story mode, and on a finished file, nothing is written and the answer is false.
    bool save();
    // Writes the finished game (story mode only, once).
    void save_ending();
    // The story achievements, unless the run used extra time at any point (its record says so).
    void manage_beat_game_achievements();
    void finish_game() override;
    void change_final_music_layer(int layer) override;
    // The extra time of Global changed from the pause menu: a run that now has extra time is
    // marked as having used it; `write_now` saves the story at once.
    void note_extra_time(bool write_now);

    // --- read by tests and tools ----------------------------------------------------------------
    const RunStats& run_stats() const { return stats_; }
    bool is_random_order() const { return random_order_; }
    bool is_levels_mode() const { return levels_mode_; }
    bool is_reset_queued() const { return queue_reset_level_; }
    int mirror_mode() const { return mirror_; }
    int swap_mode() const { return swap_; }
    int save_file() const { return save_file_; }
    const std::vector<std::vector<bool>>& cubes_states() const { return cubes_states_; }
    // The level controller of the live level, or nullptr.
    GeneralLevelController* live_level_controller() const;
    // A counter screen is up and not being freed.
    bool has_counter_screen() const;
    // Draws come from this source from now on (tests fix the seed).
    void seed_random(uint64_t seed) { random_.seed(seed); }

  protected:
    void ready() override;
    void process(double delta) override;
    void physics_process(double delta) override;

  private:
    // Nodes made here and handed to the container at the end of the frame; `entered` runs once
    // the node is in the tree.
    void place_deferred(std::unique_ptr<sb::Node> node, std::function<void()> entered = {});
    // Frees the live level unless there is none or it is already going; forgets it, and with it
    // the characters and the level controller that Global points at.
    void free_live_level();
    // Undo a step already taken for a counter screen that is still up.
    void return_to_loaded_level();
    bool cancel_counter_screen();
    void show_counter_screen();
    // Ends the run after `level` could not be loaded.
    void level_failed_to_load(int level);
    // The level's scene with a level controller first, or nullptr (one console line, none when
    // `quiet_if_missing` and its map is simply not there).
    std::unique_ptr<sb::Node> instantiate_level(int level, bool quiet_if_missing) const;
    // The level a resumed story starts on: the saved one, or the last one before it that loads.
    std::unique_ptr<sb::Node> instantiate_resumed_story();
    // One step back along the run (position or level index); false at its start.
    bool step_back_in_run();
    void reload_level();
    void play_levels_music();
    int current_music_level() const;
    int won_level() const;
    void mark_accessibility_and_save();
    void check_keyboard_test();
    void handle_reset_action();
    void on_device_changed(int device);
    // Phone builds: the picture framed for touch play or not, and the touch controls on or off.
    void frame_for_device(bool touch, bool controls_on);
    void apply_device_rule();
    int last_action_device() const;
    GeneralInputController* input_tracker() const;
    bool just_pressed(const std::string& action) const;
    std::vector<PlayerChara*> live_characters() const;
    RunPosition run_position() const;
    void new_draws();

    int save_file_ = 1;
    StoryRecord data_;
    bool levels_mode_ = false;
    int when_winning_behaviour_ = WHEN_WINNING_NEXT;
    bool random_order_ = false;
    int mirror_ = MODIFIER_OFF;
    int swap_ = MODIFIER_OFF;
    bool playing_ = false;
    bool queue_reset_level_ = false;
    // The next load is the first of a story entered from its record.
    bool resuming_story_ = false;
    std::vector<sb::Handle<PlayerChara>> players_;
    std::vector<std::vector<bool>> cubes_states_;
    bool keyboard_test_pending_ = false;
    bool queue_disable_player_charas_ = false;

    RunStats stats_;
    Random random_;
    sb::Connection counter_connection_ = 0;
    std::vector<std::unique_ptr<sb::Node>> pending_placement_;
};

}  // namespace sb::game
