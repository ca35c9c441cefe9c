// The list of choices behind every menu screen: it keeps the options in order and the current
// selection, puts the selection arrow beside it, turns directional input (with a key repeat that
// can speed up) into moves of the selection or changes of a value, and hands confirmations, value
// changes and the back request to the menu that owns it (its controller).
//
// Options are text labels, rows of labels (`OptionRow`) or plain points that stand for value rows.
// What the controller receives is the option node's name in lower case.
#pragma once

#include <string>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/core/node2d.hpp"
#include "engine/core/signal.hpp"
#include "game/touch/clickable_area.hpp"

namespace sb {
class Label;
struct InputEvent;
}  // namespace sb

namespace sb::game {

class UiSounds;

// What a menu offers its option list.
class OptionListController {
  public:
    virtual ~OptionListController() = default;
    virtual void accept_option(const std::string& option, int option_index) = 0;
    virtual void increase(const std::string& option, int option_index) = 0;
    virtual void decrease(const std::string& option, int option_index) = 0;
    virtual void increase_quick(const std::string& /*option*/, int /*option_index*/) {}
    virtual void decrease_quick(const std::string& /*option*/, int /*option_index*/) {}
    virtual void cancel() = 0;
    virtual void play_selection() = 0;
    virtual UiSounds* get_ui_sounds() = 0;
    // The options' touch areas in option order, or nullptr when the menu has none.
    virtual std::vector<sb::Handle<sb::Node>>* get_clickable_areas() { return nullptr; }
};

// A horizontal row of labels centred in `width`, `separation` pixels apart; a list option that
// steps through values ("<  SAVE 3  >") is one.
class OptionRow : public sb::Node2D {
  public:
    explicit OptionRow(std::string name = "OptionRow") : Node2D(std::move(name)) {}
    float width = 0.0f;
    float separation = 4.0f;
    float height = 16.0f;
    // Places the labels (children) side by side, centred; call after changing a text.
    void arrange();
    // Where the centred content starts, relative to the row.
    float content_start() const;
    std::vector<sb::Label*> labels() const;
};

// A point that stands for a value row; the arrow goes 14 px to its left. When the row draws its
// value between a "<" and a ">", `value_arrows` holds their x offsets from the point, so that a
// pointer on either steps the value instead of confirming the row.
class OptionMarker : public sb::Node2D {
  public:
    explicit OptionMarker(std::string name = "Marker2D") : Node2D(std::move(name)) {}
    // x of the "<" and of the ">" (each 8 px wide); {0, 0}: the row has none.
    Vec2 value_arrows{};
    bool has_value_arrows() const { return value_arrows.y > value_arrows.x; }
};

// The selection arrow: a small solid triangle pointing right, 4 by 7 pixels from its position.
class SelectionArrow : public sb::Node2D {
  public:
    SelectionArrow() : Node2D("selection_arrow") {}
    Color color = Color::hex("#e0b86b");
    void draw(Canvas& canvas, const Transform2D& xf, const Color& mod, int z) override;
};

// Width of a text by the menus' rule: 8 pixels per character cell, two cells for a wide (CJK)
// character, so that the arrow lands beside the text in every language.
int text_cells(const std::string& utf8);
inline float text_width(const std::string& utf8) {
    return 8.0f * static_cast<float>(text_cells(utf8));
}

class OptionList : public sb::Node2D, public ClickableOptions {
  public:
    static constexpr double COOLDOWN_SLOW = 0.2;
    static constexpr double COOLDOWN_FAST = 0.05;
    // How far the arrow sits from the text it points at.
    static constexpr float ARROW_GAP = 14.0f;

    explicit OptionList(std::string name = "options");

    // --- set in the scene
    // --------------------------------------------------------------------------
    bool active = true;
    bool horizontal = false;
    bool loop = false;
    int default_option = 0;
    OptionListController* controller = nullptr;
    sb::Handle<sb::Node2D> selection_arrow;
    std::vector<sb::Handle<sb::Node2D>> options;
    // Repeats of a held horizontal (x) or vertical (y) direction after which the repeat speeds
    // up; -1 never.
    Vec2i combo_to_fast_cooldown{-1, -1};
    bool menu_allows_quick_actions = false;

    // Emitted (deferred) every time an option is selected.
    sb::Signal<int> option_selected;

    // --- operations menus and touch areas use ---------------------------------------------------
    // Active two frames from now, with option `option_to_select` selected.
    void activate(int option_to_select);
    void remove_option(int index);
    // -1 re-selects the current option; an index outside the list is ignored.
    void select_option(int index);
    int get_current_selection() const { return current_selection_; }
    void change_current_selection_index_manual(int index) { current_selection_ = index; }
    void block_combo() { combo_blocked_ = true; }
    void accept_from_click(int index) override;
    void decrease_from_click(int index) override;
    void increase_from_click(int index) override;
    int index_of_option(const sb::Node* option) const override;
    bool takes_clicks() const override { return takes_pointer(); }
    // Phones: lays a touch area over every option (and over the "<" and ">" of value rows) unless
    // the menu has its own. Runs by itself once the menu has laid itself out.
    void make_clickable_areas();
    // The touch areas of the value rows' "<" and ">", which the menu does not keep.
    const std::vector<sb::Handle<ClickableArea>>& value_areas() const { return value_areas_; }
    void select_next() { move_selection(+1); }
    void select_previous() { move_selection(-1); }
    // Phones: touch hides the arrow; a key or a controller brings it back on option 0 and
    // swallows the first move or confirmation.
    void toggle_selection_arrow(int device);

    // The option under a point of the world (global coordinates), or -1.
    int option_at(Vec2 point) const;
    // A pointer or a finger at a point of the world: hovering selects, a finger's press confirms
    // (or steps a value row by its "<" and ">" ends). A mouse click does so only when its button
    // goes down and comes up on the same option (and the same end of a row), and never when the
    // press is the one that gave the window its focus.
    void pointer_moved(Vec2 point);
    void pointer_pressed(Vec2 point);
    void mouse_pressed(Vec2 point);
    void mouse_released(Vec2 point);

    // Where the arrow goes for option `index`, in global coordinates.
    Vec2 arrow_position(int index) const;
    size_t option_count() const { return options.size(); }
    std::string option_name(int index) const;
    bool is_inert() const { return activation_countdown_ > 0; }
    double cooldown_value() const { return cooldown_value_; }

  protected:
    void enter_tree() override;
    void process(double delta) override;

  private:
    enum class Move { Previous, Next, Decrease, Increase, DecreaseQuick, IncreaseQuick, Accept };
    void handle(Move move);
    void move_selection(int step);
    void change_value(Move move);
    void confirm();
    bool valid_index(int index) const;
    void place_arrow(int index);
    void update_interval();
    bool reached_fast_count() const;
    bool pressed(const char* action, bool fresh) const;
    void on_input_event(const sb::InputEvent& event);
    bool takes_pointer() const;
    // Where a point lands: the option (-1: none) and its part (-1 the "<" end of a row, +1 its
    // ">" end, 0 the option itself).
    struct PointerTarget {
        int option = -1;
        int part = 0;
        bool operator==(const PointerTarget&) const = default;
    };
    PointerTarget target_at(Vec2 point) const;
    void act_on(PointerTarget target);
    // The rectangle of an option's text, in global coordinates.
    Rect2 option_rect(int index) const;
    // Where a finger acts on option `index`: its "<" end (part -1), its ">" end (+1) or the
    // option itself (0); empty when the option has no such part or is hidden.
    Rect2 click_rect(int index, int part) const;

    int current_selection_ = 0;
    int activation_countdown_ = 0;
    int activation_option_ = 0;
    double cooldown_timer_ = 0.0;
    double cooldown_value_ = COOLDOWN_SLOW;
    int cooldown_combo_x_ = 0;
    int cooldown_combo_y_ = 0;
    bool combo_blocked_ = false;
    bool ignore_next_option_selection_ = false;
    // Where the mouse button went down, while it is held.
    PointerTarget mouse_down_{};
    sb::Connection device_connection_ = 0;
    sb::Connection input_connection_ = 0;
    std::vector<sb::Handle<ClickableArea>> value_areas_;
    bool areas_made_ = false;
};

// Upper case for the menus' titles and labels (Latin, Greek and Cyrillic letters; others as they
// are).
std::string to_upper(const std::string& utf8);

}  // namespace sb::game
