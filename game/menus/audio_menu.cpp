/*
 * Shows three sound levels and changes them by small or quick steps. values_ is the working copy:
 * enter_tree fills it from the settings in a deferred call, and the four step handlers go through
 * change, which computes the new level, redraws, and passes the levels to the music controller.
 * Both ways out, back and cancel, end in leave, where the levels are stored.
 */
#include "game/menus/audio_menu.hpp"

#include <algorithm>

#include "engine/render/color_rect.hpp"
#include "game/persistence/save_load.hpp"
#include "game/presentation/music_controller.hpp"
#include "game/presentation/translation_loader.hpp"
#include "game/state/global.hpp"

namespace sb::game {

namespace {

constexpr float AUDIO_WIDTH = 448.0f;
constexpr float AUDIO_TITLE_Y = 40.0f;
constexpr float AUDIO_ROW_Y[AudioMenu::ROWS] = {84.0f, 108.0f, 132.0f};
constexpr float AUDIO_BACK_Y = 180.0f;
// Back is pushed right after the rows, so its option index equals their number, 3.
constexpr int AUDIO_BACK_OPTION = AudioMenu::ROWS;
// The order must match values_ and levels(): master, music, sounds.
constexpr const char* AUDIO_CAPTIONS[AudioMenu::ROWS] = {"setma_master", "setma_music",
                                                         "setma_sounds"};
// On phones: the title higher, the rows 30 apart and higher, back lower.
constexpr float AUDIO_MOBILE_TITLE_RISE = 10.0f;
constexpr float AUDIO_MOBILE_ROW_STEP = 30.0f;
constexpr float AUDIO_MOBILE_ROWS_RISE = 20.0f;
constexpr float AUDIO_MOBILE_BACK_DROP = 10.0f;

}  // namespace

int AudioMenu::step_up(int value) {
    // The test is below 5 here but up to and including 5 in step_down, so the two undo each other
    // around the boundary: 4 to 5 to 10, then 10 to 5 to 4. Values are not snapped to multiples of
    // 5: 7 goes up to 12, and 97 is held at 100.
    return std::min(100, value < 5 ? value + 1 : value + 5);
}
int AudioMenu::step_down(int value) {
    return std::max(0, value <= 5 ? value - 1 : value - 5);
}

AudioMenu::AudioMenu() : MenuScreen("audio_menu") {
    auto* background =
        add<sb::ColorRect>("background", Vec2{AUDIO_WIDTH, 256.0f}, Color::hex("#1b1a2b"));
    background->z_index = -10;
    labels[0] = add_label(this, "title", {0.0f, AUDIO_TITLE_Y}, AUDIO_WIDTH);
    labels[0]->font_color = Color::hex("#e0b86b");
    OptionList* list = make_option_list();
    // Lets the list call increase_quick and decrease_quick besides the ordinary steps.
    list->menu_allows_quick_actions = true;
    list->combo_to_fast_cooldown = {4, -1};
    auto* rows = add<sb::Node2D>("rows");
    for (int i = 0; i < ROWS; ++i) {
        const auto at = static_cast<size_t>(i);
        ValueRow& row = rows_[at];
        // The three markers share one name, so change has to tell the rows apart by option index
        // rather than by option string.
        row = add_value_row(*this, rows, "Marker2D", "row" + std::to_string(i), AUDIO_ROW_Y[i]);
        // Index 0 of labels is the title, so the captions take 1 to 3 and back takes ROWS + 1,
        // which is 4.
        labels[at + 1] = row.caption;
        label_values[at] = row.value;
        list->options.push_back(sb::Handle<sb::Node2D>(row.marker));
    }
    labels[ROWS + 1] = add_label(this, "back", {0.0f, AUDIO_BACK_Y}, AUDIO_WIDTH);
    list->options.push_back(sb::Handle<sb::Node2D>(labels[ROWS + 1].get()));
}

void AudioMenu::enter_tree() {
    build_texts();
    if (Global::get().mobile) {
        if (MenuLabel* title = labels[0].get()) title->position.y -= AUDIO_MOBILE_TITLE_RISE;
        // Each shift is the wanted height minus the one the constructor used: -20, -14 and -8
        // bring the rows from 84, 108 and 132 to 64, 94 and 124.
        for (int i = 0; i < ROWS; ++i)
            rows_[static_cast<size_t>(i)].move_by(AUDIO_ROW_Y[0] - AUDIO_MOBILE_ROWS_RISE +
                                                  AUDIO_MOBILE_ROW_STEP * static_cast<float>(i) -
                                                  AUDIO_ROW_Y[i]);
        if (MenuLabel* back = labels[ROWS + 1].get()) back->position.y += AUDIO_MOBILE_BACK_DROP;
    }
    // The deferred call may run after the menu is gone; the handle is then empty and the call
    // returns before touching a member.
    sb::Handle<sb::Node> self(this);
    call_deferred([this, self] {
        if (!self) return;
        if (SaveLoad* store = save_load.get()) {
            // With no levels stored yet, the defaults of AudioLevels are shown.
            const AudioLevels stored = store->settings().audio.value_or(AudioLevels{});
            values_ = {stored.master, stored.music, stored.sounds};
        }
        // Runs without a store too, and then shows the initial 100 for each row.
        show_values();
    });
    // Heard while the levels change, also over a paused game.
    if (auto* music = as_calls<MenuMusicCalls>(music_controller)) music->resume_music();
}

void AudioMenu::build_texts() {
    if (MenuLabel* title = labels[0].get()) title->text = tr_upper("setm_audio");
    for (int i = 0; i < ROWS; ++i)
        if (MenuLabel* caption = labels[static_cast<size_t>(i + 1)].get())
            caption->text = tr_upper(AUDIO_CAPTIONS[i]);
    if (MenuLabel* back = labels[ROWS + 1].get()) back->text = tr_upper("sm_back");
    for (auto& label : labels) apply_theme(label.get());
    // The numbers are only themed here; their text waits for show_values, once the stored levels
    // are known.
    for (auto& label : label_values) apply_theme(label.get());
}

void AudioMenu::show_values() {
    for (int i = 0; i < ROWS; ++i)
        if (MenuLabel* value = label_values[static_cast<size_t>(i)].get())
            value->text = std::to_string(values_[static_cast<size_t>(i)]);
}

void AudioMenu::apply_buses() {
    // The cast asks for the full MusicController. If there is none, the change is still shown here
    // and stored in leave.
    if (auto* music = dynamic_cast<MusicController*>(music_controller.get()))
        music->apply_levels(levels());
}

void AudioMenu::change(const std::string& option, int row, int (*next)(int)) {
    // Row is the option index, so it is checked before it is used on values_. Back, at index 3,
    // fails both the name test and the range test.
    if (option != "marker2d" || row < 0 || row >= ROWS) return play_invalid();
    int& value = values_[static_cast<size_t>(row)];
    const int changed = next(value);
    // The step functions clamp, so an unchanged value means the level is already at its limit: 100
    // going up or 0 going down. The combo is blocked so that it does not carry on against that
    // limit.
    if (changed == value) {
        play_invalid();
        if (OptionList* list = options.get()) list->block_combo();
        return;
    }
    // Value refers into values_, so this assignment must come before show_values and apply_buses,
    // which both read the array.
    value = changed;
    show_values();
    play_lateral();
    apply_buses();
}

void AudioMenu::increase(const std::string& option, int option_index) {
    change(option, option_index, &step_up);
}
void AudioMenu::decrease(const std::string& option, int option_index) {
    change(option, option_index, &step_down);
}
void AudioMenu::increase_quick(const std::string& option, int option_index) {
    // A quick step is a flat 10 even below 5: 3 becomes 13, and 95 is held at 100, which still
    // counts as a change.
    change(option, option_index, [](int v) { return std::min(100, v + QUICK_STEP); });
}
void AudioMenu::decrease_quick(const std::string& option, int option_index) {
    change(option, option_index, [](int v) { return std::max(0, v - QUICK_STEP); });
}

void AudioMenu::accept_option(const std::string& option, int /*option_index*/) {
    if (option == "back") return leave();
    play_accept();
    // A level row has nothing to confirm, so accepting it moves the selection to back.
    if (OptionList* list = options.get()) list->select_option(AUDIO_BACK_OPTION);
}

void AudioMenu::leave() {
    // enter_tree resumed the music for listening; in a paused game it has to fall silent again.
    if (from_pause)
        if (auto* music = as_calls<MenuMusicCalls>(music_controller)) music->pause_music();
    play_back();
    // The steps themselves do not write to the store, so the levels set during this visit are kept
    // by this one call.
    if (SaveLoad* store = save_load.get()) store->save_audio_levels(levels());
    if (OptionList* list = options.get()) list->active = false;
    if (MenuNavigationCalls* loader = navigation()) loader->audio_to_settings();
}

void AudioMenu::cancel() {
    leave();
}

std::unique_ptr<sb::Node> build_audio_menu() {
    return std::make_unique<AudioMenu>();
}

}  // namespace sb::game
