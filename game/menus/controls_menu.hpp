// The controls menu: the bindings of the eight remappable actions on a keyboard page and a
// controller page. Confirming a row listens two seconds for the new key (or controller input)
// and makes it the action's only one of that kind; bindings two actions share are marked; the
// shown page goes back to the defaults in one confirm; "test" opens the keys finder. The bindings
// and the two "remapped" flags are stored in the settings, which the input tracker restores at
// the next start.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/tween.hpp"
#include "engine/render/color_rect.hpp"
#include "game/menus/menu_screen.hpp"
#include "game/presentation/input_names.hpp"

namespace sb::game {

class ControlsMenu : public MenuScreen {
  public:
    static constexpr int ROWS = 8;
    static constexpr int PAGE_KEYBOARD = 0;
    static constexpr int PAGE_CONTROLLER = 1;
    // How long a row listens for its new input.
    static constexpr double REMAPPING_TIME = 2.0;  // s
    // Presses this soon after confirming a row, and after a rebinding ends, are not taken.
    static constexpr double REMAPPING_GUARD = 0.1;  // s
    static constexpr double FLASH_TIME = 0.5;       // s
    // How far a controller axis must go to be taken as a binding.
    static constexpr float AXIS_PRESS = 0.5f;
    static constexpr float DIMMED = 0.5f;

    // The rows' actions, in order.
    static const std::array<const char*, ROWS>& row_actions();

    ControlsMenu();

    // --- set in the scene ---------------------------------------------------------------------
    sb::Handle<MenuLabel> device_label;
    std::array<sb::Handle<MenuLabel>, ROWS> key_labels;
    sb::Handle<sb::ColorRect> timer_bar;
    sb::Handle<MenuLabel> test_label;
    // The title, the three group captions, "test", "default" and "back".
    std::array<sb::Handle<MenuLabel>, 7> labels;
    std::array<sb::Handle<MenuLabel>, ROWS> sublabels;
    sb::Handle<OptionRow> arrow_labels;
    Color custom_white = Color::hex("#e6e4f0");
    InputNames input_names;

    void initialize() override;

    void accept_option(const std::string& option, int option_index) override;
    void increase(const std::string& option, int option_index) override;
    void decrease(const std::string& option, int option_index) override;
    void cancel() override;

    // --- read by tests --------------------------------------------------------------------------
    int page() const { return index_; }
    bool is_remapping() const { return is_remapping_; }
    bool is_listening() const { return listening_; }
    bool keyboard_controls_overwitten() const { return keyboard_controls_overwitten_; }
    bool controller_controls_overwitten() const { return controller_controls_overwitten_; }
    // The binding text a row shows.
    std::string row_text(int row) const;
    bool row_conflicts(int row) const;

  protected:
    void enter_tree() override;
    void exit_tree() override;

  private:
    sb::InputMap* map() const;
    GeneralInputController* tracker() const;
    void build_texts();
    void set_page(int page);
    std::string formatted_key_event(const std::string& action) const;
    void update_mapping_labels();
    void manage_conflicts();
    void initiate_remapping(int option_index);
    void start_listening();
    void end_remapping(bool cancelled);
    void on_input_event(const sb::InputEvent& event);
    // A key that `pause` or `reset` holds, taken for another action.
    bool key_taken_by_general_action(const sb::InputEvent& key) const;
    void reset_to_default_bindings();
    void save_bindings();
    void flash();
    void on_device_changed(int device);
    void set_dimmed(bool dimmed);

    int index_ = PAGE_KEYBOARD;
    bool is_remapping_ = false;
    bool listening_ = false;
    std::string action_to_remap_;
    int option_index_remapping_ = -1;
    bool bindings_changed_ = false;
    bool keyboard_controls_overwitten_ = false;
    bool controller_controls_overwitten_ = false;
    std::array<bool, ROWS> conflicts_{};
    std::shared_ptr<sb::Tween> countdown_;
    std::shared_ptr<sb::Tween> flash_;
    // Counts rebindings, so a timer of an earlier one does nothing.
    int remapping_serial_ = 0;
    sb::Connection input_connection_ = 0;
    sb::Connection device_connection_ = 0;
};

std::unique_ptr<sb::Node> build_controls_menu();

}  // namespace sb::game
