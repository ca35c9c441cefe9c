// The story cutscene: one scene that plays either the intro (before the first level of a new
// story) or the ending (between the last castle room and the final level). It types its pages out
// character by character under the illustrations, waits for a confirm on each page, and at its
// end hands the save file back to the menu loader, which starts play.
//
// The menu loader creates it, hands it its references and calls `set_intro` or `set_ending`;
// while the pause menu is up it is hidden and inactive, and typing resumes where it stopped.
#pragma once

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"
#include "engine/core/signal.hpp"
#include "game/cutscenes/cutscene_text.hpp"
#include "game/state/main_scene_calls.hpp"

namespace sb {
class AudioStreamPlayer;
class ColorRect;
class Label;
class Timer;
}  // namespace sb

namespace sb::game {

class CutsceneAnimationPlayer;
class GeneralInputController;

class IntroCutscene : public sb::Node2D, public StoryCutsceneCalls {
  public:
    // --- constants ----------------------------------------------------------------------------
    static constexpr double CHARACTER_TIME = 0.05;  // s per typed character
    // s: pause between sentences and before a page, and the continue arrow's blink period
    static constexpr double ARROW_TIME = 0.5;
    static constexpr double ENDING_WAIT = 0.5;    // s, before and after the ending's picture
    static constexpr double FADE_OUT_TIME = 1.5;  // s, from a fade-out's start to the end
    static constexpr float BLIP_PITCH_LOW = 0.5f;
    static constexpr float BLIP_PITCH_HIGH = 0.52f;
    static constexpr float PICTURE_WIDTH = 448.0f;  // px
    static constexpr float PICTURE_HEIGHT = 256.0f;
    static constexpr float TEXT_LEFT = 8.0f;  // px: the text box, under the illustration
    static constexpr float TEXT_TOP = 168.0f;
    static constexpr float TEXT_WIDTH = 432.0f;
    static constexpr float TEXT_HEIGHT = 80.0f;
    static constexpr float TEXT_LINE = 16.0f;  // px per line
    static constexpr int BG_RAISED_Z = 10;     // covers the screen while the level loads
    static constexpr int LAST_INTRO_PAGE = 8;
    static constexpr int LAST_ENDING_PAGE = 1;
    static constexpr const char* OPENING_TAGS = "[center][color=#FFFFFFFF]";
    static constexpr const char* MIDDLE_TAGS = "[/color][color=#FFFFFF00]";
    static constexpr const char* LAST_SENTENCE_TAGS =
        "[/color][color=#FFFFFF00] >[/color][color=#FFFFFFFF]";
    static constexpr const char* CLOSING_TAGS = "[/color][/center]";
    static constexpr const char* ARROW = " >";

    IntroCutscene();

    // --- set in the scene
    // -------------------------------------------------------------------------
    sb::Handle<sb::Label> label;
    sb::Handle<CutsceneAnimationPlayer> animation_player;
    sb::Handle<sb::AudioStreamPlayer> audio_player;
    sb::Handle<sb::AudioStreamPlayer> audio_player_rise;
    sb::Handle<sb::AudioStreamPlayer> audio_player_lower;
    sb::Handle<sb::AudioStreamPlayer> audio_player_slash;
    sb::Handle<sb::ColorRect> bg;
    sb::Handle<sb::Timer> timer;

    // --- handed over by the menu loader ---------------------------------------------------------
    sb::Handle<sb::Node> menu_loader;
    sb::Handle<sb::Node> music_controller;
    sb::Handle<sb::Node> level_loader;
    sb::Handle<GeneralInputController> general_input_controller;
    int save_file = 0;
    StoryRecord data;
    bool active = false;

    // Emitted once per page, when it has been typed out completely.
    Signal<> line_finished_showing;

    // --- StoryCutsceneCalls ---------------------------------------------------------------------
    void hand_over(sb::Node* menu_loader, sb::Node* music_controller, sb::Node* level_loader,
                   sb::Node* input_tracker, int save_file, const StoryRecord& data) override;
    void set_intro() override;
    void set_ending() override;
    void end() override;
    void reload_lines() override;
    void set_active(bool on) override { active = on; }
    void show_mobile_pause_icon() override;

    // Started by the illustrations at the frames drawn into them; each plays once per cutscene.
    void play_slash();
    void play_rise();
    void play_lower();

    // --- read by tests
    // ---------------------------------------------------------------------------- The label's
    // markup, tags and all.
    std::string label_markup() const;
    int line_index() const { return line_index_; }
    int sentence_index() const { return sentence_index_; }
    int character_index() const { return character_index_; }
    bool is_line_finished() const { return line_finished_; }
    bool is_fading_out() const { return fading_out_; }
    bool has_ended() const { return ended_; }
    bool is_ending() const { return ending_; }
    const std::string& showing_line() const { return showing_line_; }
    const std::string& hiding_line() const { return hiding_line_; }
    const std::vector<CutscenePage>& lines() const { return lines_; }
    int blips_played() const { return blips_; }

  protected:
    void ready() override;
    void process(double delta) override;

  private:
    // What the one timer is waiting for.
    enum class Wait { Nothing, Typing, EndQueen, NextPage, FadeEnd };

    void build_lines();
    void schedule(Wait wait, double seconds);
    void cancel_wait();
    void on_timeout();
    void next_page();
    void redraw();
    // One typing step; `schedule_next` false when a completion calls it directly.
    void type_step(bool schedule_next = true);
    void complete_page();
    void start_fade_out();
    void skip_fade_out();
    void end_intro();
    void end_ending();
    void hand_back(bool last_level);
    void play_blip();
    void play_once(sb::AudioStreamPlayer* player, bool& played);
    void on_device_changed(int device);
    sb::Node* pause_touch_control() const;

    std::vector<CutscenePage> lines_;
    std::string showing_line_;
    std::string hiding_line_;
    int character_index_ = 0;
    int line_index_ = -1;
    int sentence_index_ = 0;
    bool line_finished_ = false;
    bool showing_continue_icon_ = false;
    bool on_last_sentence_ = false;
    bool fading_out_ = false;
    bool ended_ = false;
    bool ending_ = false;
    bool pause_queued_ = false;
    bool skip_sound_ = false;
    bool force_skip_sound_ = false;
    bool slash_played_ = false;
    bool rise_played_ = false;
    bool lower_played_ = false;
    Wait waiting_ = Wait::Nothing;
    int blips_ = 0;
    bool touch_holds_accept_ = false;
    std::minstd_rand random_{std::random_device{}()};
};

// The scene "scenes/intro_cutscene": background, illustration, text and sounds.
std::unique_ptr<sb::Node> build_intro_cutscene();

}  // namespace sb::game
