// The keys finder: the player holds the six keys they want for the two heirs (left, jump, right
// for each hand); six slots fill with the keys as they go down and empty as they come up, and all
// six held for 1.5 seconds make them the heirs' keys. Keys that `pause` or `reset` use are
// refused. The result is stored with the "keyboard remapped" flag, so it survives the next start.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/tween.hpp"
#include "engine/render/color_rect.hpp"
#include "game/menus/menu_screen.hpp"
#include "game/presentation/input_names.hpp"

namespace sb::game {

// A slot: its number, the name of the key that fills it, and a plate that lights while filled.
class KeyVisualizer : public sb::Node2D {
  public:
    static constexpr float SIZE = 40.0f;  // px
    static const Color DIM;
    static const Color LIT;

    explicit KeyVisualizer(int number);

    int number = 0;
    sb::Handle<MenuLabel> number_label;
    sb::Handle<MenuLabel> key_label;
    sb::Handle<sb::ColorRect> color_rect;
    std::shared_ptr<sb::Tween> fade;
};

class KeysFinder : public MenuScreen {
  public:
    static constexpr int SLOTS = 6;
    static constexpr double TIME_REQUIRED = 1.5;      // s all six held
    static constexpr double FADE_DURATION = 0.2;      // s
    static constexpr double DONE_DISPLAY_TIME = 1.0;  // s the success panel shows
    static constexpr float LINE_WIDTH = 320.0f;       // px, the countdown line at full time

    // The slots' actions, in order.
    static const std::array<const char*, SLOTS>& slot_actions();

    KeysFinder();

    // --- set in the scene ---------------------------------------------------------------------
    std::array<sb::Handle<KeyVisualizer>, SLOTS> key_visualizers;
    sb::Handle<sb::ColorRect> timer_line;
    sb::Handle<sb::Node2D> done;
    // Title, the five lines of help, the two hand captions, the success line.
    std::array<sb::Handle<MenuLabel>, 9> labels;
    std::array<sb::Handle<MenuLabel>, SLOTS> sublabels;
    InputNames input_names;

    void accept_option(const std::string&, int) override {}
    bool is_active() const { return active_; }
    // The physical key filling a slot (0: free), and the keys held now.
    int slot_key(int slot) const;
    const std::vector<int>& held_keys() const { return all_keys_pressed_; }
    double time_pressed() const { return time_pressed_; }

  protected:
    void enter_tree() override;
    void process(double delta) override;

  private:
    void on_input_event(const sb::InputEvent& event);
    void press(const sb::InputEvent& event);
    void release(const sb::InputEvent& event);
    void fade_slot(int slot, bool lit);
    bool refused(const sb::InputEvent& event) const;
    void make_choice();
    void leave();

    std::array<int, SLOTS> slot_names_{};
    std::array<sb::InputEvent, SLOTS> slot_events_{};
    std::vector<int> all_keys_pressed_;
    double time_pressed_ = 0.0;
    bool active_ = true;
    sb::Connection input_connection_ = 0;
};

std::unique_ptr<sb::Node> build_keys_finder();

}  // namespace sb::game
