// The pause menu, over a paused game: the level, the retries and (in story mode) the time, and the
// choices that fit the mode of play: continue, restart the run, restart the level (or skip the
// cutscene), the next or the previous level, the settings, or back to the main menu. It keeps
// running while the rest of the game is paused.
#pragma once

#include <array>
#include <memory>

#include "engine/core/tween.hpp"
#include "game/menus/menu_screen.hpp"

namespace sb::game {

class PauseMenu : public MenuScreen {
  public:
    static constexpr double SAVE_ICON_FADE = 1.0;

    PauseMenu();

    // --- set in the scene ---------------------------------------------------------------------
    sb::Handle<MenuLabel> level_label;
    sb::Handle<MenuLabel> retries_label;
    sb::Handle<MenuLabel> time_label;
    std::vector<sb::Handle<sb::Node2D>> time_related_elements;
    // The seven option labels, the title and the three captions.
    std::array<sb::Handle<MenuLabel>, 11> labels;
    sb::Handle<sb::Node2D> save_icon;

    void initialize_pause(const StoryRecord& record, int mode, bool from_level) override;
    void select_settings_option() override;

    void accept_option(const std::string& option, int option_index) override;
    void cancel() override;

    bool is_active() const { return active_; }
    // The names of the options offered, in order.
    std::vector<std::string> offered_options() const;

  protected:
    void enter_tree() override;
    void process(double delta) override;

  private:
    void build_texts();
    void remove_named(const std::string& name);
    void close_at_next_step();
    void deactivate();

    bool active_ = false;
    int startup_frames_ = 2;
    int mode_ = 0;
    bool fade_save_icon_ = false;
    std::shared_ptr<sb::Tween> save_icon_tween_;
};

std::unique_ptr<sb::Node> build_pause_menu();

}  // namespace sb::game
