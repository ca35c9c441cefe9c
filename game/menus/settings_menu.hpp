// The settings hub: the list of the settings screens (language, video, audio, controls,
// accessibility, speedrun, data, credits) and "back". It is reached from the main menu and from
// the pause menu; from the pause it offers neither the speedrun menu nor "delete everything",
// which belong outside a run. Each entry opens its screen through the menu loader, which brings
// the hub back on that entry when the screen closes.
#pragma once

#include <array>
#include <memory>

#include "game/menus/menu_entries.hpp"
#include "game/menus/menu_screen.hpp"

namespace sb::game {

class SettingsMenu : public MenuScreen {
  public:
    static constexpr float OPTIONS_TOP = 44.0f;   // px
    static constexpr float OPTIONS_STEP = 20.0f;  // px

    SettingsMenu();

    // --- set in the scene ---------------------------------------------------------------------
    // The title and the nine entries, in the order of settings_hub_entries.
    std::array<sb::Handle<MenuLabel>, settings_hub_entries::COUNT + 1> labels;

    void select_option(int index);
    void accept_option(const std::string& option, int option_index) override;
    void increase(const std::string& option, int option_index) override;
    void decrease(const std::string& option, int option_index) override;
    void cancel() override;

    // The names of the entries offered, in order.
    std::vector<std::string> offered_options() const;

  protected:
    void enter_tree() override;

  private:
    void build_texts();
};

std::unique_ptr<sb::Node> build_settings_menu();

}  // namespace sb::game
