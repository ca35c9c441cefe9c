#include "game/menus/levels_menu.hpp"

#include <algorithm>

#include "engine/render/color_rect.hpp"
#include "engine/render/sprite2d.hpp"
#include "game/presentation/translation_loader.hpp"
#include "game/state/global.hpp"
#include "game/state/main_scene_calls.hpp"
#include "game/state/number_texts.hpp"

namespace sb::game {

namespace {

constexpr float LEVELS_WIDTH = 448.0f;
constexpr const char* WHEN_WINNING_KEYS[3] = {"lm_next", "lm_repeat", "lm_random"};
constexpr const char* CHOICE_KEYS[3] = {"no", "yes", "random"};

// --- the layout ----------------------------------------------------------------------------------
// The preview on top, the four value rows under it, then "play" and "back".

enum class LevelsPart { LEVEL_ROW, WHEN_WINNING_ROW, MIRROR_ROW, SWAP_ROW, PLAY, BACK };

struct LevelsPiece {
    LevelsPart part;
    const char* name;  // what the option list hands the menu
    const char* key;   // the caption
    float y;           // top of the texts
};

// clang-format off
constexpr LevelsPiece LEVELS_LAYOUT[] = {
//   part                          name        key         y
    {LevelsPart::LEVEL_ROW,        "<",        "sm_level",   140},
    {LevelsPart::WHEN_WINNING_ROW, "Marker2D", "lm_clear",   159},
    {LevelsPart::MIRROR_ROW,       "Marker2D", "mod_mirror", 178},
    {LevelsPart::SWAP_ROW,         "Marker2D", "mod_swap",   197},
    {LevelsPart::PLAY,             "play",     "mm_play",    217},
    {LevelsPart::BACK,             "back",     "sm_back",    236},
};
// clang-format on
constexpr int LEVEL_OPTION = 0;
constexpr int PLAY_OPTION = 4;
constexpr float LEVELS_TITLE_Y = 4.0f;

}  // namespace

LevelsMenu::LevelsMenu() : MenuScreen("levels_menu") {
    auto* background =
        add<sb::ColorRect>("background", Vec2{LEVELS_WIDTH, 256.0f}, Color::hex("#1b1a2b"));
    background->z_index = -10;
    MenuLabel* title = add_label(this, "title", {0.0f, LEVELS_TITLE_Y}, LEVELS_WIDTH);
    title->font_color = Color::hex("#e0b86b");

    // The preview in a frame a pixel wider all round; the dark mask shows while a level has none.
    auto* frame =
        add<sb::ColorRect>("preview_frame", PREVIEW_SIZE + Vec2{2.0f, 2.0f}, Color::hex("#575478"));
    frame->position = PREVIEW_AT - Vec2{1.0f, 1.0f};
    frame->z_index = -5;
    auto* mask = add<sb::ColorRect>("preview_mask", PREVIEW_SIZE, Color::hex("#0b0a12"));
    mask->position = PREVIEW_AT;
    mask->z_index = -4;
    auto* picture = add<sb::Sprite2D>("preview_image");
    picture->centered = false;
    picture->position = PREVIEW_AT;
    picture->z_index = -3;
    picture->visible = false;
    preview_image = picture;

    OptionList* list = make_option_list();
    list->menu_allows_quick_actions = true;
    auto* rows = add<sb::Node2D>("rows");
    size_t caption = 0;
    for (const LevelsPiece& p : LEVELS_LAYOUT) {
        sb::Node2D* option = nullptr;
        if (p.part == LevelsPart::PLAY || p.part == LevelsPart::BACK) {
            MenuLabel* label = add_label(rows, p.name, {0.0f, p.y}, LEVELS_WIDTH);
            labels[caption++] = label;
            option = label;
        } else {
            ValueRow row = add_value_row(*this, rows, p.name, "row" + std::to_string(caption), p.y);
            labels[caption++] = row.caption;
            option = row.marker;
            switch (p.part) {
                case LevelsPart::LEVEL_ROW:
                    level_row_ = row;
                    level_label = row.value;
                    break;
                case LevelsPart::WHEN_WINNING_ROW:
                    when_winning_row_ = row;
                    when_winning_label = row.value;
                    on_clear_arrows = row.arrows;
                    break;
                case LevelsPart::MIRROR_ROW:
                    mirror_row_ = row;
                    mirror_label = row.value;
                    break;
                default:
                    swap_row_ = row;
                    swap_label = row.value;
                    break;
            }
        }
        list->options.push_back(sb::Handle<sb::Node2D>(option));
    }
}

void LevelsMenu::enter_tree() {
    build_texts();
}

void LevelsMenu::build_texts() {
    if (auto* title = dynamic_cast<MenuLabel*>(get_node("title"))) {
        title->text = tr_upper("mm_levels");
        apply_theme(title);
    }
    for (size_t i = 0; i < labels.size(); ++i)
        if (MenuLabel* label = labels[i].get()) {
            label->text = tr_upper(LEVELS_LAYOUT[i].key);
            apply_theme(label);
        }
    for (const ValueRow* row : {&level_row_, &when_winning_row_, &mirror_row_, &swap_row_}) {
        apply_theme(row->value);
        if (row->arrows)
            for (const auto& child : row->arrows->children())
                apply_theme(dynamic_cast<MenuLabel*>(child.get()));
    }
    // Until the menu is initialised the choices read "no".
    show_choice(mirror_label.get(), mirror_);
    show_choice(swap_label.get(), swap_);
    show_when_winning();
    show_level();
}

void LevelsMenu::initialize() {
    const Global& global = Global::get();
    current_level_ = std::clamp(global.level_selected, TUTORIAL_LEVEL, max_level_);
    when_winning_option_ = std::clamp(global.clear_selected, 0, 2);
    mirror_ = std::clamp(global.mirror_selected, 0, 2);
    swap_ = std::clamp(global.swap_selected, 0, 2);
    show_when_winning();
    show_choice(mirror_label.get(), mirror_);
    show_choice(swap_label.get(), swap_);
    show_level();
}

void LevelsMenu::show_choice(MenuLabel* label, int value) {
    if (label) label->text = tr(CHOICE_KEYS[std::clamp(value, 0, 2)]);
}

void LevelsMenu::show_when_winning() {
    if (MenuLabel* label = when_winning_label.get())
        label->text = tr(WHEN_WINNING_KEYS[when_winning_option_]);
    if (MenuNavigationCalls* loader = navigation())
        loader->set_mode(MenuNavigationCalls::MODE_LEVELS_NEXT + when_winning_option_);
}

void LevelsMenu::show_level() {
    if (MenuLabel* label = level_label.get()) label->text = level_number_text(current_level_);
    // The final level always goes on to the next: its when-winning choice does not apply.
    when_winning_row_.set_opacity(current_level_ == FINAL_LEVEL ? DIMMED : 1.0f);

    shown_variant_ = LevelPreviewsCalls::variant_for(mirror_, swap_);
    sb::Sprite2D* picture = preview_image.get();
    if (!picture) return;
    picture->visible = false;
    auto* previews = as_calls<LevelPreviewsCalls>(level_previews);
    if (!previews) return;
    sb::Texture texture = previews->get_preview(current_level_, shown_variant_);
    if (!texture.valid() || texture.size.x <= 0 || texture.size.y <= 0) return;
    picture->texture = texture;
    picture->scale = {PREVIEW_SIZE.x / static_cast<float>(texture.size.x),
                      PREVIEW_SIZE.y / static_cast<float>(texture.size.y)};
    picture->visible = true;
}

bool LevelsMenu::preview_shown() const {
    return preview_image && preview_image->visible;
}

void LevelsMenu::change_level(int by, bool quick) {
    int next = current_level_ + by;
    if (quick) {
        // Ten at a time runs off either end to the other end, not around it.
        if (next < TUTORIAL_LEVEL)
            next = max_level_;
        else if (next > max_level_)
            next = TUTORIAL_LEVEL;
    } else {
        const int count = max_level_ + 1;
        next = (next % count + count) % count;
    }
    current_level_ = next;
    play_lateral();
    show_level();
}

void LevelsMenu::select(int option) {
    if (OptionList* list = options.get()) list->select_option(option);
}

void LevelsMenu::accept_option(const std::string& option, int /*option_index*/) {
    MenuNavigationCalls* loader = navigation();
    if (option == "<" || option == "marker2d") {
        play_accept();
        select(PLAY_OPTION);
    } else if (option == "play") {
        play_accept();
        if (current_level_ == FINAL_LEVEL && loader)
            loader->set_mode(MenuNavigationCalls::MODE_LEVELS_NEXT);
        if (OptionList* list = options.get()) list->active = false;
        // The menu is freed at the end of this frame; the choices are stored before.
        const int level = current_level_, when = when_winning_option_, m = mirror_, s = swap_;
        store_choices();
        if (loader) loader->manage_load_level(level, when, m, s);
    } else if (option == "back") {
        cancel();
    }
}

void LevelsMenu::increase(const std::string& option, int option_index) {
    if (option == "back") return play_invalid();
    if (option == "play") {
        select(LEVEL_OPTION);
        return change_level(+1, false);
    }
    if (option == "<") return change_level(+1, false);
    int* value = option_index == 1 ? &when_winning_option_ : option_index == 2 ? &mirror_ : &swap_;
    *value = (*value + 1) % 3;
    play_lateral();
    if (option_index == 1) return show_when_winning();
    show_choice(option_index == 2 ? mirror_label.get() : swap_label.get(), *value);
    show_level();
}

void LevelsMenu::decrease(const std::string& option, int option_index) {
    if (option == "back") return play_invalid();
    if (option == "play") {
        select(LEVEL_OPTION);
        return change_level(-1, false);
    }
    if (option == "<") return change_level(-1, false);
    int* value = option_index == 1 ? &when_winning_option_ : option_index == 2 ? &mirror_ : &swap_;
    *value = (*value + 2) % 3;
    play_lateral();
    if (option_index == 1) return show_when_winning();
    show_choice(option_index == 2 ? mirror_label.get() : swap_label.get(), *value);
    show_level();
}

void LevelsMenu::increase_quick(const std::string& option, int /*option_index*/) {
    if (option == "<") change_level(+QUICK_STEP, true);
}

void LevelsMenu::decrease_quick(const std::string& option, int /*option_index*/) {
    if (option == "<") change_level(-QUICK_STEP, true);
}

void LevelsMenu::cancel() {
    play_back();
    if (OptionList* list = options.get()) list->active = false;
    store_choices();
    if (MenuNavigationCalls* loader = navigation()) loader->levels_to_main();
}

void LevelsMenu::store_choices() const {
    Global& global = Global::get();
    global.level_selected = current_level_;
    global.clear_selected = when_winning_option_;
    global.mirror_selected = mirror_;
    global.swap_selected = swap_;
}

std::unique_ptr<sb::Node> build_levels_menu() {
    return std::make_unique<LevelsMenu>();
}

}  // namespace sb::game
