/*
 * Shows the bindings of eight actions on a keyboard page and a controller page, and lets the
 * player rebind a row, restore a page's defaults or start the key test. The input map holds the
 * bindings; update_mapping_labels rewrites the rows from it and then has manage_conflicts mark the
 * clashes. A rebinding runs from initiate_remapping through a guard timer to start_listening,
 * takes its press in on_input_event and finishes in end_remapping, as does a countdown that runs
 * out. is_remapping_, listening_ and remapping_serial_ tell late timers and callbacks whether
 * their rebinding is still the current one.
 */
#include "game/menus/controls_menu.hpp"

#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_map.hpp"
#include "game/input/general_input_controller.hpp"
#include "game/menus/menu_entries.hpp"
#include "game/persistence/save_load.hpp"
#include "game/presentation/translation_loader.hpp"
#include "game/state/actions.hpp"
#include "game/state/global.hpp"

namespace sb::game {

namespace {

constexpr float CONTROLS_WIDTH = 448.0f;
constexpr float CONTROLS_TITLE_Y = 6.0f;
constexpr float CONTROLS_PAGE_Y = 26.0f;
constexpr float GROUP_X = 16.0f;
constexpr float CAPTION_X = 168.0f;
constexpr float BINDING_X = 264.0f;
constexpr float BINDING_WIDTH = 176.0f;
constexpr float BAR_DROP = 14.0f;  // the countdown bar sits under the row's binding
constexpr float BAR_HEIGHT = 2.0f;
constexpr float CONTROLS_TEST_Y = 176.0f;
constexpr float CONTROLS_DEFAULT_Y = 194.0f;
constexpr float CONTROLS_BACK_Y = 212.0f;

const Color PRESS_COLOUR = Color::hex("#e0b86b");
const Color CONFLICT_COLOUR = Color::hex("#d94040");
const Color FLASH_COLOUR = Color::hex("#ff9e5e");
const Color GROUP_COLOUR = Color::hex("#a8a6c2");

// One line of the table: the action to rebind, the translation key of its caption and its height.
// The position in the table is the row number used throughout, for labels, conflicts and option
// indices alike.
struct ControlsRow {
    const char* action;
    const char* caption_key;
    float y;
};
// clang-format off
constexpr ControlsRow CONTROLS_ROWS[ControlsMenu::ROWS] = {
    {action::LEFT_L,  "setmc_left",  48},
    {action::UP_L,    "setmc_jump",  62},
    {action::RIGHT_L, "setmc_right", 76},
    {action::LEFT_R,  "setmc_left",  94},
    {action::UP_R,    "setmc_jump",  108},
    {action::RIGHT_R, "setmc_right", 122},
    {action::RESET,   "setmc_reset", 140},
    {action::PAUSE,   "setmc_pause", 154},
};
// The group captions stand beside the first row of their group.
constexpr struct { const char* key; float y; } CONTROLS_GROUPS[3] = {
    {"setmc_left_chara",  48},
    {"setmc_right_chara", 94},
    {"setmc_general",     140},
};
// clang-format on

constexpr const char* CONFLICT_MARK = "(!) ";
// formatted_key_event joins names with this and controls_split_names cuts at it, so both must use
// the same text.
constexpr const char* NAME_SEPARATOR = " / ";

// "A / B" gives two names. An empty text gives one empty name, not an empty list, and
// manage_conflicts relies on that to recognise a row without a binding.
std::vector<std::string> controls_split_names(const std::string& text) {
    std::vector<std::string> names;
    size_t from = 0;
    const std::string sep = NAME_SEPARATOR;
    while (true) {
        size_t at = text.find(sep, from);
        // The last name has no separator after it, so it takes the rest of the text and ends the
        // loop.
        names.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + sep.size();
    }
    return names;
}

bool controls_kind_of_page(const sb::InputEvent& e, int page) {
    return page == ControlsMenu::PAGE_KEYBOARD ? e.is_key() : e.is_joypad();
}

}  // namespace

const std::array<const char*, ControlsMenu::ROWS>& ControlsMenu::row_actions() {
    // Built on the first call from CONTROLS_ROWS, so its order cannot differ from that of the rows
    // on screen.
    static const std::array<const char*, ROWS> actions = [] {
        std::array<const char*, ROWS> a{};
        for (int i = 0; i < ROWS; ++i) a[static_cast<size_t>(i)] = CONTROLS_ROWS[i].action;
        return a;
    }();
    return actions;
}

ControlsMenu::ControlsMenu() : MenuScreen("controls_menu") {
    // Opened from the pause menu too, while the tree is paused.
    set_process_mode(ProcessMode::Always);
    auto* background =
        add<sb::ColorRect>("background", Vec2{CONTROLS_WIDTH, 256.0f}, Color::hex("#1b1a2b"));
    background->z_index = -10;
    labels[0] = add_label(this, "title", {0.0f, CONTROLS_TITLE_Y}, CONTROLS_WIDTH);
    labels[0]->font_color = Color::hex("#e0b86b");

    OptionList* list = make_option_list();
    // The row's name is the option string that accept_option and increase compare against.
    auto* page = add<OptionRow>("<");
    page->position = {0.0f, CONTROLS_PAGE_Y};
    page->width = CONTROLS_WIDTH;
    page->separation = 16.0f;
    make_label(page, "left", {})->text = "<";
    device_label = make_label(page, "device", {});
    device_label->font_color = Color::hex("#f4e1a1");
    make_label(page, "right", {})->text = ">";
    arrow_labels = page;
    // The order of the pushes fixes the option indices: the page row at 0, the bindings at 1 to 8,
    // then test, default and back at 9, 10 and 11. controls_menu_entries and the "- 1" in
    // manage_conflicts depend on it.
    list->options.push_back(sb::Handle<sb::Node2D>(page));

    auto* rows = add<sb::Node2D>("rows");
    for (int g = 0; g < 3; ++g) {
        MenuLabel* group = add_label(rows, "group" + std::to_string(g), {GROUP_X, 0.0f});
        group->position.y = CONTROLS_GROUPS[g].y;
        group->font_color = GROUP_COLOUR;
        // In labels the title is 0, the groups are 1 to 3, and test, default and back are 4 to 6.
        // build_texts and set_dimmed count on these places.
        labels[static_cast<size_t>(g + 1)] = group;
    }
    for (int i = 0; i < ROWS; ++i) {
        const auto at = static_cast<size_t>(i);
        const float y = CONTROLS_ROWS[i].y;
        auto* marker = rows->add<OptionMarker>("row");
        marker->position = {CAPTION_X, y + 3.0f};
        sublabels[at] = add_label(rows, "caption" + std::to_string(i), {CAPTION_X, y});
        key_labels[at] = add_label(rows, "binding" + std::to_string(i), {BINDING_X, y});
        list->options.push_back(sb::Handle<sb::Node2D>(marker));
    }
    // A single bar serves the eight rows; start_listening moves it under the one being rebound.
    auto* bar = add<sb::ColorRect>("timer_bar", Vec2{BINDING_WIDTH, BAR_HEIGHT}, PRESS_COLOUR);
    bar->visible = false;
    timer_bar = bar;

    MenuLabel* test = add_label(this, "test", {0.0f, CONTROLS_TEST_Y}, CONTROLS_WIDTH);
    MenuLabel* defaults = add_label(this, "default", {0.0f, CONTROLS_DEFAULT_Y}, CONTROLS_WIDTH);
    MenuLabel* back = add_label(this, "back", {0.0f, CONTROLS_BACK_Y}, CONTROLS_WIDTH);
    test_label = test;
    labels[4] = test;
    labels[5] = defaults;
    labels[6] = back;
    for (MenuLabel* option : {test, defaults, back})
        list->options.push_back(sb::Handle<sb::Node2D>(option));
}

sb::InputMap* ControlsMenu::map() const {
    // Null while the menu is outside a tree, so callers have to check the result.
    return tree() ? &sb::InputMap::of(*tree()) : nullptr;
}

GeneralInputController* ControlsMenu::tracker() const {
    // A tracker set on this menu goes before the global one. Both may be missing, and callers
    // handle null.
    if (auto* t = general_input_controller.get()) return t;
    return Global::get().general_input_controller.get();
}

void ControlsMenu::enter_tree() {
    input_names = InputNames();
    input_names.general_input_controller = sb::Handle<GeneralInputController>(tracker());
    input_names.input_map = map();
    // The stored connection keeps a second entry into the tree from connecting again, which would
    // handle each press twice.
    if (sb::InputMap* m = map(); m && !input_connection_)
        input_connection_ =
            m->input_event.connect(this, [this](const sb::InputEvent& e) { on_input_event(e); });
    if (GeneralInputController* t = tracker(); t && !device_connection_)
        device_connection_ =
            t->device_changed.connect(this, [this](int device) { on_device_changed(device); });
    build_texts();
    update_mapping_labels();
}

void ControlsMenu::exit_tree() {
    // Leaving in the middle of a rebinding (the window closed, say) keeps what was there.
    if (is_remapping_) {
        is_remapping_ = false;
        listening_ = false;
        // The map is not touched until on_input_event accepts a press, so this stores the binding
        // the row had before.
        save_bindings();
    }
}

void ControlsMenu::build_texts() {
    if (MenuLabel* title = labels[0].get()) title->text = tr_upper("setm_controls");
    for (int g = 0; g < 3; ++g)
        if (MenuLabel* group = labels[static_cast<size_t>(g + 1)].get())
            group->text = tr(CONTROLS_GROUPS[g].key);
    for (int i = 0; i < ROWS; ++i)
        if (MenuLabel* caption = sublabels[static_cast<size_t>(i)].get())
            caption->text = tr(CONTROLS_ROWS[i].caption_key);
    if (MenuLabel* test = labels[4].get()) test->text = tr_upper("setmc_test");
    if (MenuLabel* defaults = labels[5].get()) defaults->text = tr_upper("setmc_default");
    if (MenuLabel* back = labels[6].get()) back->text = tr_upper("sm_back");
    for (auto& label : labels) apply_theme(label.get());
    for (auto& label : sublabels) apply_theme(label.get());
    // The binding labels get only their theme here; their text comes from update_mapping_labels,
    // which enter_tree calls next.
    for (auto& label : key_labels) apply_theme(label.get());
    if (OptionRow* row = arrow_labels.get())
        for (sb::Label* label : row->labels()) apply_theme(dynamic_cast<MenuLabel*>(label));
}

void ControlsMenu::initialize() {
    const Global& global = Global::get();
    const GeneralInputController* t = tracker();
    const int device = t ? t->last_action_device : GeneralInputController::DEVICE_KEYBOARD;
    // A phone steered by touch has no page of its own and starts on the controller page. Without a
    // tracker the keyboard page is taken.
    const bool controller = device == GeneralInputController::DEVICE_CONTROLLER ||
                            (global.mobile && device == GeneralInputController::DEVICE_TOUCH);
    index_ = controller ? PAGE_CONTROLLER : PAGE_KEYBOARD;
    if (SaveLoad* store = save_load.get()) {
        // With no flags stored, both keep the values they already have.
        if (const auto& flags = store->settings().controls_bools) {
            keyboard_controls_overwitten_ = flags->keyboard_controls_overwitten;
            controller_controls_overwitten_ = flags->controller_controls_overwitten;
        }
    }
    // By touch the bindings are there to be read, so they are dimmed; back stays bright.
    if (global.mobile && device == GeneralInputController::DEVICE_TOUCH) set_dimmed(true);
    update_mapping_labels();
}

// --- showing the bindings ----------------------------------------------------------------------

std::string ControlsMenu::formatted_key_event(const std::string& action) const {
    const sb::InputMap* m = map();
    if (!m) return {};
    std::string text;
    for (const sb::InputEvent& e : m->action_get_events(action)) {
        if (!controls_kind_of_page(e, index_)) continue;
        // The keyboard page names the first key only: that is the one the tutorial shows.
        if (index_ == PAGE_KEYBOARD) return input_names.get_label_for_input(&e);
        // The controller page lists each binding: two buttons read "A / B". An action with none
        // gives an empty text.
        if (!text.empty()) text += NAME_SEPARATOR;
        text += input_names.get_label_for_input(&e);
    }
    return text;
}

void ControlsMenu::update_mapping_labels() {
    if (MenuLabel* device = device_label.get())
        device->text = tr_upper(index_ == PAGE_KEYBOARD ? "setmc_keyboard" : "setmc_controller");
    // The device name has just changed and with it its width, so the arrows beside it are laid out
    // anew.
    if (OptionRow* row = arrow_labels.get()) row->arrange();
    // Dimmed on the controller page because accept_option refuses the test there.
    if (MenuLabel* test = test_label.get())
        test->modulate.a = index_ == PAGE_CONTROLLER ? DIMMED : 1.0f;
    for (int i = 0; i < ROWS; ++i) {
        if (MenuLabel* label = key_labels[static_cast<size_t>(i)].get()) {
            // The whole text is replaced, which also clears an old conflict mark or the prompt of
            // a finished rebinding.
            label->text = formatted_key_event(CONTROLS_ROWS[i].action);
            label->font_color = custom_white;
        }
    }
    // Has to come last: it compares the texts written above and recolours the rows that clash.
    manage_conflicts();
}

void ControlsMenu::manage_conflicts() {
    // Conflicts are found by comparing the names on screen, not the events, so two bindings clash
    // when the player would read the same name. On the keyboard page this covers just the first
    // key of each action.
    std::array<std::vector<std::string>, ROWS> names;
    for (int i = 0; i < ROWS; ++i) {
        const auto at = static_cast<size_t>(i);
        conflicts_[at] = false;
        MenuLabel* label = key_labels[at].get();
        if (!label) continue;
        const std::string mark = CONFLICT_MARK;
        // The mark of an earlier pass is cut off first: "(!) A" becomes "A" again. Otherwise marks
        // would pile up and equal names would no longer compare equal.
        if (label->text.rfind(mark, 0) == 0) label->text = label->text.substr(mark.size());
        // The row waiting for a press keeps the colour of its prompt. Option indices start one
        // before the rows, hence the "- 1".
        if (!(is_remapping_ && i == option_index_remapping_ - 1)) label->font_color = custom_white;
        names[at] = controls_split_names(label->text);
    }
    for (int i = 0; i < ROWS; ++i) {
        for (int j = i + 1; j < ROWS; ++j) {
            const auto& a = names[static_cast<size_t>(i)];
            const auto& b = names[static_cast<size_t>(j)];
            // Two rows without a binding also count as a conflict, so the player sees that both
            // need a key.
            bool shared = a.size() == 1 && a[0].empty() && b.size() == 1 && b[0].empty();
            // One common name is enough: "A / B" and "B / C" clash over B. Empty names are left
            // out here because the line above deals with them.
            for (const std::string& x : a)
                for (const std::string& y : b)
                    if (!x.empty() && x == y) shared = true;
            if (shared)
                conflicts_[static_cast<size_t>(i)] = conflicts_[static_cast<size_t>(j)] = true;
        }
    }
    // Marks are added in a pass of their own, after the comparisons, and the prompt of the row
    // being rebound is left without one.
    for (int i = 0; i < ROWS; ++i) {
        const auto at = static_cast<size_t>(i);
        MenuLabel* label = key_labels[at].get();
        if (!label || !conflicts_[at]) continue;
        if (is_remapping_ && i == option_index_remapping_ - 1) continue;
        label->text = CONFLICT_MARK + label->text;
        label->font_color = CONFLICT_COLOUR;
    }
}

std::string ControlsMenu::row_text(int row) const {
    if (row < 0 || row >= ROWS) return {};
    const MenuLabel* label = key_labels[static_cast<size_t>(row)].get();
    // This is the text as shown, including the conflict mark if the row has one.
    return label ? label->text : std::string();
}

bool ControlsMenu::row_conflicts(int row) const {
    return row >= 0 && row < ROWS && conflicts_[static_cast<size_t>(row)];
}

void ControlsMenu::set_page(int page) {
    index_ = page;
    update_mapping_labels();
}

// --- the options ---------------------------------------------------------------------------------

void ControlsMenu::accept_option(const std::string& option, int option_index) {
    // While a row waits for its press, that press belongs to the binding and must not choose an
    // option as well.
    if (is_remapping_) return;
    if (option == "<") {
        play_accept();
        // The page row has nothing to accept, so the selection goes to back.
        if (OptionList* list = options.get()) list->select_option(controls_menu_entries::BACK);
        return;
    }
    if (option == "test") {
        if (index_ != PAGE_KEYBOARD) return play_invalid();
        play_accept();
        // Stored before the screen changes, so the bindings are in the settings by the time the
        // test loads.
        save_bindings();
        if (MenuNavigationCalls* loader = navigation()) loader->load_keys_finder(true);
        return;
    }
    if (option == "default") {
        play_accept();
        reset_to_default_bindings();
        return;
    }
    if (option == "back") return cancel();
    // Option 1 is row 0 and option 8 is row 7; an index outside that range is ignored without a
    // sound.
    if (option_index >= controls_menu_entries::FIRST_BINDING &&
        option_index < controls_menu_entries::FIRST_BINDING + ROWS) {
        play_accept();
        initiate_remapping(option_index);
    }
}

void ControlsMenu::increase(const std::string& option, int /*option_index*/) {
    if (option != "<") return play_invalid();
    play_lateral();
    // Flips between the pages, which works because they are numbered 0 and 1.
    set_page(1 - index_);
}

void ControlsMenu::decrease(const std::string& option, int option_index) {
    // With two pages, a step to the left leads to the same page as a step to the right.
    increase(option, option_index);
}

void ControlsMenu::cancel() {
    // A back press during a rebinding must not close the menu; it may be the very press being
    // bound.
    if (is_remapping_) return;
    play_back();
    save_bindings();
    if (OptionList* list = options.get()) list->active = false;
    if (MenuNavigationCalls* loader = navigation()) loader->controls_to_settings();
}

// --- rebinding a row -----------------------------------------------------------------------------

void ControlsMenu::initiate_remapping(int option_index) {
    const int row = option_index - controls_menu_entries::FIRST_BINDING;
    // Without a tree neither the guard timer nor the countdown could run, so the rebinding is not
    // begun.
    if (row < 0 || row >= ROWS || !tree()) return;
    // Switched off so that the press to be bound does not also move the selection; end_remapping
    // switches it on again after its own delay.
    if (OptionList* list = options.get()) list->active = false;
    // A flash still running writes font_color on these labels and would paint over the prompt, so
    // it is brought to its end first.
    if (flash_) flash_->complete();
    is_remapping_ = true;
    // Listening begins only after the guard time, so the press that chose the row is not taken as
    // its new binding.
    listening_ = false;
    option_index_remapping_ = option_index;
    action_to_remap_ = CONTROLS_ROWS[row].action;
    if (MenuLabel* label = key_labels[static_cast<size_t>(row)].get()) {
        label->text = tr("setmc_press");
        label->font_color = PRESS_COLOUR;
    }
    // Each rebinding gets its own number. If the first one ends early and a second starts, the
    // timer still carrying 1 finds 2 here and does nothing.
    const int serial = ++remapping_serial_;
    // The timer belongs to the tree and can outlast the menu, so it holds a handle, which is empty
    // once the menu is gone.
    sb::Handle<sb::Node> self(this);
    tree()->create_timer(REMAPPING_GUARD)->timeout.connect([self, serial] {
        auto* me = dynamic_cast<ControlsMenu*>(self.get());
        if (me && me->is_remapping_ && me->remapping_serial_ == serial) me->start_listening();
    });
}

void ControlsMenu::start_listening() {
    listening_ = true;
    const int row = option_index_remapping_ - controls_menu_entries::FIRST_BINDING;
    sb::ColorRect* bar = timer_bar.get();
    if (!bar) return;
    // The bar takes the row's height plus the drop: for the first row, 48 + 14 = 62.
    bar->position = {BINDING_X, CONTROLS_ROWS[row].y + BAR_DROP};
    bar->size.x = BINDING_WIDTH;
    bar->visible = true;
    countdown_ = create_tween();
    // The menu may be open over a paused game, and the countdown has to run there too.
    countdown_->set_pause_mode(sb::Tween::PauseMode::Process);
    // The bar is the clock: its width shrinks from 176 to 0 over REMAPPING_TIME, and the callback
    // queued after it then ends the rebinding as cancelled.
    countdown_->tween_field(&bar->size.x, 0.0f, REMAPPING_TIME);
    const int serial = remapping_serial_;
    sb::Handle<sb::Node> self(this);
    countdown_->tween_callback([self, serial] {
        auto* me = dynamic_cast<ControlsMenu*>(self.get());
        if (me && me->remapping_serial_ == serial) me->end_remapping(true);
    });
}

// Keeps the pause and reset keys from being given to another action, where one press would do two
// things.
bool ControlsMenu::key_taken_by_general_action(const sb::InputEvent& key) const {
    const sb::InputMap* m = map();
    if (!m) return false;
    for (const char* general : {action::PAUSE, action::RESET}) {
        // The action being rebound is skipped, so pause can be given its present key again, yet
        // still not the key of reset.
        if (action_to_remap_ == general) continue;
        // Keys are compared by physical position. A code of 0 means there is none, and two such
        // events must not count as the same key.
        for (const sb::InputEvent& b : m->action_get_events(general))
            if (b.is_key() && b.physical_keycode != 0 && b.physical_keycode == key.physical_keycode)
                return true;
    }
    return false;
}

void ControlsMenu::on_input_event(const sb::InputEvent& e) {
    if (!is_remapping_ || !listening_) return;
    sb::InputMap* m = map();
    if (!m) return;
    if (index_ == PAGE_KEYBOARD) {
        // Releases and the repeats of a held key are not choices.
        if (!e.is_key() || !e.pressed || e.echo) return;
        // A refused key does not end the rebinding: the row goes on listening and the countdown
        // keeps running.
        if (key_taken_by_general_action(e)) return play_invalid();
        // The key alone: a key chosen while Shift is held still works without it.
        const sb::InputEvent binding = e.as_binding();
        // The action's keys are replaced and its other events kept, so a change on this page
        // leaves the controller's bindings alone.
        std::vector<sb::InputEvent> list;
        for (const sb::InputEvent& b : m->action_get_events(action_to_remap_))
            if (!b.is_key()) list.push_back(b);
        // Put in front because the keyboard page names the first key.
        list.insert(list.begin(), binding);
        m->action_set_events(action_to_remap_, list);
        keyboard_controls_overwitten_ = true;
    } else {
        if (e.type == sb::InputEventType::JoypadButton) {
            if (!e.pressed || e.echo) return;
        } else if (e.type == sb::InputEventType::JoypadMotion) {
            // A stick or trigger reports many small values on its way. The absolute value is
            // tested, so a full push in either direction counts and slight movement does not.
            if (std::fabs(e.axis_value) < AXIS_PRESS) return;
            // A stuck trigger or a drifting stick the tracker turned off is no choice.
            if (m->is_joy_axis_ignored(e.device, e.axis)) return;
        } else {
            return;
        }
        // The mirror of the keyboard case: joypad events are replaced and keys stay, with the new
        // binding at the end.
        std::vector<sb::InputEvent> list;
        for (const sb::InputEvent& b : m->action_get_events(action_to_remap_))
            if (!b.is_joypad()) list.push_back(b);
        list.push_back(e.as_binding());
        m->action_set_events(action_to_remap_, list);
        controller_controls_overwitten_ = true;
    }
    // Must be set before end_remapping, whose save_bindings reads it to decide on the
    // "keyboard_test" setting.
    bindings_changed_ = true;
    end_remapping(false);
}

void ControlsMenu::end_remapping(bool cancelled) {
    // Lets a second ending pass without effect, such as a countdown callback that comes after a
    // press was accepted.
    if (!is_remapping_) return;
    // Cleared before the countdown is completed and the labels are redrawn: a callback set off by
    // complete() then returns at once, and manage_conflicts treats this row like the others again.
    is_remapping_ = false;
    listening_ = false;
    if (cancelled)
        play_back();
    else if (UiSounds* sounds = ui_sounds.get())
        sounds->play_remap();
    save_bindings();
    if (countdown_ && countdown_->is_valid()) countdown_->complete();
    countdown_.reset();
    if (sb::ColorRect* bar = timer_bar.get()) bar->visible = false;
    // Replaces the prompt with the binding in the map, which is the new one, or the old one after
    // a cancel.
    update_mapping_labels();
    if (!tree()) return;
    // The list wakes up only after the guard time, so the press just bound does not also act as a
    // menu command. If another rebinding has begun by then, the list stays off.
    sb::Handle<sb::Node> self(this);
    tree()->create_timer(REMAPPING_GUARD)->timeout.connect([self] {
        auto* me = dynamic_cast<ControlsMenu*>(self.get());
        if (!me || me->is_remapping_) return;
        if (OptionList* list = me->options.get()) list->active = true;
    });
}

// --- defaults and storing ------------------------------------------------------------------------

void ControlsMenu::reset_to_default_bindings() {
    sb::InputMap* m = map();
    if (!m) return;
    // Only the page on show is reset, so the other page keeps its flag.
    if (index_ == PAGE_KEYBOARD)
        keyboard_controls_overwitten_ = false;
    else
        controller_controls_overwitten_ = false;
    // The other page keeps what it holds now (as stored, without the phone's PlayStation swap).
    GeneralInputController* t = tracker();
    // Without a tracker there is nothing to read back, and the other page then gets its defaults
    // too.
    const Value kept = t ? t->get_bindings_to_store() : GeneralInputController::default_controls();
    Value controls = Value::object();
    // Each action's list is put together from two sources: the default events of the page on show,
    // then the kept events of the other page. Resetting the keyboard page thus gives the default
    // keys followed by the present controller bindings.
    for (const char* action : row_actions()) {
        Value list = Value::array();
        for (const sb::InputEvent& e : GeneralInputController::default_bindings(action))
            if (controls_kind_of_page(e, index_)) list.push_back(e.to_json());
        // An action that is missing from the kept bindings, or is not a list there, simply adds
        // nothing.
        if (auto it = kept.find(action); it != kept.end() && it->is_array())
            for (const Value& stored : *it)
                if (auto e = sb::InputEvent::from_json(stored);
                    e && !controls_kind_of_page(*e, index_))
                    list.push_back(stored);
        controls[action] = std::move(list);
    }
    // Stored at once, so a reset survives the game closing before the menu is left.
    if (SaveLoad* store = save_load.get()) {
        store->save_settings("controls", controls);
        store->save_settings(
            "controls_bools",
            Value{{"keyboard_controls_overwitten", keyboard_controls_overwitten_},
                  {"controller_controls_overwitten", controller_controls_overwitten_}});
    }
    if (t && save_load) {
        // The tracker applies them as at start: the phone's PlayStation swap and the faulty axes.
        t->load_bindings();
    } else {
        // With no store or no tracker to load from, the list built above goes straight into the
        // map.
        for (const char* action : row_actions()) {
            std::vector<sb::InputEvent> list;
            for (const Value& stored : controls[action])
                if (auto e = sb::InputEvent::from_json(stored)) list.push_back(*e);
            m->action_set_events(action, list);
        }
        if (t) t->disable_faulty_input();
    }
    // The labels come before the flash, which reads conflicts_ for its end colours and would
    // otherwise have its starting colour overwritten.
    update_mapping_labels();
    flash();
}

void ControlsMenu::flash() {
    // An earlier flash is finished first, so two tweens do not write the same font colours.
    if (flash_ && flash_->is_valid()) flash_->complete();
    flash_ = create_tween();
    flash_->set_pause_mode(sb::Tween::PauseMode::Process);
    // The rows flash together; one after another they would take eight times FLASH_TIME.
    flash_->set_parallel(true);
    for (int i = 0; i < ROWS; ++i) {
        MenuLabel* label = key_labels[static_cast<size_t>(i)].get();
        if (!label) continue;
        // A row in conflict fades back to the conflict colour, not to white, so the flash does not
        // hide the warning.
        const Color to = conflicts_[static_cast<size_t>(i)] ? CONFLICT_COLOUR : custom_white;
        label->font_color = FLASH_COLOUR;
        flash_->tween_method<float>(
            [label, to](float t) { label->font_color = sb::lerp(FLASH_COLOUR, to, t); }, 0.0f, 1.0f,
            FLASH_TIME);
    }
}

void ControlsMenu::save_bindings() {
    SaveLoad* store = save_load.get();
    if (!store) return;
    const GeneralInputController* t = tracker();
    Value controls = Value::object();
    // The tracker's version is preferred because what it holds for storing can differ from what
    // the map holds at the moment. The map is read directly when there is no tracker.
    if (t) {
        controls = t->get_bindings_to_store();
    } else if (const sb::InputMap* m = map()) {
        for (const std::string& action : GeneralInputController::actions_to_remap()) {
            Value list = Value::array();
            for (const sb::InputEvent& e : m->action_get_events(action))
                list.push_back(e.to_json());
            controls[action] = std::move(list);
        }
    }
    store->save_settings("controls", controls);
    store->save_settings(
        "controls_bools",
        Value{{"keyboard_controls_overwitten", keyboard_controls_overwitten_},
              {"controller_controls_overwitten", controller_controls_overwitten_}});
    // Written once a press has been bound in this menu, on either page. Restoring the defaults
    // alone does not set it.
    if (bindings_changed_) store->save_settings("keyboard_test", true);
}

// --- devices ------------------------------------------------------------------------------------

void ControlsMenu::set_dimmed(bool dimmed) {
    const float alpha = dimmed ? DIMMED : 1.0f;
    // Runs from 1 to 5 and so leaves out the title and back, which stays usable by touch.
    for (size_t i = 1; i < labels.size() - 1; ++i)
        if (MenuLabel* label = labels[i].get()) label->modulate.a = alpha;
    for (auto& label : sublabels)
        if (label) label->modulate.a = alpha;
    for (auto& label : key_labels)
        if (label) label->modulate.a = alpha;
    if (OptionRow* row = arrow_labels.get()) row->modulate.a = alpha;
}

void ControlsMenu::on_device_changed(int device) {
    // On a phone the device in use decides the page and the dimming. Elsewhere the page the player
    // chose stays, and only the labels are refreshed.
    if (Global::get().mobile) {
        if (device == GeneralInputController::DEVICE_TOUCH) {
            set_dimmed(true);
        } else {
            // Going from touch to a key or a controller needs a selected option to start from, and
            // back is the one chosen.
            if (OptionList* list = options.get()) list->select_option(controls_menu_entries::BACK);
            set_dimmed(false);
            index_ = device == GeneralInputController::DEVICE_CONTROLLER ? PAGE_CONTROLLER
                                                                         : PAGE_KEYBOARD;
        }
    }
    // Comes after set_dimmed, because it sets the opacity of the test option by page:
    // set_dimmed(false) brightens it, and on the controller page it is dimmed again here.
    update_mapping_labels();
}

std::unique_ptr<sb::Node> build_controls_menu() {
    return std::make_unique<ControlsMenu>();
}

}  // namespace sb::game
