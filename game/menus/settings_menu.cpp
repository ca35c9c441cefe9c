/*
 * Lists the settings screens and hands the chosen one to the menu loader. The constructor lays out
 * one label per row of HUB_ENTRIES and registers it as an option; enter_tree then shortens the
 * list if the hub was opened from the pause, and fills in the texts. Choices are matched by name,
 * since positions shift once entries are removed. The list is inactive while the loader is called
 * and is switched on again only if the hub is not about to be deleted.
 */
#include "game/menus/settings_menu.hpp"

#include "engine/render/color_rect.hpp"
#include "game/presentation/translation_loader.hpp"

namespace sb::game {

namespace {

constexpr float HUB_WIDTH = 448.0f;
constexpr float HUB_TITLE_Y = 16.0f;

// One row of the table below. The rows must keep the order of the settings_hub_entries indices,
// because enter_tree removes two of them by index, while accept_option compares `name`: renaming
// an entry means changing it there too.
struct HubEntry {
    const char* name;  // what the option list hands the hub
    const char* key;   // its text
};
// clang-format off
constexpr HubEntry HUB_ENTRIES[settings_hub_entries::COUNT] = {
    {"language",      "setm_language"},
    {"video",         "setm_video"},
    {"audio",         "setm_audio"},
    {"controls",      "setm_controls"},
    {"accessibility", "setm_accessibility"},
    {"speedrun",      "setm_speedrun"},
    {"data",          "setm_data"},
    {"credits",       "setm_credits"},
    {"back",          "sm_back"},
};
// clang-format on

}  // namespace

SettingsMenu::SettingsMenu() : MenuScreen("settings_menu") {
    auto* background =
        add<sb::ColorRect>("background", Vec2{HUB_WIDTH, 256.0f}, Color::hex("#1b1a2b"));
    background->z_index = -10;
    labels[0] = add_label(this, "title", {0.0f, HUB_TITLE_Y}, HUB_WIDTH);
    labels[0]->font_color = Color::hex("#e0b86b");
    OptionList* list = make_option_list();
    for (int i = 0; i < settings_hub_entries::COUNT; ++i) {
        MenuLabel* label =
            add_label(this, HUB_ENTRIES[i].name,
                      {0.0f, OPTIONS_TOP + OPTIONS_STEP * static_cast<float>(i)}, HUB_WIDTH);
        // Slot 0 holds the title, so entry i goes to slot i + 1: "language" to 1, "back" to 9.
        labels[static_cast<size_t>(i + 1)] = label;
        list->options.push_back(sb::Handle<sb::Node2D>(label));
    }
}

void SettingsMenu::enter_tree() {
    OptionList* list = options.get();
    // Asking for the full count makes the removal happen once: entering the tree again finds a
    // shorter list and leaves it alone. The full column runs from y 44 to 204, the shortened one
    // from 64 to 184, so both are centred on 124.
    if (from_pause && list && list->option_count() == settings_hub_entries::COUNT) {
        // Last first, so the place of the other one does not move.
        list->remove_option(settings_hub_entries::DATA);
        list->remove_option(settings_hub_entries::SPEEDRUN);
        // The entries left close ranks, a little lower so the column stays centred.
        for (size_t i = 0; i < list->option_count(); ++i)
            if (sb::Node2D* option = list->options[i].get())
                option->position.y = OPTIONS_TOP + OPTIONS_STEP * (static_cast<float>(i) + 1.0f);
    }
    build_texts();
}

void SettingsMenu::build_texts() {
    if (MenuLabel* title = labels[0].get()) title->text = tr_upper("mm_settings");
    for (int i = 0; i < settings_hub_entries::COUNT; ++i)
        if (MenuLabel* label = labels[static_cast<size_t>(i + 1)].get())
            label->text = tr_upper(HUB_ENTRIES[i].key);
    for (auto& label : labels) apply_theme(label.get());
    // -1 is the index of no entry; select_option lets a caller put the selection on a given entry
    // afterwards.
    if (OptionList* list = options.get()) list->select_option(-1);
}

// Read from the list and not from HUB_ENTRIES, so entries removed for the pause are missing here
// as well.
std::vector<std::string> SettingsMenu::offered_options() const {
    std::vector<std::string> names;
    if (OptionList* list = options.get())
        for (size_t i = 0; i < list->option_count(); ++i)
            names.push_back(list->option_name(static_cast<int>(i)));
    return names;
}

void SettingsMenu::select_option(int index) {
    if (OptionList* list = options.get()) list->select_option(index);
}

void SettingsMenu::accept_option(const std::string& option, int /*option_index*/) {
    MenuNavigationCalls* loader = navigation();
    // Comes before play_accept, so leaving plays the sound of cancel alone.
    if (option == "back") return cancel();
    play_accept();
    if (!loader) return;
    if (OptionList* list = options.get()) list->active = false;
    if (option == "language")
        loader->load_language_menu();
    else if (option == "video")
        loader->load_video_menu();
    else if (option == "audio")
        loader->load_audio_menu();
    else if (option == "controls")
        loader->load_controls_menu();
    else if (option == "accessibility")
        loader->load_accessibility_menu();
    else if (option == "speedrun")
        loader->load_speedrun_menu();
    else if (option == "data")
        loader->load_data_menu();
    else if (option == "credits")
        loader->load_credits_menu();
    // A screen that is not in the build leaves the hub where it was: it answers again.
    if (!is_queued_for_deletion())
        if (OptionList* list = options.get()) list->active = true;
}

void SettingsMenu::increase(const std::string&, int) {
    play_invalid();
}
void SettingsMenu::decrease(const std::string&, int) {
    play_invalid();
}

void SettingsMenu::cancel() {
    play_back();
    if (OptionList* list = options.get()) list->active = false;
    // The same call is made whether the hub was opened from the main menu or from the pause;
    // telling them apart is left to the loader.
    if (MenuNavigationCalls* loader = navigation()) loader->settings_to_main();
    if (!is_queued_for_deletion())
        if (OptionList* list = options.get()) list->active = true;
}

std::unique_ptr<sb::Node> build_settings_menu() {
    return std::make_unique<SettingsMenu>();
}

}  // namespace sb::game
