/*
 * Supplies the parts that menu screens share: themed labels, interface sounds and the option list
 * with its arrow. Screens create labels with add_label() and pass them to apply_theme(), which
 * stores the offset that MenuLabel::draw() later applies.
 */
#include "game/menus/menu_screen.hpp"

#include "engine/core/scene_tree.hpp"
#include "engine/render/glyph_atlas.hpp"
#include "game/presentation/translation_loader.hpp"
#include "game/presentation/ui_sounds.hpp"
#include "game/state/global.hpp"

namespace sb::game {

void MenuLabel::draw(Canvas& canvas, const Transform2D& xf, const Color& color, int z) {
    if (theme_offset == 0) return Label::draw(canvas, xf, color, z);
    Transform2D shifted =
        xf * Transform2D::make({0.0f, static_cast<float>(theme_offset)}, 0.0f, {1.0f, 1.0f});
    Label::draw(canvas, shifted, color, z);
}

std::string tr_upper(const std::string& key) {
    return to_upper(tr(key));
}

void MenuScreen::play_selection() {
    if (auto* s = ui_sounds.get()) s->play_selection();
}
void MenuScreen::play_accept() {
    if (auto* s = ui_sounds.get()) s->play_accept();
}
void MenuScreen::play_back() {
    if (auto* s = ui_sounds.get()) s->play_back();
}
void MenuScreen::play_invalid() {
    if (auto* s = ui_sounds.get()) s->play_invalid();
}
void MenuScreen::play_lateral() {
    if (auto* s = ui_sounds.get()) s->play_lateral();
}

MenuLabel* MenuScreen::add_label(sb::Node* parent, const std::string& name, Vec2 position,
                                 float box_width) {
    auto* label = parent->add<MenuLabel>(name);
    label->position = position;
    // With no box width the size and alignment stay at their defaults, and the caller centres the
    // text itself, as the main menu does with its logo.
    if (box_width > 0.0f) {
        label->size = {box_width, 16.0f};
        label->horizontal_alignment = HorizontalAlignment::Center;
    }
    label->font_color = Color::hex("#e6e4f0");
    label->outline_size = 1;
    label->outline_color = Color::hex("#0b0a12");
    return label;
}

void MenuScreen::apply_theme(MenuLabel* label) {
    // Null is accepted, so callers can pass an expired handle's pointer or a failed cast without
    // testing it.
    if (!label) return;
    const InterfaceTheme& theme = Global::get().theme_for_language();
    // Without a valid theme the offset returns to 0, so none is left over from a previous
    // language.
    label->theme_offset = theme.valid ? theme.y_offset : 0;
    // One font serves every label of a tree; a theme with another font swaps it.
    if (theme.valid && !theme.font.empty() && tree()) {
        sb::GlyphAtlas& atlas = tree()->service<sb::GlyphAtlas>();
        // This runs for every themed label, so the paths are compared first and the font is set
        // only when it really changes.
        if (atlas.font_path() != theme.font) atlas.set_font_path(theme.font);
    }
}

OptionList* MenuScreen::make_option_list(const std::string& name) {
    auto* list = add<OptionList>(name);
    // The list reports to this screen; the caller still has to push the options, in the order
    // their indices should have.
    list->controller = this;
    auto* arrow = add<SelectionArrow>();
    arrow->z_index = 2;
    list->selection_arrow = arrow;
    options = list;
    return list;
}

}  // namespace sb::game
