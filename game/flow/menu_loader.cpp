/*
 * Opens and closes the menu screens, starts and ends play, and keeps menus, pause, story cutscenes
 * and credits from getting in each other's way. A screen is created by load_scene, which retires
 * the one before it, then given its references, and finally handed to its parent by place;
 * follow-up work on it is deferred until it stands in the tree. playing_ tells whether a pause is
 * possible, from_pause_ whether the settings were reached from a paused run, and
 * current_save_file_ is 0 outside a story. Ways in and out of play must keep these three in step
 * with the tree's pause state and the level loader.
 */
#include "game/flow/menu_loader.hpp"

#include <SDL.h>

#include <cmath>
#include <cstdio>

#include "engine/core/log.hpp"
#include "engine/core/node2d.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input_map.hpp"
#include "engine/render/color_rect.hpp"
#include "engine/render/display.hpp"
#include "engine/render/label.hpp"
#include "game/flow/level_loader.hpp"
#include "game/flow/main_scene.hpp"
#include "game/input/general_input_controller.hpp"
#include "game/menus/menu_entries.hpp"
#include "game/menus/menu_screen.hpp"
#include "game/persistence/save_load.hpp"
#include "game/player/player_chara.hpp"
#include "game/presentation/ui_sounds.hpp"
#include "game/state/actions.hpp"
#include "game/state/global.hpp"
#include "game/state/scenes.hpp"
#include "game/state/steam_manager.hpp"

namespace sb::game {

namespace {

// An empty handle and a node already waiting to be freed are both left alone, so callers may ask
// for the same thing twice.
void free_node(const sb::Handle<sb::Node>& handle) {
    if (sb::Node* node = handle.get())
        if (!node->is_queued_for_deletion()) node->queue_free();
}

// A line of text on a dark band along the foot of the picture, above every screen, for a few
// seconds; it counts down while the tree is paused too.
class MenuLoaderNotice : public sb::Node2D {
  public:
    static constexpr float PICTURE_WIDTH = 448.0f;  // px
    static constexpr float BAND_HEIGHT = 20.0f;     // px
    static constexpr float BAND_TOP = 236.0f;       // px

    MenuLoaderNotice(const std::string& text, double seconds)
        : Node2D("notice"), seconds_left_(seconds) {
        set_process_mode(ProcessMode::Always);
        z_index = 100;
        position = {0.0f, BAND_TOP};
        add<sb::ColorRect>("band", Vec2{PICTURE_WIDTH, BAND_HEIGHT}, Color::hex("#0b0a12e0"));
        auto* line = add<sb::Label>("text", text);
        line->size = {PICTURE_WIDTH, BAND_HEIGHT};
        line->horizontal_alignment = HorizontalAlignment::Center;
        line->vertical_alignment = VerticalAlignment::Center;
        line->font_color = Color::hex("#e0b86b");
        label_ = line;
    }
    std::string text() const { return label_ ? label_->text : std::string(); }

  protected:
    void process(double delta) override {
        seconds_left_ -= delta;
        // The node stays alive until the queue is worked off, so the check keeps a further step
        // from queueing it again.
        if (seconds_left_ <= 0.0 && !is_queued_for_deletion()) queue_free();
    }

  private:
    double seconds_left_;
    sb::Handle<sb::Label> label_;
};

}  // namespace

MenuLoader::MenuLoader() : Node("menu_loader") {
    // The pause flow reads `pause` while the tree runs and manages the screens while it is paused.
    set_process_mode(ProcessMode::Always);
    quit_game = [] {
        // The app's loop ends on the window system's quit event.
        if (SDL_WasInit(SDL_INIT_EVENTS)) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    };
}

// --- screens -------------------------------------------------------------------------------------

MenuScreen* MenuLoader::current_menu() const {
    // A retired screen lives on until the queued frees are carried out; it must no longer be taken
    // for the open one.
    sb::Node* node = current_menu_instance_.get();
    return sb::Node::is_going(node) ? nullptr : dynamic_cast<MenuScreen*>(node);
}

void MenuLoader::free_current_menu() {
    free_node(current_menu_instance_);
}

std::unique_ptr<sb::Node> MenuLoader::load_scene(const std::string& path) {
    // Checked before anything is torn down: an unknown path leaves the present screen and its
    // clickable areas as they were, and callers see the null result.
    if (!has_scene(path)) {
        sb::log::print("menus: the screen " + path +
                       " is not in this build yet; staying on this screen");
        return nullptr;
    }
    remove_clickable_areas();
    free_current_menu();
    std::unique_ptr<sb::Node> screen = instantiate_scene(path);
    // The handle is set while the caller still owns the node. The caller has to fill the screen in
    // and pass it to place, or it is destroyed together with the returned pointer.
    current_menu_instance_ = screen.get();
    return screen;
}

// Ownership goes to the menu container, or without one to the tree's root, or to this loader when
// it is in no tree. The result is null for a node that is not a MenuScreen, although that node has
// been added all the same.
MenuScreen* MenuLoader::place(std::unique_ptr<sb::Node> screen) {
    if (!screen) return nullptr;
    sb::Node* parent = menu_container.get();
    if (!parent) parent = tree() ? tree()->root() : this;
    return dynamic_cast<MenuScreen*>(parent->add_child(std::move(screen)));
}

MenuLoader::Opened MenuLoader::open(const std::string& path) {
    Opened opened;
    opened.node = load_scene(path);
    if (!opened.node) return opened;
    // Every screen gets the loader and the interface sounds.
    opened.screen = dynamic_cast<MenuScreen*>(opened.node.get());
    if (opened.screen) {
        opened.screen->menu_loader = this;
        opened.screen->ui_sounds = ui_sounds;
    }
    return opened;
}

namespace {
// A deferred call on a screen that may be gone by then.
void defer_on_screen(sb::Node* loader, MenuScreen* screen, std::function<void(MenuScreen&)> fn) {
    // A null screen is accepted, so callers can pass on the result of an opening that failed.
    if (!screen) return;
    // The handle is checked again when the call runs, since another screen may have replaced this
    // one within the same frame.
    sb::Handle<sb::Node> handle(screen);
    loader->call_deferred([handle, fn = std::move(fn)] {
        if (auto* s = dynamic_cast<MenuScreen*>(handle.get()))
            if (!s->is_queued_for_deletion()) fn(*s);
    });
}
}  // namespace

// Opens the title without touching playing_ or the music, which lets levels_to_main and
// settings_to_main come back to it without restarting the theme; load_main_menu adds both for the
// ways out of play.
MenuScreen* MenuLoader::open_main_menu() {
    std::unique_ptr<sb::Node> node = load_scene(main_menu);
    if (!node) return nullptr;
    if (auto* screen = dynamic_cast<MenuScreen*>(node.get())) {
        screen->menu_loader = this;
        screen->ui_sounds = ui_sounds;
        screen->save_load = save_load;
        screen->general_input_controller = general_input_controller;
        screen->subviewport_container = subviewport_container;
    }
    return place(std::move(node));
}

void MenuLoader::load_main_menu() {
    playing_ = false;
    // Checked here as well as in load_scene, so that the menu music does not start over a screen
    // that has not changed.
    if (!has_scene(main_menu)) {
        load_scene(main_menu);  // says so
        return;
    }
    open_main_menu();
    if (auto* m = music()) m->play_main_menu_music();
}

void MenuLoader::load_save_menu() {
    // The mode is remembered for later: process() passes it to the pause menu once a run is under
    // way.
    mode_ = MODE_STORY;
    Opened opened = open(save_menu);
    if (!opened.node) return;
    MenuScreen* screen = opened.screen;
    if (screen) {
        screen->level_previews = level_previews;
        screen->save_load = save_load;
        // This points at the level loader's own list, so the screen depends on that loader for as
        // long as it uses the list.
        if (auto* loader = level_loader.get()) screen->level_list = &loader->level_list;
        if (auto* store = save_load.get()) screen->data = store->saved_data();
    }
    // Queued before the screen is placed, yet it runs after: the call waits until this method is
    // done, and by then the screen is in the tree with its fields filled.
    defer_on_screen(this, screen, [](MenuScreen& s) { s.initialize(); });
    place(std::move(opened.node));
}

void MenuLoader::load_modifiers_menu(int save_file) {
    Opened opened = open(modifiers_menu);
    if (!opened.node) return;
    MenuScreen* screen = opened.screen;
    if (screen) {
        screen->save_load = save_load;
        if (auto* store = save_load.get()) screen->data = store->saved_data();
    }
    // The file number is captured by value, because the call runs after this method has returned.
    defer_on_screen(this, screen,
                    [save_file](MenuScreen& s) { s.initialize_save_file(save_file); });
    place(std::move(opened.node));
}

void MenuLoader::load_levels_menu() {
    Opened opened = open(levels_menu);
    if (!opened.node) return;
    MenuScreen* screen = opened.screen;
    if (screen) {
        screen->level_previews = level_previews;
        if (auto* loader = level_loader.get()) screen->level_list = &loader->level_list;
        // Done directly, and so before the deferred initialize, which then finds the last level
        // already unlocked.
        if (save_load && save_load->is_last_level_unlocked()) screen->unlock_last_level();
    }
    defer_on_screen(this, screen, [](MenuScreen& s) { s.initialize(); });
    place(std::move(opened.node));
}

MenuScreen* MenuLoader::open_settings_menu() {
    std::unique_ptr<sb::Node> node = load_scene(settings_menu);
    if (!node) return nullptr;
    if (auto* screen = dynamic_cast<MenuScreen*>(node.get())) {
        screen->menu_loader = this;
        screen->ui_sounds = ui_sounds;
        // The settings screen has other entry positions when it is opened from a paused run;
        // return_to_hub converts its index to match.
        if (from_pause_) screen->from_pause = true;
    }
    return place(std::move(node));
}

void MenuLoader::load_settings_menu() {
    open_settings_menu();
}

MenuScreen* MenuLoader::open_and_place(const std::string& path,
                                       const std::function<void(MenuScreen&)>& fill) {
    Opened opened = open(path);
    if (!opened.node) return nullptr;
    // The fields are filled before the screen enters the tree, so whatever it does on entering can
    // use them. An empty function is allowed and skips this, as for the credits.
    if (opened.screen && fill) fill(*opened.screen);
    return place(std::move(opened.node));
}

void MenuLoader::load_controls_menu() {
    MenuScreen* placed = open_and_place(controls_menu, [this](MenuScreen& s) {
        s.save_load = save_load;
        s.general_input_controller = general_input_controller;
    });
    defer_on_screen(this, placed, [](MenuScreen& s) { s.initialize(); });
}

void MenuLoader::load_language_menu() {
    open_and_place(language, [this](MenuScreen& s) { s.save_load = save_load; });
}

void MenuLoader::load_video_menu() {
    open_and_place(video, [this](MenuScreen& s) {
        s.save_load = save_load;
        s.crt_shader = crt_shader;
        s.subviewport_container = subviewport_container;
    });
}

void MenuLoader::load_audio_menu() {
    open_and_place(audio, [this](MenuScreen& s) {
        s.save_load = save_load;
        s.from_pause = from_pause_;
        s.music_controller = music_controller;
    });
}

void MenuLoader::load_accessibility_menu() {
    MenuScreen* placed = open_and_place(accessibility, [this](MenuScreen& s) {
        s.save_load = save_load;
        // Outside a paused run there is no file in play, and the screen keeps its own default.
        if (from_pause_) s.save_file = current_save_file_;
    });
    // Copied so that the deferred call sees the value from the time of opening, even if the pause
    // has ended by then.
    const bool from_pause = from_pause_;
    defer_on_screen(this, placed,
                    [from_pause](MenuScreen& s) { s.initialize_from_pause(from_pause); });
}

void MenuLoader::load_speedrun_menu() {
    open_and_place(speedrun, [this](MenuScreen& s) { s.save_load = save_load; });
}

void MenuLoader::load_data_menu() {
    open_and_place(data_menu, [this](MenuScreen& s) { s.save_load = save_load; });
}

void MenuLoader::load_credits_menu() {
    open_and_place(credits_menu, {});
}

void MenuLoader::load_keyboard_test() {
    if (!has_scene(keyboard_test)) {
        load_scene(keyboard_test);  // says so; the level goes on unpaused
        return;
    }
    // The tree is paused by hand and not through load_pause_menu, so from_pause_ stays false and
    // nothing is saved. manage_finish_keyboard_test undoes each of these steps.
    if (tree()) tree()->set_paused(true);
    set_level_container_visible(false);
    playing_ = false;
    // The level under the test must not take `reset` or the debug keys: the player is holding
    // keys down on purpose, and a reload would unpause the level behind the test.
    if (LevelLoader* loader = level_loader.get()) loader->set_playing(false);
    Opened opened = open(keyboard_test);
    if (!opened.node) return;
    MenuScreen* screen = opened.screen;
    if (screen) screen->save_load = save_load;
    place(std::move(opened.node));
    // Deferred so that music started later in the same step is paused as well: manage_load_level,
    // for one, starts it right after load_level.
    call_deferred([this] {
        if (auto* m = music()) m->pause_music();
    });
}

void MenuLoader::load_keys_finder(bool came_from_controls_menu) {
    open_and_place(keys_finder, [&](MenuScreen& s) {
        s.save_load = save_load;
        s.came_from_controls_menu = came_from_controls_menu;
    });
}

// --- back to a parent ----------------------------------------------------------------------------

void MenuLoader::return_to(MenuScreen* parent, int index) {
    // The selection is queued behind the initialize that the load methods have already queued for
    // the same screen, so it is made on a finished list.
    defer_on_screen(this, parent, [index](MenuScreen& s) {
        if (OptionList* list = s.options.get()) list->select_option(index);
    });
}

namespace {
// The screen that was opened last, if `open` opened one.
template <class Open>
MenuScreen* opened_by(MenuLoader& loader, const sb::Node* before, Open open) {
    // The load methods return nothing, so success is read from a changed current screen. If the
    // scene is missing, the old screen is still current and the result is null. The old screen is
    // merely queued for freeing, so the new one cannot have been given its address.
    open();
    MenuScreen* now = loader.current_menu();
    return now && now != before ? now : nullptr;
}
}  // namespace

void MenuLoader::modifiers_to_save() {
    return_to(opened_by(*this, current_screen(), [this] { load_save_menu(); }),
              save_menu_entries::MODIFIERS);
}

void MenuLoader::levels_to_main() {
    return_to(open_main_menu(), main_menu_entries::LEVELS);
}

void MenuLoader::settings_to_main() {
    // From a paused run, "back" leads to the pause menu and not to the title. from_pause_ is still
    // true here, which tells load_pause_menu that it is being returned to and not opened from
    // play.
    if (from_pause_) {
        MenuScreen* pause = opened_by(*this, current_screen(), [this] { load_pause_menu(mode_); });
        if (pause) pause->select_settings_option();
        return;
    }
    return_to(open_main_menu(), main_menu_entries::SETTINGS);
}

void MenuLoader::test_to_controls() {
    return_to(opened_by(*this, current_screen(), [this] { load_controls_menu(); }),
              controls_menu_entries::TEST);
}

MenuScreen* MenuLoader::return_to_hub(int entry) {
    MenuScreen* hub = open_settings_menu();
    if (!hub) return nullptr;
    // Entries are numbered as in the settings opened from the title; from a paused run the number
    // is converted first. Callers use the null result above to skip their own follow-up when the
    // settings did not open.
    return_to(hub, from_pause_ ? settings_hub_entries::from_pause(entry) : entry);
    return hub;
}

void MenuLoader::controls_to_settings() {
    if (!return_to_hub(settings_hub_entries::CONTROLS)) return;
    if (auto* loader = level_loader.get()) loader->manage_update_tutorial_keys();
}

void MenuLoader::language_to_settings() {
    if (!return_to_hub(settings_hub_entries::LANGUAGE)) return;
    // There is something to reload only if a cutscene is waiting behind the pause menu; from the
    // title this is null.
    if (auto* cutscene = cutscene_calls()) cutscene->reload_lines();
}

void MenuLoader::video_to_settings() {
    return_to_hub(settings_hub_entries::VIDEO);
}
void MenuLoader::audio_to_settings() {
    return_to_hub(settings_hub_entries::AUDIO);
}

void MenuLoader::accessibility_to_settings() {
    if (!return_to_hub(settings_hub_entries::ACCESSIBILITY)) return;
    if (auto* loader = level_loader.get()) loader->manage_reset_timer();
}

void MenuLoader::speedrun_to_settings() {
    return_to_hub(settings_hub_entries::SPEEDRUN);
}
void MenuLoader::data_to_settings() {
    return_to_hub(settings_hub_entries::DATA);
}
void MenuLoader::credits_to_settings() {
    return_to_hub(settings_hub_entries::CREDITS);
}

// The new time takes effect at once through the global state; the rest decides where it is kept.
// Levels mode keeps it nowhere else, a running intro holds it in intro_extra_time_ until
// manage_load_save, and a story in play reports it to the level loader.
void MenuLoader::store_extra_time(int percent) {
    Global& global = Global::get();
    global.extra_time = percent;
    if (current_save_file_ == 0) return;  // levels mode: nothing is stored
    LevelLoader* loader = level_loader.get();
    // Both parts are needed: the ending is a live cutscene too, but by then the story has long
    // begun and the time may go to the loader.
    const bool intro_live = !sb::Node::is_going(cutscene_instance_.get()) && cutscene_is_intro_;
    if (intro_live) {
        // The record may not be written before the story has started: a time above 0 without
        // the intro mark would lock the file's modifiers.
        intro_extra_time_ = percent;
        return;
    }
    if (loader) loader->note_extra_time(true);
}

void MenuLoader::restart_from_scratch() {
    free_cutscene();
    free_end_credits();
    if (LevelLoader* loader = level_loader.get()) {
        loader->unload_level();
        loader->unload_speedrun_timer();
    }
    Global& global = Global::get();
    global.reset();
    global.speedrun_pausable = false;
    global.game_ended = false;
    current_save_file_ = 0;
    from_pause_ = false;
    playing_ = false;
    // The tree outlives the scene, so a pause left on here would carry over into the newly built
    // one.
    if (tree()) tree()->set_paused(false);
    for (sb::Node* node = parent(); node; node = node->parent()) {
        if (auto* main = dynamic_cast<MainScene*>(node)) {
            // This also queues this loader for freeing, since it stands below the main scene;
            // nothing more may be started from here.
            main->rebuild();
            return;
        }
    }
    // Without a main scene above (a loader on its own in a test) the title is all there is.
    load_main_menu();
}

// --- starting play -----------------------------------------------------------------------------

void MenuLoader::mark_keyboard_test_pending() {
    LevelLoader* loader = level_loader.get();
    if (!loader || !save_load) return;
    // Without a keyboard test screen (a world that registers none) nothing is made pending.
    if (!has_scene(keyboard_test)) return;
    // The setting is true once the test is done, hence the negation. Both ways of starting play
    // call this before load_level, so the flag is already right when the level is loaded.
    loader->set_keyboard_test_pending(!save_load->settings().keyboard_test);
}

// For a new story the first call may end at the intro, and a later one starts the level.
// last_level skips the intro check; load_intro_cutscene passes true when it cannot build the
// cutscene, and without that the two methods would call each other without end.
void MenuLoader::manage_load_save(int save_file, StoryRecord dic, bool last_level) {
    remove_clickable_areas();
    current_save_file_ = save_file;
    mark_keyboard_test_pending();
    LevelLoader* loader = level_loader.get();

    const bool intro_seen = dic.intro_cutscene;
    const bool cutscenes_on = dic.cutscenes == 0;
    // An unseen intro, cutscenes set to 0 and last_level false lead to the intro. If the record
    // has cutscenes at 1, or last_level is true, the same new story goes straight to its level.
    if (!intro_seen && cutscenes_on && !last_level) {
        // A time chosen during an earlier intro must not leak into this one.
        intro_extra_time_.reset();
        if (loader) loader->load_stats(save_file, dic);
        load_intro_cutscene(save_file, dic, false);
        return;
    }
    // A story that has just watched its intro keeps that on disk at once: a player who leaves
    // before the first save does not sit through it again.
    const bool after_intro = cutscene_is_intro_ && !sb::Node::is_going(cutscene_instance_.get());
    free_current_menu();
    // This clears cutscene_is_intro_, so after_intro has to be worked out above.
    free_cutscene();
    // The time chosen during the intro enters the record here. With 20, extra_time becomes 20 and
    // used_accessibility is set; with 0, the time is overwritten but the mark keeps its earlier
    // value.
    if (after_intro && intro_extra_time_) {
        dic.extra_time = *intro_extra_time_;
        if (*intro_extra_time_ > 0) dic.used_accessibility = true;
    }
    intro_extra_time_.reset();
    dic.intro_cutscene = true;
    if (save_load) save_load->update_default_save_file(save_file);
    if (!loader) return;
    loader->load_stats(save_file, dic);
    loader->load_level();
    loader->start_music_and_timer();
    // Saved after load_stats and load_level, so what reaches the disk already has the intro mark
    // and the chosen time.
    if (after_intro) loader->save();
}

void MenuLoader::manage_load_level(int level, int when_winning_option, int mirror, int swap) {
    remove_clickable_areas();
    // 0 stands for levels mode; store_extra_time relies on it to leave the save files alone.
    current_save_file_ = 0;
    mark_keyboard_test_pending();
    LevelLoader* loader = level_loader.get();
    // The options must be in the loader before load_level, which takes no arguments of its own.
    if (loader) loader->load_single_level_options(level, when_winning_option, mirror, swap);
    free_current_menu();
    if (!loader) return;
    loader->load_level();
    loader->call_play_music();
}

// --- pause
// ------------------------------------------------------------------------------------------

bool MenuLoader::can_pause() const {
    if (!playing_ || !tree()) return false;
    // A death or a time-out freezes the tree and a reload follows that unpauses it: a menu opened
    // now would end up over a level that runs on. So only a level really in play can be paused.
    if (tree()->is_paused()) return false;
    // The press that closed the pause menu can still count as just pressed in this frame, and
    // would open the menu again at once.
    if (unpaused_frame_ == tree()->frames_drawn()) return false;
    // A queued reset is about to replace the level, so a pause now would be laid over a level that
    // is going away.
    if (LevelLoader* loader = level_loader.get(); loader && loader->is_reset_queued()) return false;
    for (const auto& chara : Global::get().player_charas)
        if (chara && chara->disable_reset) return false;  // won, dead or timed out
    return true;
}

void MenuLoader::ready() {
    if (!tree()) return;
    // A player who switches to another window or minimises this one is not watching the level.
    sb::Display& display = tree()->service<sb::Display>();
    display.focus_changed.connect(this, [this](bool focused) { on_window_away(!focused); });
    display.minimized_changed.connect(this, [this](bool minimized) { on_window_away(minimized); });
}

// Both window signals write the same wish, and the latest one wins. Coming back before a pause was
// possible therefore cancels it, and play goes on without a menu.
void MenuLoader::on_window_away(bool away) {
    // Only a loss during play counts: one while a menu is up must not reopen the pause menu
    // after the player has left it.
    pause_when_possible_ = away && playing_;
}

void MenuLoader::process(double /*delta*/) {
    if (!playing_ || !tree()) {
        pause_when_possible_ = false;
        return;
    }
    const bool pressed = sb::InputMap::of(*tree()).is_action_just_pressed(action::PAUSE);
    // The two triggers differ when a pause is refused below: a key press is lost, while the wish
    // from the window stays set and is tried again at each step until can_pause allows it.
    if (!pressed && !pause_when_possible_) return;
    if (!can_pause()) return;
    pause_when_possible_ = false;
    if (pressed)
        if (auto* sounds = ui_sounds.get()) sounds->play_accept();
    load_pause_menu(mode_);
}

void MenuLoader::load_pause_menu(int mode) {
    if (!has_scene(pause_menu)) {
        load_scene(pause_menu);  // says so; play goes on
        return;
    }
    set_level_container_visible(false);
    // Read before the flag is set: true when coming from play, false when coming back from the
    // settings to a run that is already paused.
    const bool level_to_pause = !from_pause_;
    from_pause_ = true;
    if (tree()) tree()->set_paused(true);
    LevelLoader* loader = level_loader.get();
    const bool intro_live = !sb::Node::is_going(cutscene_instance_.get()) && cutscene_is_intro_;
    // Saving comes before the loader is told to stop playing. During the intro nothing is written,
    // because the story has not started yet; the screen then learns through run_saved that there
    // was no save.
    const bool saved = loader && !intro_live && loader->save();
    playing_ = false;
    if (loader) loader->set_playing(false);

    std::unique_ptr<sb::Node> node = load_scene(pause_menu);
    if (!node) return;
    auto* screen = dynamic_cast<MenuScreen*>(node.get());
    if (screen) {
        screen->menu_loader = this;
        screen->ui_sounds = ui_sounds;
        screen->level_loader = level_loader;
        screen->subviewport_container = subviewport_container;
        screen->run_saved = saved;
        // This covers the intro and the ending alike; cutscene_is_intro tells the screen which of
        // the two it is.
        if (!sb::Node::is_going(cutscene_instance_.get())) {
            screen->cutscene = true;
            screen->cutscene_is_intro = cutscene_is_intro_;
            screen->cutscene_instance = cutscene_instance_;
        }
    }
    set_visible(end_credits_instance_.get(), false);
    // Called directly while the screen is still outside the tree, unlike the deferred initialize
    // of other menus. Without a level loader it gets a default record.
    if (screen)
        screen->initialize_pause(loader ? loader->get_data() : StoryRecord{}, mode, level_to_pause);
    place(std::move(node));
    if (auto* m = music()) m->pause_music();

    set_visible(cutscene_instance_.get(), false);
    if (loader) {
        loader->set_normal_timer_running(false);
        // The speedrun clock stops in the pause only if the player's rules allow it; otherwise it
        // counts on behind the menu.
        if (Global::get().speedrun_pausable) loader->set_speedrun_timer_running(false);
    }
    if (auto* cutscene = cutscene_calls()) cutscene->set_active(false);
}

void MenuLoader::unload_pause_menu() {
    set_level_container_visible(true);
    from_pause_ = false;
    free_current_menu();
    playing_ = true;
    if (tree()) {
        tree()->set_paused(false);
        // Remembered for can_pause, which refuses a new pause within this same frame.
        unpaused_frame_ = tree()->frames_drawn();
    }
    if (auto* m = music()) m->resume_music();
    LevelLoader* loader = level_loader.get();
    StoryCutsceneCalls* cutscene = cutscene_calls();
    // A cutscene and a level do not run at the same time. While a cutscene is live it is the one
    // to be woken, and the level loader is not set to playing.
    if (cutscene) {
        cutscene->set_active(true);
        set_visible(cutscene_instance_.get(), true);
    } else if (loader) {
        loader->set_playing(true);
    }
    set_visible(end_credits_instance_.get(), true);
    if (loader) {
        loader->set_normal_timer_running(true);
        // No condition is needed here: a clock that was not stopped for the pause is simply told
        // to go on running.
        loader->set_speedrun_timer_running(true);
    }
    if (Global::get().mobile) {
        remove_clickable_areas();
        if (loader) loader->reset_touch_joysticks();
        auto* tracker = general_input_controller.get();
        // The icon is for touch players, so it comes back only if the last input was a touch;
        // somebody using a gamepad on a phone does not get it.
        if (cutscene && tracker &&
            tracker->last_action_device == GeneralInputController::DEVICE_TOUCH)
            cutscene->show_mobile_pause_icon();
    }
}

void MenuLoader::pause_to_main() {
    set_level_container_visible(true);
    from_pause_ = false;
    if (auto* m = music()) m->stop_music();
    free_current_menu();
    if (tree()) tree()->set_paused(false);
    Global& global = Global::get();
    if (LevelLoader* loader = level_loader.get()) {
        // The clocks are stopped first, while the level and the timer they belong to still exist.
        loader->set_normal_timer_running(false);
        loader->set_speedrun_timer_running(false);
        loader->unload_level();
        loader->unload_speedrun_timer();
    }
    current_save_file_ = 0;
    intro_extra_time_.reset();
    // The extra time belongs to the story's save file and would otherwise apply to the next run.
    // In levels mode it is stored in no file, so it is kept.
    if (global.in_story_mode) global.extra_time = 0;
    free_cutscene();
    free_end_credits();
    load_main_menu();
}

void MenuLoader::end_failed_run(const std::string& notice) {
    // As leaving a run through the pause menu, with nothing left to save or unload.
    set_level_container_visible(true);
    from_pause_ = false;
    playing_ = false;
    current_save_file_ = 0;
    if (auto* m = music()) m->stop_music();
    if (tree()) tree()->set_paused(false);
    free_cutscene();
    free_end_credits();
    free_current_menu();
    load_main_menu();
    // After the title is open: the notice is a node of its own beside the screen, not the current
    // menu, so later changes of screen do not remove it.
    show_notice(notice);
}

void MenuLoader::show_notice(const std::string& notice) {
    // One notice at a time: a new one takes the old one's place, and an empty text merely removes
    // it.
    free_node(notice_);
    if (notice.empty()) return;
    sb::Node* parent =
        menu_container.get() ? menu_container.get() : (tree() ? tree()->root() : this);
    notice_ = parent->add_child(std::make_unique<MenuLoaderNotice>(notice, NOTICE_SECONDS));
}

std::string MenuLoader::notice_text() const {
    auto* notice = dynamic_cast<MenuLoaderNotice*>(notice_.get());
    // A notice that has run out but is not freed yet already reads as empty.
    return notice && !notice->is_queued_for_deletion() ? notice->text() : std::string();
}

void MenuLoader::manage_restart_game() {
    // With the cutscene gone before manage_load_save is called, that method does not mistake the
    // restart for a story that has just left its intro.
    free_cutscene();
    free_end_credits();
    if (LevelLoader* loader = level_loader.get()) {
        loader->unload_level();
        loader->unload_speedrun_timer();
    }
    const int file = current_save_file_;
    StoryRecord record;
    if (SaveLoad* store = save_load.get()) {
        store->delete_save_file_preserving_modifiers(file);
        // Read back after the deletion, so the record holds the modifiers that were kept and
        // nothing of the old progress. If the file is not there, a default record starts the
        // story.
        if (const StoryRecord* stored = store->saved_data().save_file(file)) record = *stored;
    }
    // With last_level false the intro plays again if the record has it unseen and cutscenes are
    // on.
    manage_load_save(file, record, false);
}

// --- cutscenes and credits
// -------------------------------------------------------------------------

StoryCutsceneCalls* MenuLoader::cutscene_calls() const {
    sb::Node* node = cutscene_instance_.get();
    return sb::Node::is_going(node) ? nullptr : dynamic_cast<StoryCutsceneCalls*>(node);
}

void MenuLoader::free_cutscene() {
    free_node(cutscene_instance_);
    // The node lives until the queue is worked off, but with the handle emptied at once the rest
    // of this class already sees no cutscene.
    cutscene_instance_.reset();
    cutscene_is_intro_ = false;
}

void MenuLoader::free_end_credits() {
    free_node(end_credits_instance_);
    end_credits_instance_.reset();
}

void MenuLoader::load_intro_cutscene(int save_file, const StoryRecord& data, bool ending) {
    // A cutscene counts as play, so that the pause key and a lost window work during it.
    playing_ = true;
    const bool known = has_scene(intro_cutscene);
    std::unique_ptr<sb::Node> node = known ? instantiate_scene(intro_cutscene) : nullptr;
    auto* calls = dynamic_cast<StoryCutsceneCalls*>(node.get());
    if (!calls) {
        // The safe way on when the cutscene cannot be built (one line, the registry's when its
        // builder made nothing): play goes on as after it.
        if (!known || node)
            sb::log::error("menus: the story cutscene " + intro_cutscene +
                           " could not be built; the story goes on without it");
        manage_load_save(save_file, data, true);
        return;
    }
    // The old menu goes only once the cutscene is known to exist; in the fallback above,
    // manage_load_save takes it away.
    free_current_menu();
    calls->hand_over(this, music_controller.get(), level_loader.get(),
                     general_input_controller.get(), save_file, data);
    calls->set_active(true);
    cutscene_is_intro_ = !ending;
    sb::Handle<sb::Node> handle(node.get());
    // Deferred so that the cutscene begins when it stands in the tree. The handle covers the case
    // that it has been freed by then.
    call_deferred([handle, ending] {
        if (auto* c = dynamic_cast<StoryCutsceneCalls*>(handle.get()))
            ending ? c->set_ending() : c->set_intro();
    });
    // Taken before the node is moved to its parent below, after which the local pointer is empty.
    cutscene_instance_ = node.get();
    sb::Node* parent =
        menu_container.get() ? menu_container.get() : (tree() ? tree()->root() : this);
    parent->add_child(std::move(node));
}

void MenuLoader::load_end_credits() {
    if (auto* steam = steam_manager.get(); steam && save_load) {
        // Done before the scene check, so the achievements are unlocked even if the credits cannot
        // be shown.
        steam->unlock_achievements(save_load->saved_data().achievements);
    }
    if (!has_scene(end_credits)) {
        sb::log::print("menus: the end credits are not in this build yet");
        return;
    }
    std::unique_ptr<sb::Node> node = instantiate_scene(end_credits);
    if (!node) return;
    if (auto* calls = dynamic_cast<EndCreditsCalls*>(node.get())) calls->hand_over(this);
    // The credits are tracked apart from the current menu, so opening them retires no screen and
    // leaves playing_ as it is.
    end_credits_instance_ = node.get();
    sb::Node* parent =
        menu_container.get() ? menu_container.get() : (tree() ? tree()->root() : this);
    parent->add_child(std::move(node));
}

void MenuLoader::unload_end_credits() {
    free_end_credits();
}
void MenuLoader::quit_credits() {
    free_end_credits();
}

void MenuLoader::end_credits_to_main() {
    LevelLoader* loader = level_loader.get();
    if (loader) loader->set_playing(false);
    // The run is over, as when it is left through the pause menu: the story's extra time must not
    // carry into what the player starts next.
    current_save_file_ = 0;
    intro_extra_time_.reset();
    if (Global& global = Global::get(); global.in_story_mode) global.extra_time = 0;
    std::unique_ptr<sb::Node> node = load_scene(main_menu);
    playing_ = false;
    if (!node) return;
    if (auto* screen = dynamic_cast<MenuScreen*>(node.get())) {
        screen->menu_loader = this;
        screen->ui_sounds = ui_sounds;
        screen->save_load = save_load;
        screen->general_input_controller = general_input_controller;
        screen->subviewport_container = subviewport_container;
        // Asked for before the screen is placed. That is why the title is filled in here and not
        // through open_main_menu, which returns a screen already in the tree.
        screen->play_wizards_fusion_animation();
    }
    place(std::move(node));
    if (loader) loader->unload_speedrun_timer();
    // The final level's music would otherwise go on over the menus: the menu's own theme, as on
    // every other way back to the main menu.
    if (auto* m = music()) m->play_main_menu_music();
}

void MenuLoader::manage_finish_keyboard_test() {
    set_level_container_visible(true);
    free_current_menu();
    if (save_load) save_load->load_data();
    LevelLoader* loader = level_loader.get();
    if (loader) loader->set_keyboard_test_pending(false);
    // The test may end with no level behind it, and then the loader must not be set to playing.
    if (loader && loader->current_level_instance.get()) loader->set_playing(true);
    for (const auto& chara : Global::get().player_charas)
        if (chara) chara->chara_disabled = false;
    // Deferred so that process() still sees no play for the rest of this step; the key that ended
    // the test cannot open the pause menu in the same moment.
    call_deferred([this] { playing_ = true; });
    if (auto* m = music()) {
        m->add_queue_cooldown();
        m->resume_music();
    }
    if (loader) loader->manage_refresh_tutorial();
    // Last, so that the level resumes with its characters enabled, its music back and its tutorial
    // refreshed.
    if (tree()) tree()->set_paused(false);
}

// --- helpers
// ---------------------------------------------------------------------------------------

void MenuLoader::remove_clickable_areas() {
    auto* scaler = as_calls<ClickableAreasCalls>(subviewport_container);
    sb::Node* container = scaler ? scaler->clickable_areas_container() : nullptr;
    if (!container) return;
    // Queueing leaves the list of children unchanged while it is being walked; children already
    // queued by an earlier call are passed over.
    for (const auto& child : container->children())
        if (!child->is_queued_for_deletion()) child->queue_free();
}

MenuMusicCalls* MenuLoader::music() const {
    return as_calls<MenuMusicCalls>(music_controller);
}

void MenuLoader::set_visible(sb::Node* node, bool visible) {
    if (sb::Node::is_going(node)) return;
    // Visibility belongs to Node2D, so a node of another kind is left as it is.
    if (auto* node2d = dynamic_cast<sb::Node2D*>(node)) node2d->visible = visible;
}

void MenuLoader::set_level_container_visible(bool visible) {
    set_visible(level_container.get(), visible);
}

}  // namespace sb::game
