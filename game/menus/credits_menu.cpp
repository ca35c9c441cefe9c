/*
 * Shows the credits one page at a time from translated strings, with a page counter and a way back
 * to the settings. The constructor lays out the labels and the two options on the foot line;
 * entering the tree fills in the fixed texts and then, deferred, the first page. Left and right on
 * the arrows move the page index through `step`, which wraps it and has `show_page` redraw text
 * and counter together. Cancelling and accepting "back" both leave through the navigation calls.
 */
#include "game/menus/credits_menu.hpp"

#include "engine/render/color_rect.hpp"
#include "game/presentation/translation_loader.hpp"
#include "game/state/global.hpp"

namespace sb::game {

namespace {

constexpr float CREDITS_WIDTH = 448.0f;
constexpr float CREDITS_TITLE_Y = 4.0f;
constexpr float CREDITS_TEXT_Y = 22.0f;
constexpr float CREDITS_TEXT_HEIGHT = 208.0f;  // 13 lines
// The page arrows and "back" share the last line, each in its half.
constexpr float CREDITS_FOOT_Y = 238.0f;
// The two halves meet at 64 + 160 = 224, where "back" starts, and end at 384, so the pair is
// centred in the 448 width.
constexpr float CREDITS_FOOT_WIDTH = 160.0f;
constexpr float CREDITS_ARROWS_X = 64.0f;
constexpr float CREDITS_BACK_X = 224.0f;
// Index of "back" in the option list; it depends on the push order in the constructor.
constexpr int CREDITS_BACK_OPTION = 1;
constexpr int CREDITS_THANKS = 10;
// At one line per entry, the heading, a blank line and 11 entries make up the 13 lines of the text
// area.
constexpr int CREDITS_SOUND_LINES = 11;

// Lines joined: a blank line between paragraphs is two line breaks.
std::string credits_lines(std::initializer_list<std::string> lines) {
    std::string out;
    bool first = true;
    for (const std::string& line : lines) {
        // The break goes before each line but the first, so the text has no trailing one.
        if (!first) out += "\n";
        out += line;
        first = false;
    }
    return out;
}

}  // namespace

std::string CreditsMenu::page_text(int page) {
    const Global& global = Global::get();
    switch (page) {
        case 0:
            return credits_lines({tr("credits_title") + " (v" + global.version + ")", "",
                                  tr("credits_created"), "", tr("credits_music"), "",
                                  tr("credits_illustrations"), "",
                                  tr("credits_quorvel") + " " + global.years});
        case 1: {
            // The heading ends in a break and each entry starts with one, which leaves a blank
            // line between them.
            std::string text = tr("credits_thanks") + "\n";
            for (int i = 1; i <= CREDITS_THANKS; ++i)
                text += "\n" + tr("credits_thanks" + std::to_string(i));
            return text;
        }
        case 2:
            return tr("credits_engine");
        case 3:
            return credits_lines({tr("credits_shaders"), "", tr("credits_shaders1"), "", "",
                                  tr("credits_fonts"), "", tr("credits_fonts1"),
                                  tr("credits_fonts2"), tr("credits_fonts3"),
                                  tr("credits_fonts4")});
        case 4: {
            std::string text = tr("credits_sounds") + "\n";
            for (int i = 1; i <= CREDITS_SOUND_LINES; ++i)
                text += "\n" + tr("credits_sfx" + std::to_string(i));
            return text;
        }
        // `step` keeps the index within 0 to 4; this answers a direct caller that passes another
        // page.
        default:
            return "";
    }
}

CreditsMenu::CreditsMenu() : MenuScreen("credits_menu") {
    auto* background =
        add<sb::ColorRect>("background", Vec2{CREDITS_WIDTH, 256.0f}, Color::hex("#1b1a2b"));
    background->z_index = -10;
    labels[0] = add_label(this, "title", {0.0f, CREDITS_TITLE_Y}, CREDITS_WIDTH);
    labels[0]->font_color = Color::hex("#e0b86b");
    MenuLabel* text = add_label(this, "credits", {0.0f, CREDITS_TEXT_Y}, CREDITS_WIDTH);
    text->size = {CREDITS_WIDTH, CREDITS_TEXT_HEIGHT};
    credits_label = text;

    OptionList* list = make_option_list();
    labels[1] = add_label(this, "<", {CREDITS_ARROWS_X, CREDITS_FOOT_Y}, CREDITS_FOOT_WIDTH);
    labels[1]->font_color = Color::hex("#f4e1a1");
    labels[2] = add_label(this, "back", {CREDITS_BACK_X, CREDITS_FOOT_Y}, CREDITS_FOOT_WIDTH);
    list->options.push_back(sb::Handle<sb::Node2D>(labels[1].get()));
    list->options.push_back(sb::Handle<sb::Node2D>(labels[2].get()));
}

void CreditsMenu::enter_tree() {
    build_texts();
    // The handle lets the deferred call notice that the menu has gone before it runs.
    sb::Handle<sb::Node> self(this);
    call_deferred([this, self] {
        if (self) show_page();
    });
}

void CreditsMenu::build_texts() {
    if (MenuLabel* title = labels[0].get()) title->text = tr_upper("setm_credits");
    if (MenuLabel* back = labels[2].get()) back->text = tr_upper("sm_back");
    for (auto& label : labels) apply_theme(label.get());
    apply_theme(credits_label.get());
}

void CreditsMenu::show_page() {
    if (MenuLabel* text = credits_label.get()) text->text = page_text(index_);
    // The arrows are not translated: the page number between them.
    if (MenuLabel* arrows = labels[1].get())
        arrows->text = "<  " + std::to_string(index_ + 1) + "/" + std::to_string(PAGES) + "  >";
    if (OptionList* list = options.get()) list->select_option(-1);
}

void CreditsMenu::step(int by) {
    // The remainder of a negative number is negative or zero in C++, hence the added PAGES: from
    // page 0, -1 becomes 4; from 4, +1 gives 0.
    index_ = ((index_ + by) % PAGES + PAGES) % PAGES;
    play_lateral();
    show_page();
}

void CreditsMenu::accept_option(const std::string& option, int /*option_index*/) {
    if (option == "back") return cancel();
    // Accepting on the arrows turns no page; it moves the selection to "back".
    play_accept();
    if (OptionList* list = options.get()) list->select_option(CREDITS_BACK_OPTION);
}

void CreditsMenu::increase(const std::string& option, int /*option_index*/) {
    if (option != "<") return play_invalid();
    step(+1);
}

void CreditsMenu::decrease(const std::string& option, int /*option_index*/) {
    if (option != "<") return play_invalid();
    step(-1);
}

void CreditsMenu::cancel() {
    play_back();
    if (OptionList* list = options.get()) list->active = false;
    if (MenuNavigationCalls* loader = navigation()) loader->credits_to_settings();
}

std::unique_ptr<sb::Node> build_credits_menu() {
    return std::make_unique<CreditsMenu>();
}

}  // namespace sb::game
