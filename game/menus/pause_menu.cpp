/*
 * Builds the pause screen's labels and option list in the constructor, then fills and trims them
 * for the mode of play in initialize_pause. Options are matched by name: the names put in the list
 * are the strings remove_named looks for and accept_option acts on. initialize_pause sets the flag
 * that enter_tree reads to fade the save mark, so it has to run before the menu enters the tree.
 * After that, process waits out two frames before it sets active_, and accept_option and cancel do
 * nothing while active_ is false.
 */
#include "game/menus/pause_menu.hpp"

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_map.hpp"
#include "engine/render/color_rect.hpp"
#include "game/presentation/translation_loader.hpp"
#include "game/presentation/ui_sounds.hpp"
#include "game/state/actions.hpp"
#include "game/state/global.hpp"
#include "game/state/level_loader_rules.hpp"
#include "game/state/main_scene_calls.hpp"
#include "game/state/number_texts.hpp"

namespace sb::game {

namespace {

constexpr float WIDTH = 448.0f;
// Option i sits at 104 + 20 * i, so the seven run from y 104 to 224. The constructor and
// remove_named both place rows with these two values.
constexpr float OPTIONS_TOP = 104.0f;
constexpr float OPTIONS_STEP = 20.0f;
// OPTION_NAMES, OPTION_KEYS and the first seven entries of labels run in parallel, so a change of
// order must be made in both tables. Two positions are also relied on by number: restartlevel at
// 2, in build_texts, and settings just before mainmenu, in select_settings_option.
const char* const OPTION_NAMES[7] = {"continue",      "restartgame", "restartlevel", "nextlevel",
                                     "previouslevel", "settings",    "mainmenu"};
const char* const OPTION_KEYS[7] = {"pm_continue", "pm_restart_game", "pm_restart_level", "pm_next",
                                    "pm_previous", "mm_settings",     "pm_main"};
// Entry i captions column i and is held in labels[8 + i].
const char* const CAPTION_KEYS[3] = {"sm_level", "sm_retries", "sm_time"};

// A small save mark: a disk with its label and shutter.
class SaveIcon : public sb::Node2D {
  public:
    SaveIcon() : Node2D("save_icon") {}
    void draw(Canvas& canvas, const Transform2D& xf, const Color& mod, int z) override {
        // The rectangles share one z and are drawn in this order, so the small notch in the disk's
        // colour comes after the dark shutter it sits on. Each colour is multiplied by mod, so a
        // tint or a fade reaches the whole mark.
        canvas.draw_rect(Rect2{{0, 0}, {12, 12}}, xf, Color::hex("#e0b86b") * mod, z);
        canvas.draw_rect(Rect2{{2, 1}, {8, 4}}, xf, Color::hex("#0b0a12") * mod, z);
        canvas.draw_rect(Rect2{{6, 2}, {2, 2}}, xf, Color::hex("#e0b86b") * mod, z);
        canvas.draw_rect(Rect2{{2, 7}, {8, 5}}, xf, Color::hex("#fff6d6") * mod, z);
    }
};

}  // namespace

PauseMenu::PauseMenu() : MenuScreen("pause_menu") {
    auto* shade = add<sb::ColorRect>("shade", Vec2{WIDTH, 256.0f}, Color::hex("#0b0a12d0"));
    shade->z_index = -10;
    labels[7] = add_label(this, "title", {0.0f, 22.0f}, WIDTH);
    labels[7]->font_color = Color::hex("#e0b86b");

    // Level, retries and time in three columns.
    std::array<sb::Handle<MenuLabel>*, 3> values = {&level_label, &retries_label, &time_label};
    for (int i = 0; i < 3; ++i) {
        // Columns start at x 16, 160 and 304. Each is 128 wide, which leaves gaps of 16 and ends
        // the last one at 432, 16 short of the right edge.
        float x = 16.0f + 144.0f * static_cast<float>(i);
        labels[static_cast<size_t>(8 + i)] =
            add_label(this, std::string("caption_") + CAPTION_KEYS[i], {x, 50.0f}, 128.0f);
        MenuLabel* value =
            add_label(this, std::string("value_") + CAPTION_KEYS[i], {x, 68.0f}, 128.0f);
        value->font_color = Color::hex("#f4e1a1");
        *values[static_cast<size_t>(i)] = value;
    }
    // The time's caption and its value are hidden together outside story mode. Both handles are
    // set by the loop above, so this has to follow it.
    time_related_elements = {sb::Handle<sb::Node2D>(labels[10].get()),
                             sb::Handle<sb::Node2D>(time_label.get())};

    OptionList* list = make_option_list();
    for (int i = 0; i < 7; ++i) {
        MenuLabel* label =
            add_label(this, OPTION_NAMES[i],
                      {0.0f, OPTIONS_TOP + OPTIONS_STEP * static_cast<float>(i)}, WIDTH);
        labels[static_cast<size_t>(i)] = label;
        list->options.push_back(sb::Handle<sb::Node2D>(label));
    }
    auto* icon = add<SaveIcon>();
    icon->position = {420.0f, 230.0f};
    // Transparent until initialize_pause finds a reason to show it.
    icon->modulate.a = 0.0f;
    save_icon = icon;
}

std::vector<std::string> PauseMenu::offered_options() const {
    std::vector<std::string> names;
    if (OptionList* list = options.get())
        for (size_t i = 0; i < list->option_count(); ++i)
            names.push_back(list->option_name(static_cast<int>(i)));
    return names;
}

// Does nothing if the name is not on offer, so callers need not check first.
void PauseMenu::remove_named(const std::string& name) {
    OptionList* list = options.get();
    if (!list) return;
    for (size_t i = 0; i < list->option_count(); ++i) {
        if (list->option_name(static_cast<int>(i)) == name) {
            list->remove_option(static_cast<int>(i));
            // The removal shifts the indices after it, so the search stops at the first match.
            break;
        }
    }
    // The choices left close ranks, as in a column.
    for (size_t i = 0; i < list->option_count(); ++i)
        if (sb::Node2D* option = list->options[i].get())
            option->position.y = OPTIONS_TOP + OPTIONS_STEP * static_cast<float>(i);
}

void PauseMenu::build_texts() {
    for (int i = 0; i < 7; ++i)
        if (MenuLabel* label = labels[static_cast<size_t>(i)].get())
            label->text = tr_upper(OPTION_KEYS[i]);
    // During a cutscene the restartlevel row skips it instead, as accept_option does, so the text
    // set by the loop above is replaced.
    if (cutscene)
        if (MenuLabel* label = labels[2].get()) label->text = tr_upper("pm_skip");
    if (MenuLabel* title = labels[7].get()) title->text = tr_upper("pm_pause");
    for (int i = 0; i < 3; ++i)
        if (MenuLabel* label = labels[static_cast<size_t>(8 + i)].get())
            label->text = tr(CAPTION_KEYS[i]);
    for (auto& label : labels) apply_theme(label.get());
}

// Texts are built first, then the values, then the options that do not fit the mode are removed.
// If there is no level loader, placeholder values such as "000" are shown.
void PauseMenu::initialize_pause(const StoryRecord& record, int mode, bool from_level) {
    mode_ = mode;
    Global& global = Global::get();
    LevelLoaderCalls* loader = levels();
    build_texts();
    if (MenuLabel* label = level_label.get())
        label->text = loader ? loader->get_level_number_string() : "000";

    if (mode == MenuNavigationCalls::MODE_STORY) {
        if (MenuLabel* label = time_label.get()) {
            label->text = global.speedrun_mode
                              ? speedrun_time_text(global.speedrun_time)
                              : time_text(loader ? loader->get_normal_time() : 0.0);
        }
        if (MenuLabel* label = retries_label.get())
            label->text = retries_number_text(record.retries);
        // Neither story variant offers a step between levels. A speedrun keeps restartgame and so
        // has five choices; a normal run has four.
        if (global.speedrun_mode) {
            remove_named("nextlevel");
            remove_named("previouslevel");
        } else {
            remove_named("restartgame");
            remove_named("nextlevel");
            remove_named("previouslevel");
        }
        const bool ended = record.ended;
        // The save mark shows only when the pause came from a level of a run that has not ended,
        // and not during the intro cutscene.
        if (from_level && !(cutscene && cutscene_is_intro) && !ended) {
            if (sb::Node2D* icon = save_icon.get()) icon->modulate.a = 1.0f;
            fade_save_icon_ = true;
        }
        return;
    }

    if (MenuLabel* label = retries_label.get())
        label->text = loader ? loader->get_retries_number_string() : "00000";
    for (auto& element : time_related_elements)
        if (sb::Node2D* node = element.get()) node->visible = false;
    remove_named("restartgame");
    if (mode == MenuNavigationCalls::MODE_LEVELS_RANDOM) {
        // The position in the random order decides which ends are cut: no previous at 0, no next
        // at FINAL_LEVEL.
        const int at = loader ? loader->loaded_random_position() : 0;
        if (at == 0) remove_named("previouslevel");
        if (at == FINAL_LEVEL) remove_named("nextlevel");
        return;
    }
    const int level = loader ? loader->loaded_level() : 0;
    // Without a loader the last level counts as locked. While it is locked, LAST_REGULAR_LEVEL is
    // the end of the line and offers no next level.
    const bool final_locked = !(loader && loader->is_last_level_unlocked());
    if (level == TUTORIAL_LEVEL)
        remove_named("previouslevel");
    else if ((level == LAST_REGULAR_LEVEL && final_locked) || level == FINAL_LEVEL)
        remove_named("nextlevel");
}

void PauseMenu::enter_tree() {
    // The fade runs on the tree's clock, so it starts once the menu is in.
    if (fade_save_icon_ && save_icon) {
        // Cleared so that entering the tree again does not start a second fade.
        fade_save_icon_ = false;
        save_icon_tween_ = create_tween();
        save_icon_tween_->tween_field(&save_icon->modulate.a, 0.0f, SAVE_ICON_FADE);
    }
    if (Global::get().mobile)
        if (auto* scaler = as_calls<ScreenScalerCalls>(subviewport_container))
            scaler->restore_normal_screen_for_mobile();
}

// Settings is never removed and stands second from last, so counting from the end finds it
// whatever was cut: index 2 of four options, 3 of five.
void PauseMenu::select_settings_option() {
    OptionList* list = options.get();
    if (list && list->option_count() >= 2)
        list->select_option(static_cast<int>(list->option_count()) - 2);
}

void PauseMenu::process(double /*delta*/) {
    if (startup_frames_ > 0) {
        // The press that opened the menu must not close it.
        if (--startup_frames_ == 0) active_ = true;
        return;
    }
    if (!active_) return;
    if (sb::InputMap::of(*tree()).is_action_just_pressed(action::PAUSE)) {
        // The sound comes from here because cancel plays none.
        play_back();
        cancel();
        return;
    }
    Global& global = Global::get();
    // The speedrun time is read again each frame, while the normal story time stays as
    // initialize_pause wrote it.
    if (global.speedrun_mode && mode_ == MenuNavigationCalls::MODE_STORY)
        if (MenuLabel* label = time_label.get())
            label->text = speedrun_time_text(global.speedrun_time);
}

// Shuts off both the menu's own checks and the list, so a second press cannot act while the menu
// is closing.
void PauseMenu::deactivate() {
    active_ = false;
    if (OptionList* list = options.get()) list->active = false;
}

// Unloads the menu at the next physics_frame signal, once. The lambda holds a handle to the
// loader, and a null from it skips the call.
void PauseMenu::close_at_next_step() {
    sb::Handle<sb::Node> loader = menu_loader;
    tree()->physics_frame.connect(
        this,
        [loader] {
            if (auto* l = dynamic_cast<MenuNavigationCalls*>(loader.get())) l->unload_pause_menu();
        },
        sb::CONNECT_ONE_SHOT);
}

void PauseMenu::accept_option(const std::string& option, int /*option_index*/) {
    if (!active_) return;
    MenuNavigationCalls* loader = navigation();
    LevelLoaderCalls* levels = this->levels();
    if (!loader) return;
    if (option == "continue") {
        play_back();
        deactivate();
        loader->unload_pause_menu();
    } else if (option == "restartgame") {
        play_accept();
        deactivate();
        loader->manage_restart_game();
        loader->unload_pause_menu();
    } else if (option == "restartlevel") {
        if (auto* sounds = ui_sounds.get()) sounds->play_reset();
        if (cutscene) {
            deactivate();
            // Copied to a local before the unload, so that ending the cutscene afterwards reads no
            // member of this menu.
            sb::Handle<sb::Node> scene = cutscene_instance;
            loader->unload_pause_menu();
            if (auto* c = dynamic_cast<StoryCutsceneCalls*>(scene.get())) c->end();
            return;
        }
        // The level is reset now, but the menu stays until the next physics step.
        if (levels) levels->reset_level(true);
        deactivate();
        close_at_next_step();
    } else if (option == "nextlevel") {
        deactivate();
        loader->quit_credits();
        if (levels) levels->next_level(true);
        loader->unload_pause_menu();
    } else if (option == "previouslevel") {
        deactivate();
        loader->quit_credits();
        if (levels) levels->previous_level();
        loader->unload_pause_menu();
    } else if (option == "settings") {
        play_accept();
        // The one choice that does not deactivate the menu, so it can still take input after the
        // settings have been asked for.
        loader->load_settings_menu();
    } else if (option == "mainmenu") {
        play_back();
        deactivate();
        loader->pause_to_main();
    }
}

void PauseMenu::cancel() {
    if (!active_) return;
    deactivate();
    if (MenuNavigationCalls* loader = navigation()) loader->unload_pause_menu();
}

std::unique_ptr<sb::Node> build_pause_menu() {
    return std::make_unique<PauseMenu>();
}

}  // namespace sb::game
