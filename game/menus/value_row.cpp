/*
 * Builds the caption, value, arrows and marker of one menu row and lets a menu fade or shift them
 * together. The nodes belong to the parent they were added to; a ValueRow only points at them, and
 * null members are skipped.
 */
#include "game/menus/value_row.hpp"

namespace sb::game {

// The marker is left out: it is the point to select, not a text. Only alpha is overwritten, so the
// colour tint stays.
void ValueRow::set_opacity(float alpha) const {
    for (sb::Node2D* node :
         {static_cast<sb::Node2D*>(caption), static_cast<sb::Node2D*>(value), arrows})
        if (node) node->modulate.a = alpha;
}

// Shifts add up over calls, so pass a difference, not a target height.
void ValueRow::move_by(float dy) const {
    for (sb::Node2D* node : {static_cast<sb::Node2D*>(marker), static_cast<sb::Node2D*>(caption),
                             static_cast<sb::Node2D*>(value), arrows})
        if (node) node->position.y += dy;
}

ValueRow add_value_row(MenuScreen& menu, sb::Node* parent, const std::string& marker_name,
                       const std::string& prefix, float y) {
    const std::string& name = prefix;
    ValueRow row;
    row.marker = parent->add<OptionMarker>(marker_name);
    row.marker->position = {ValueRow::CAPTION_X, y + ValueRow::MARKER_DROP};
    // Measured from the marker, which stands at x 40: 218 - 40 = 178 and 412 - 40 = 372.
    row.marker->value_arrows = {ValueRow::LEFT_ARROW_X - ValueRow::CAPTION_X,
                                ValueRow::RIGHT_ARROW_X - ValueRow::CAPTION_X};
    row.caption = menu.make_label(parent, name + "_caption", {ValueRow::CAPTION_X, y});
    row.value =
        menu.make_label(parent, name + "_value", {ValueRow::VALUE_X, y}, ValueRow::VALUE_WIDTH);
    row.value->font_color = Color::hex("#f4e1a1");
    auto* arrows = parent->add<sb::Node2D>(name + "_arrows");
    row.arrows = arrows;
    MenuLabel* left = menu.make_label(arrows, "<", {ValueRow::LEFT_ARROW_X, y});
    left->text = "<";
    MenuLabel* right = menu.make_label(arrows, ">", {ValueRow::RIGHT_ARROW_X, y});
    right->text = ">";
    return row;
}

}  // namespace sb::game
