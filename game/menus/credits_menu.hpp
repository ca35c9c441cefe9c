// The credits menu: five pages of credits from the translation table (the game and who made it,
// thanks, the engine and the libraries it is built on, the shader and the font, the sounds), each
// with the licences of what it names, leafed through with left and right.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "game/menus/menu_screen.hpp"

namespace sb::game {

class CreditsMenu : public MenuScreen {
  public:
    static constexpr int PAGES = 5;

    CreditsMenu();

    // --- set in the scene ---------------------------------------------------------------------
    sb::Handle<MenuLabel> credits_label;
    // The title, the page arrows and "back".
    std::array<sb::Handle<MenuLabel>, 3> labels;

    void accept_option(const std::string& option, int option_index) override;
    void increase(const std::string& option, int option_index) override;
    void decrease(const std::string& option, int option_index) override;
    void cancel() override;

    int page() const { return index_; }
    // The text of page 0 to 4 in the current language.
    static std::string page_text(int page);

  protected:
    void enter_tree() override;

  private:
    void build_texts();
    void show_page();
    void step(int by);

    int index_ = 0;
};

std::unique_ptr<sb::Node> build_credits_menu();

}  // namespace sb::game
