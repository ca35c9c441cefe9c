// The level controller: first child of every level scene's root. It sets up the level's time
// limit, mirrors the level or swaps the characters' starting places for the level loader, shows the
// level number and the retry count with digit sprites, hands the quantum managers' arrangements to
// the loader, and carries the per-level switches that mechanisms read.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"
#include "engine/core/signal.hpp"
#include "engine/render/color_rect.hpp"
#include "engine/render/sprite2d.hpp"
#include "game/level/level_ui.hpp"
#include "game/state/level_layout_calls.hpp"

namespace sb::game {

class LevelTimerInterface;
class PlayerSpawnPoint;

class GeneralLevelController : public sb::Node2D, public LevelLayoutCalls {
  public:
    // The width of the picture; the level is mirrored about its middle.
    static constexpr float PICTURE_WIDTH = 448.0f;
    static constexpr float PICTURE_HEIGHT = 256.0f;

    GeneralLevelController();

    // --- fields the level map sets -------------------------------------------------------------
    double time = 0.0;               // seconds; 0 means no limit
    double mobile_extra_time = 0.0;  // added to `time` on phone builds
    bool hide_tiles = false;
    bool hide_UI = false;
    bool forest_colors = false;
    bool disable_timer = false;
    // One half of a two-view level: the map holds only the left heir's spawn point.
    bool one_heir = false;
    bool charas_souldnt_swap_on_mirror = false;
    bool toggles_souldnt_swap_on_mirror = false;
    bool toggles_should_swap_on_chara_swap = false;
    sb::Color forest_color_1 = sb::Color::hex("#1f3d2a");
    sb::Color forest_color_2 = sb::Color::hex("#2f5b36");
    sb::Color forest_color_3 = sb::Color::hex("#4a7d3f");

    // --- parts of the scene (built in code, or from the map) -----------------------------------
    sb::Handle<sb::Node> timer;  // the level timer, when the game has one
    DigitFont numbers_font;
    std::array<sb::Handle<sb::Sprite2D>, 3> level_numbers;
    std::array<sb::Handle<sb::Sprite2D>, 5> retry_numbers;
    std::vector<sb::Handle<sb::Sprite2D>> level_other_numbers;
    sb::Handle<sb::Sprite2D> retry_icon;
    std::array<sb::Handle<sb::ColorRect>, 2> level_counter_color_rects;
    std::array<sb::Handle<sb::ColorRect>, 2> retry_counter_color_rects;
    sb::Handle<sb::Node2D> timer_bar;
    sb::Handle<sb::Node> speedrun_timer;
    std::vector<sb::Handle<sb::Node>> quantum_managers;
    sb::Handle<sb::Node2D> level_layout;
    sb::Handle<sb::Node2D> level_layout_preview;
    sb::Handle<sb::Node2D> UI;

    // --- run-time state ------------------------------------------------------------------------
    bool preview = false;
    bool mirrored = false;
    bool swapped = false;

    // After every mirror, unmirror, swap and unswap, once the flags are set.
    sb::Signal<> called_mirror_or_swap;

    // --- what mechanisms read (LevelLayoutCalls) ---------------------------------------------
    MirrorState mirror_state() const override {
        return {mirrored, swapped, toggles_souldnt_swap_on_mirror,
                toggles_should_swap_on_chara_swap};
    }
    sb::Signal<>& mirror_or_swap_signal() override { return called_mirror_or_swap; }

    // --- operations ----------------------------------------------------------------------------
    void set_timer();
    // The final level's layout overrides these three to act on both of its halves.
    virtual void mirror();
    void unmirror();
    virtual void swap();
    void unswap();
    // `text` holds three (five) digits; each sprite shows the picture of its digit.
    void update_level_label(const std::string& text);
    void update_retry_label(const std::string& text);
    std::vector<std::vector<bool>> get_original_quantum_cubes_states();
    std::vector<std::vector<bool>> initialize_quantum_cubes(
        const std::vector<std::vector<bool>>& previous_cubes_states);
    void stop_timer();
    void fade_timer();
    void change_number_colors_for_end_credits();
    virtual void set_preview();

    // The first two children in the group "spawner", in child order (nullptr where missing).
    std::array<PlayerSpawnPoint*, 2> spawn_points() const;
    LevelTimerInterface* level_timer() const;

    // Builds the counters, panels and the timer (when "scenes/level_timer" exists) under a new
    // `UI` node; the level reader calls it once the map's contents are in place.
    void build_ui();

  protected:
    void ready() override;

  private:
    void apply_forest_colors();
    // Runs `step` at the end of the frame once the level is in the tree: mirror and swap come
    // before the level enters, the spawn points are moved after.
    void defer_spawn_step(std::function<void()> step);
    void exchange_spawn_points();
    void mirror_spawn_points(bool on);
    void load_textures();
    static void show_digits(const std::string& text, const sb::Handle<sb::Sprite2D>* sprites,
                            size_t count);

    std::vector<std::function<void()>> pending_spawn_steps_;
};

}  // namespace sb::game
