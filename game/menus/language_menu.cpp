#include "game/menus/language_menu.hpp"

#include <algorithm>

#include "engine/render/color_rect.hpp"
#include "game/persistence/save_load.hpp"
#include "game/presentation/translation_loader.hpp"
#include "game/state/global.hpp"

namespace sb::game {

namespace {

constexpr float LANGUAGE_WIDTH = 448.0f;
constexpr float LANGUAGE_TITLE_Y = 40.0f;
constexpr float LANGUAGE_ROW_Y = 112.0f;
constexpr float LANGUAGE_BACK_Y = 180.0f;
constexpr float LANGUAGE_ARROW_SPAN = 96.0f;  // from the middle to each of "<" and ">"

}  // namespace

LanguageMenu::LanguageMenu() : MenuScreen("language_menu") {
    auto* background =
        add<sb::ColorRect>("background", Vec2{LANGUAGE_WIDTH, 256.0f}, Color::hex("#1b1a2b"));
    background->z_index = -10;
    labels[0] = add_label(this, "title", {0.0f, LANGUAGE_TITLE_Y}, LANGUAGE_WIDTH);
    labels[0]->font_color = Color::hex("#e0b86b");

    OptionList* list = make_option_list();
    // The language's name between a "<" and a ">", centred; the list's point sits at its left.
    const float middle = LANGUAGE_WIDTH / 2.0f;
    auto* marker = add<OptionMarker>("Marker2D");
    marker->position = {middle - LANGUAGE_ARROW_SPAN, LANGUAGE_ROW_Y + ValueRow::MARKER_DROP};
    marker->value_arrows = {0.0f, 2.0f * LANGUAGE_ARROW_SPAN - 8.0f};
    list->options.push_back(sb::Handle<sb::Node2D>(marker));
    labels[1] = add_label(this, "language", {0.0f, LANGUAGE_ROW_Y}, LANGUAGE_WIDTH);
    labels[1]->font_color = Color::hex("#f4e1a1");
    MenuLabel* left = add_label(this, "<", {middle - LANGUAGE_ARROW_SPAN, LANGUAGE_ROW_Y});
    left->text = "<";
    MenuLabel* right = add_label(this, ">", {middle + LANGUAGE_ARROW_SPAN - 8.0f, LANGUAGE_ROW_Y});
    right->text = ">";

    labels[2] = add_label(this, "back", {0.0f, LANGUAGE_BACK_Y}, LANGUAGE_WIDTH);
    list->options.push_back(sb::Handle<sb::Node2D>(labels[2].get()));
}

void LanguageMenu::enter_tree() {
    const Global& global = Global::get();
    codes_ = global.languages;
    if (codes_.empty()) codes_ = {global.language.empty() ? "en" : global.language};
    auto it = std::find(codes_.begin(), codes_.end(), global.language);
    index_ = it == codes_.end() ? 0 : static_cast<int>(it - codes_.begin());
    build_texts();
}

void LanguageMenu::build_texts() {
    if (MenuLabel* title = labels[0].get()) title->text = tr_upper("setm_language");
    // Each language is named in itself.
    if (MenuLabel* name = labels[1].get())
        name->text = tr_in("lang", codes_[static_cast<size_t>(index_)]);
    if (MenuLabel* back = labels[2].get()) back->text = tr_upper("sm_back");
    for (auto& label : labels) apply_theme(label.get());
    if (OptionList* list = options.get()) list->select_option(-1);
}

void LanguageMenu::step(int by) {
    const int count = static_cast<int>(codes_.size());
    index_ = ((index_ + by) % count + count) % count;
    Global::get().language = codes_[static_cast<size_t>(index_)];
    play_lateral();
    build_texts();
}

void LanguageMenu::accept_option(const std::string& option, int /*option_index*/) {
    if (option == "back") return cancel();
    play_accept();
    if (OptionList* list = options.get()) list->select_option(1);
}

void LanguageMenu::increase(const std::string& option, int /*option_index*/) {
    if (option != "marker2d") return play_invalid();
    step(+1);
}

void LanguageMenu::decrease(const std::string& option, int /*option_index*/) {
    if (option != "marker2d") return play_invalid();
    step(-1);
}

void LanguageMenu::cancel() {
    play_back();
    if (SaveLoad* store = save_load.get()) store->save_language(Global::get().language);
    if (OptionList* list = options.get()) list->active = false;
    if (MenuNavigationCalls* loader = navigation()) loader->language_to_settings();
}

std::unique_ptr<sb::Node> build_language_menu() {
    return std::make_unique<LanguageMenu>();
}

}  // namespace sb::game
