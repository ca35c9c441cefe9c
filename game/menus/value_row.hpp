// A row of a menu that steps through values: its caption on the left, the value centred between a
// "<" and a ">" on the right, and the point the option list selects. The modifiers menu and the
// level select lay their rows out alike with these.
#pragma once

#include "game/menus/menu_screen.hpp"

namespace sb::game {

struct ValueRow {
    // --- the row's places, in the menu's pixels
    // ---------------------------------------------------
    static constexpr float CAPTION_X = 40.0f;
    static constexpr float LEFT_ARROW_X = 218.0f;
    static constexpr float VALUE_X = 232.0f;
    static constexpr float VALUE_WIDTH = 176.0f;
    static constexpr float RIGHT_ARROW_X = 412.0f;
    // The option list's point sits this far below the top of the row's texts.
    static constexpr float MARKER_DROP = 3.0f;

    OptionMarker* marker = nullptr;
    MenuLabel* caption = nullptr;
    MenuLabel* value = nullptr;
    // The "<" and the ">", shown together.
    sb::Node2D* arrows = nullptr;

    // Caption, value and arrows at the given opacity.
    void set_opacity(float alpha) const;
    // The whole row (texts, arrows and point) moved down by `dy` (up when negative).
    void move_by(float dy) const;
};

// Builds a row whose texts start at height `y` under `parent`. Its marker is named `marker_name`
// (what the option list hands the menu); its labels are named after `prefix`.
ValueRow add_value_row(MenuScreen& menu, sb::Node* parent, const std::string& marker_name,
                       const std::string& prefix, float y);

}  // namespace sb::game
