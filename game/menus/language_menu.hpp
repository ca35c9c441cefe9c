// The language menu: one row that steps through the languages of the translation table, each
// named in itself, and "back". The game's texts follow the row at once; leaving stores the choice
// in the settings, and the hub comes back in the new language.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/menus/menu_screen.hpp"
#include "game/menus/value_row.hpp"

namespace sb::game {

class LanguageMenu : public MenuScreen {
  public:
    LanguageMenu();

    // --- set in the scene ---------------------------------------------------------------------
    // The title, the current language's name and "back".
    std::array<sb::Handle<MenuLabel>, 3> labels;

    void accept_option(const std::string& option, int option_index) override;
    void increase(const std::string& option, int option_index) override;
    void decrease(const std::string& option, int option_index) override;
    void cancel() override;

    const std::vector<std::string>& language_codes() const { return codes_; }
    int language_index() const { return index_; }

  protected:
    void enter_tree() override;

  private:
    void build_texts();
    void step(int by);

    std::vector<std::string> codes_;
    int index_ = 0;
};

std::unique_ptr<sb::Node> build_language_menu();

}  // namespace sb::game
