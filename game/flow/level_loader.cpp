/*
 * Carries a run from level to level, in the story or from a single chosen level, and keeps its
 * clocks, modifiers, music and save record in step. load_stats() or load_single_level_options()
 * sets the run up, load_level() builds the level, and next_level(), previous_level() and
 * reset_level() move on from it. level_index and random_levels_index name the level wanted; their
 * loaded counterparts name the one last built, and the two differ while the counter screen runs.
 * New nodes enter the tree through place_deferred(), and a reset is queued until physics_process()
 * carries it out. Menu, music, screen and touch controls are reached through handles cast to call
 * interfaces, and one that is absent is skipped.
 */
#include "game/flow/level_loader.hpp"

#include <algorithm>
#include <initializer_list>

#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input_map.hpp"
#include "game/flow/level_counter_screen.hpp"
#include "game/input/general_input_controller.hpp"
#include "game/level/general_level_controller.hpp"
#include "game/persistence/achievements.hpp"
#include "game/persistence/save_load.hpp"
#include "game/player/player_chara.hpp"
#include "game/presentation/translation_loader.hpp"
#include "game/state/actions.hpp"
#include "game/state/global.hpp"
#include "game/state/main_scene_calls.hpp"
#include "game/state/scenes.hpp"
#include "game/touch/touch_controller.hpp"
#include "game/touch/virtual_pad.hpp"

namespace sb::game {

namespace {

constexpr int DEVICE_KEYBOARD = GeneralInputController::DEVICE_KEYBOARD;
constexpr int DEVICE_TOUCH = GeneralInputController::DEVICE_TOUCH;

// An index outside the list counts as false, so a short list from a save record leaves the level
// unmodified.
bool flag_at(const std::vector<bool>& flags, int index) {
    return index >= 0 && static_cast<size_t>(index) < flags.size() &&
           flags[static_cast<size_t>(index)];
}

// A position outside the order gives the tutorial level, so a damaged order still names a level
// that can be tried.
int level_at(const std::vector<int>& order, int position) {
    if (position < 0 || static_cast<size_t>(position) >= order.size()) return TUTORIAL_LEVEL;
    return order[static_cast<size_t>(position)];
}

void play_sound(const sb::Handle<sb::AudioStreamPlayer>& player) {
    if (auto* p = player.get()) p->play();
}

// A translated notice with each '#' replaced by the next of `numbers`, in order.
std::string loader_notice(const std::string& key, std::initializer_list<std::string> numbers) {
    // With the numbers 012 and 011, the first '#' becomes 012 and the second 011. Surplus '#'
    // signs stay in the text and surplus numbers are dropped.
    std::string text = tr(key);
    auto next = numbers.begin();
    for (size_t at = text.find('#'); at != std::string::npos && next != numbers.end();
         at = text.find('#', at)) {
        text.replace(at, 1, *next);
        // Skips what was just inserted, so a '#' inside a number would not be replaced in its
        // turn.
        at += next->size();
        ++next;
    }
    return text;
}

}  // namespace

LevelLoader::LevelLoader()
    : Node("level_loader"), level_list(level_names()), random_(std::random_device{}()) {
    // Deaths pause the tree and then ask for the reload, which happens here.
    set_process_mode(ProcessMode::Always);
    add_to_group("level_loader");
    random_levels_order = draw_random_order(TUTORIAL_LEVEL, random_);
    // Indexed by level number, not by position in a random order.
    levels_mirror.assign(LEVEL_COUNT, false);
    levels_swap.assign(LEVEL_COUNT, false);
}

LevelLoader::~LevelLoader() = default;

void LevelLoader::ready() {
    // load_level() makes the same check, but the last device may not have been the keyboard then;
    // the first input gives it another chance.
    Global::get().first_input.connect(this, [this] { check_keyboard_test(); });
    // The input tracker has started before the loader (it comes first in the main scene).
    if (Global::get().mobile)
        if (auto* tracker = input_tracker())
            tracker->device_changed.connect(this,
                                            [this](int device) { on_device_changed(device); });
}

// --- starting play
// ---------------------------------------------------------------------------------

void LevelLoader::load_stats(int save_file, const StoryRecord& record) {
    // Checked before anything is assigned, so a bad number leaves the current run as it was.
    if (save_file < 1 || save_file > 9) {
        sb::log::error("level loader: save file " + std::to_string(save_file) +
                       " does not exist (1 to 9); the story was not started");
        return;
    }
    Global& global = Global::get();

    levels_mode_ = false;
    when_winning_behaviour_ = WHEN_WINNING_NEXT;
    save_file_ = save_file;
    // Both indices start equal, so return_to_loaded_level() changes nothing before the first level
    // is loaded.
    level_index = level_loaded_index = record.level;
    random_levels_index = record.random_levels_index.value_or(0);

    stats_.enter_story(record);
    global.extra_time = record.extra_time.value_or(0);
    // The whole record is kept; save() later writes the progress into this copy before handing it
    // on.
    data_ = record;
    global.in_story_mode = true;
    global.speedrun_mode = record.speedrun_timer == 1;
    global.speedrun_pausable = record.speedrun_pausable == 1;

    random_order_ = record.order != 0;
    bool fresh_order = false;
    if (random_order_) {
        // A missing or broken order cannot be continued: the run starts again from its beginning.
        if (random_levels_index == 0 || !record.random_levels_order) {
            random_levels_order = draw_random_order(TUTORIAL_LEVEL, random_);
            random_levels_index = 0;
            fresh_order = true;
        } else {
            random_levels_order = *record.random_levels_order;
        }
        // In random order the position decides the level, and the level number from the record is
        // overwritten.
        level_index = level_loaded_index = level_at(random_levels_order, random_levels_index);
    }
    random_level_loaded_index = random_levels_index;

    mirror_ = record.mirror;
    swap_ = record.swap;
    // Must come before the saved draws are restored, because it overwrites both lists. The new
    // draws stand when the story is at the tutorial, when its order was drawn afresh, or when the
    // record holds none.
    new_draws();
    if (level_index != TUTORIAL_LEVEL && !fresh_order) {
        if (mirror_ == MODIFIER_RANDOM && record.levels_mirror)
            levels_mirror = *record.levels_mirror;
        if (swap_ == MODIFIER_RANDOM && record.levels_swap) levels_swap = *record.levels_swap;
    }
    // Allows the next load_level() to fall back to an earlier level if the saved one cannot be
    // loaded.
    resuming_story_ = true;
}

void LevelLoader::load_single_level_options(int level, int when_winning_option, int mirror,
                                            int swap) {
    if (level < 0 || level > FINAL_LEVEL) {
        sb::log::error("level loader: level " + std::to_string(level) + " does not exist (" +
                       level_index_range_text() + "); starting level " +
                       std::to_string(TUTORIAL_LEVEL));
        level = TUTORIAL_LEVEL;
    }
    // Codes outside 0 to 2 become MODIFIER_OFF. The same check also serves the option for what
    // happens after a win.
    auto modifier = [](int code) { return code >= 0 && code <= 2 ? code : MODIFIER_OFF; };
    Global::get().in_story_mode = false;
    levels_mode_ = true;
    resuming_story_ = false;
    when_winning_behaviour_ = modifier(when_winning_option);
    level_index = level_loaded_index = level;
    stats_.used_accessibility = false;
    // Whatever was chosen, winning the final level neither repeats it nor draws a random one. It
    // must stand before random_order_ is derived from this value.
    if (level == FINAL_LEVEL) when_winning_behaviour_ = WHEN_WINNING_NEXT;

    random_order_ = when_winning_behaviour_ == WHEN_WINNING_RANDOM;
    random_levels_index = random_level_loaded_index = 0;
    // The order is drawn from the chosen level, and position 0 is where the run begins.
    if (random_order_) random_levels_order = draw_random_order(level, random_);

    mirror_ = modifier(mirror);
    swap_ = modifier(swap);
    new_draws();
    if (level < FINAL_LEVEL) play_levels_music();
}

// Both lists get LEVEL_COUNT entries in either case. MODIFIER_ON leaves them false, since
// load_level() tests that code on its own.
void LevelLoader::new_draws() {
    levels_mirror =
        mirror_ == MODIFIER_RANDOM ? draw_flags(random_) : std::vector<bool>(LEVEL_COUNT);
    levels_swap = swap_ == MODIFIER_RANDOM ? draw_flags(random_) : std::vector<bool>(LEVEL_COUNT);
}

// Sets the clock going without clearing the time already counted; unload_speedrun_timer() does the
// clearing.
void LevelLoader::start_music_and_timer() {
    play_levels_music();
    stats_.speedrun_timer_running = true;
    stats_.speedrun_timer_finished = false;
}

// --- loading ------------------------------------------------------------------------------------

void LevelLoader::place_deferred(std::unique_ptr<sb::Node> node, std::function<void()> entered) {
    // pending_placement_ owns the node until it enters the tree. The closure carries just the raw
    // pointer as a key to find it again, and so stays copyable.
    sb::Node* raw = node.get();
    pending_placement_.push_back(std::move(node));
    auto place = [this, raw, entered = std::move(entered)] {
        auto it = std::find_if(pending_placement_.begin(), pending_placement_.end(),
                               [raw](const auto& p) { return p.get() == raw; });
        if (it == pending_placement_.end()) return;
        std::unique_ptr<sb::Node> owned = std::move(*it);
        // The entry goes before the node is added or dropped, so the list holds nothing but nodes
        // still waiting.
        pending_placement_.erase(it);
        // Freed before it ever entered: it goes now, at the end of the frame it was freed in.
        if (owned->is_queued_for_deletion()) return;
        // Without a level container the node goes under the tree's root. With neither, it is
        // destroyed here together with `owned`, and `entered` is not called.
        sb::Node* parent = level_container.get();
        if (!parent && tree()) parent = tree()->root();
        if (!parent) return;
        parent->add_child(std::move(owned));
        if (entered) entered();
    };
    // Without a tree there is no end of frame to wait for, so the node is placed at once.
    if (tree())
        tree()->call_deferred(place);
    else
        place();
}

// quiet_if_missing is for the search through earlier levels, which may pass several missing maps
// and should not print a line for each.
std::unique_ptr<sb::Node> LevelLoader::instantiate_level(int level, bool quiet_if_missing) const {
    const std::string path = level_scene_path(level);
    if (quiet_if_missing && !has_scene(path)) return nullptr;
    std::unique_ptr<sb::Node> scene = instantiate_scene(path);
    if (!scene) return nullptr;
    // load_level() uses the first child as its controller without another check, so a scene that
    // fails here must not be returned.
    if (!dynamic_cast<GeneralLevelController*>(scene->child(0))) {
        sb::log::error("level " + path + ": the scene's first node is not a level controller");
        return nullptr;
    }
    return scene;
}

// Moves one step towards the start of the run and returns false once there. In random order
// position 5 becomes 4 and the level is the one the order holds at 4, not the next lower number.
bool LevelLoader::step_back_in_run() {
    if (random_order_) {
        if (random_levels_index <= 0) return false;
        --random_levels_index;
        level_index = level_at(random_levels_order, random_levels_index);
    } else {
        if (level_index <= TUTORIAL_LEVEL) return false;
        --level_index;
    }
    return true;
}

std::unique_ptr<sb::Node> LevelLoader::instantiate_resumed_story() {
    // The search below changes level_index, and the notice has to name the level that was saved.
    const int saved = level_index;
    std::unique_ptr<sb::Node> scene = instantiate_level(level_index, false);
    if (scene) return scene;
    // A story saved at a level this build cannot load would send the player back to the title
    // at every resume. It resumes instead at the last level before it in the run that loads; the
    // record keeps the saved level until this run saves, so nothing is lost when the map returns.
    while (!scene && step_back_in_run()) scene = instantiate_level(level_index, true);
    if (!scene) return nullptr;
    sb::log::print("level loader: the story was saved at level " + level_number_text(saved) +
                   ", which cannot be loaded; it resumes at level " +
                   level_number_text(level_index));
    if (auto* menu = as_calls<MenuLoaderCalls>(menu_loader))
        menu->show_notice(loader_notice(
            "notice_story_resumed", {level_number_text(saved), level_number_text(level_index)}));
    return scene;
}

// Replaces the current level with the one at level_index. The scene is built first, queued for the
// tree, then mirrored, swapped and labelled. Callers must set the indices beforehand; a failed
// load ends the run in level_failed_to_load().
void LevelLoader::load_level() {
    // Never two levels at once, whoever asks.
    free_live_level();

    // Resuming a story may step level_index back, so the failure notice needs the number first
    // asked for.
    const int wanted = level_index;
    std::unique_ptr<sb::Node> scene =
        resuming_story_ ? instantiate_resumed_story() : instantiate_level(level_index, false);
    // Cleared even when loading failed: the fallback belongs to the first load of a resumed story
    // and not to later ones.
    resuming_story_ = false;
    if (!scene) return level_failed_to_load(wanted);
    auto* controller = dynamic_cast<GeneralLevelController*>(scene->child(0));

    Global& global = Global::get();
    // Must precede set_playing(), whose device rule would otherwise turn the touch controls off
    // again as for a finished game.
    global.game_ended = false;
    set_playing(true);
    if (auto* menu = as_calls<MenuLoaderCalls>(menu_loader)) menu->set_playing(true);
    if (global.mobile) reset_touch_joysticks();

    // The raw pointer stays usable after the scene has been moved into place_deferred() below.
    sb::Node* root = scene.get();
    current_level_instance = root;
    global.current_level_layout = controller;
    if (level_index == TUTORIAL_LEVEL) {
        if (auto* tutorial = as_calls<TutorialLevelCalls>(root)) {
            tutorial->set_general_input_controller(input_tracker());
            tutorial->set_keys();
        }
    } else if (level_index == FINAL_LEVEL) {
        if (auto* final_level = as_calls<FinalLevelCalls>(root))
            final_level->set_menu_loader(menu_loader.get());
    }
    // With a tree present the level enters it later, so the mirroring and swapping below act on a
    // level that is still outside.
    place_deferred(std::move(scene));

    // With MODIFIER_RANDOM the flag drawn for this level number decides, so a retry of the level
    // gets the same layout again.
    bool mirrored = mirror_ == MODIFIER_ON ||
                    (mirror_ == MODIFIER_RANDOM && flag_at(levels_mirror, level_index));
    if (mirrored) controller->mirror();
    global.mirrored = mirrored;
    bool swapped =
        swap_ == MODIFIER_ON || (swap_ == MODIFIER_RANDOM && flag_at(levels_swap, level_index));
    if (swapped) controller->swap();
    global.swapped = swapped;
    if (level_index == TUTORIAL_LEVEL) {
        if (auto* tutorial = as_calls<TutorialLevelCalls>(root)) {
            if (mirrored) tutorial->mirror_tutorial();
            if (swapped) tutorial->swap_tutorial();
        }
    }

    // Recorded once the level exists, and before the labels, because get_level_number_string()
    // reads the loaded indices.
    level_loaded_index = level_index;
    random_level_loaded_index = random_levels_index;
    controller->update_level_label(random_order_ && global.in_story_mode
                                       ? get_random_levels_index_string()
                                       : get_level_number_string());
    controller->update_retry_label(get_retries_number_string());

    // The level may be freed before the deferred call runs; the handle is then empty and nothing
    // is stored.
    sb::Handle<GeneralLevelController> live(controller);
    call_deferred([this, live] {
        // An empty list marks a first visit. On a retry it still holds the states that
        // reload_level() gives to the new level, and they must not be overwritten.
        if (live && cubes_states_.empty())
            cubes_states_ = live->get_original_quantum_cubes_states();
    });
    // Deaths pause the tree, and the new level would stand still without this.
    if (tree()) tree()->set_paused(false);
    // After the unpause: the keyboard test pauses the tree itself and must stay over the level.
    check_keyboard_test();
}

void LevelLoader::level_failed_to_load(int level) {
    // The console line naming the level was printed by the scene registry. The run ends here as
    // if the player had left it: no level, no pending reload, both clocks stopped and cleared, no
    // story and no speedrun left set (a later save file must not inherit them, nor a pause write
    // them into it), the tree running, back to the title.
    Global& global = Global::get();
    global.current_level_layout.reset();
    for (auto& chara : global.player_charas) chara.reset();
    // Otherwise physics_process() would try to load the same level again.
    queue_reset_level_ = false;
    cubes_states_.clear();
    set_playing(false);
    stats_.normal_timer_running = false;
    stats_.speedrun_timer_running = false;
    unload_speedrun_timer();
    // Extra time is cleared for a story alone, so this test has to come before in_story_mode is
    // reset.
    if (global.in_story_mode) global.extra_time = 0;
    global.in_story_mode = false;
    global.speedrun_mode = false;
    global.speedrun_pausable = false;
    levels_mode_ = false;
    data_ = StoryRecord{};
    if (tree()) tree()->set_paused(false);
    if (auto* menu = as_calls<MenuLoaderCalls>(menu_loader)) {
        menu->set_playing(false);
        menu->end_failed_run(loader_notice("notice_level_failed", {level_number_text(level)}));
    }
}

// Frees the level at the end of the frame but forgets it at once, so the rest of this frame
// already sees no level. A level still waiting to enter the tree is dropped by place_deferred().
void LevelLoader::free_live_level() {
    Global& global = Global::get();
    for (auto& chara : global.player_charas) chara.reset();
    sb::Node* level = current_level_instance.get();
    // The layout is let go if it belongs to this level; one from another scene is left alone.
    if (level && global.current_level_layout &&
        level->is_ancestor_of(global.current_level_layout.get()))
        global.current_level_layout.reset();
    if (level && !level->is_queued_for_deletion()) level->queue_free();
    current_level_instance.reset();
}

// Goes further than free_live_level(): the counter screen is cancelled too, and the cube states
// are cleared so that the next level records its own.
void LevelLoader::unload_level() {
    for (auto& chara : Global::get().player_charas) chara.reset();
    cancel_counter_screen();
    free_live_level();
    cubes_states_.clear();
}

// A level already marked for deletion counts as none.
GeneralLevelController* LevelLoader::live_level_controller() const {
    sb::Node* level = current_level_instance.get();
    if (sb::Node::is_going(level)) return nullptr;
    return dynamic_cast<GeneralLevelController*>(level->child(0));
}

// --- the counter screen
// ---------------------------------------------------------------------------

bool LevelLoader::has_counter_screen() const {
    return !sb::Node::is_going(level_counter_instance.get());
}

// Returns whether a screen was running. previous_level() and reset_level() use this to tell that
// the run, and perhaps the music, had already moved on.
bool LevelLoader::cancel_counter_screen() {
    LevelCounterScreen* screen = level_counter_instance.get();
    if (sb::Node::is_going(screen)) return false;
    // Disconnected before the screen is freed, so its end signal can no longer load a level. If
    // the screen has not entered the tree yet there is no connection, and place_deferred() drops
    // the marked node.
    screen->get_signal().disconnect(counter_connection_);
    counter_connection_ = 0;
    screen->queue_free();
    return true;
}

void LevelLoader::show_counter_screen() {
    auto screen = instantiate_scene_as<LevelCounterScreen>(level_counter_screen);
    if (!screen) {
        // Without the screen the next level simply follows at once.
        return load_level();
    }
    sb::Handle<sb::AudioStreamPlayer> audio = change_level_audio;
    screen->audio = [audio] { play_sound(audio); };
    // This number comes from the loaded indices, so it is still the level just won although
    // level_index may have moved on.
    screen->set_level_number(get_level_number_string());
    LevelCounterScreen* raw = screen.get();
    level_counter_instance = raw;
    // The screen's animations belong to the tree, so the transition starts once it has entered.
    std::string next = get_next_level_number_string();
    // The callback runs only if the node really entered the tree, so the raw pointer is valid
    // there. The connection is kept for cancel_counter_screen().
    place_deferred(std::move(screen), [this, raw, next] {
        sb::Signal<>& end = raw->change_level_to_number(next);
        counter_connection_ = end.connect(this, [this] { load_level(); });
    });
}

// --- the sequence -------------------------------------------------------------------------------

void LevelLoader::return_to_loaded_level() {
    // Takes back an advance whose level was not loaded. After a win at level 12 level_index may
    // already be 13 while the counter rolls; a reset then must play 12 again.
    if (random_order_) {
        random_levels_index = random_level_loaded_index;
        level_index = level_at(random_levels_order, random_levels_index);
    } else {
        level_index = level_loaded_index;
    }
}

int LevelLoader::won_level() const {
    return random_order_ ? level_at(random_levels_order, random_level_loaded_index)
                         : level_loaded_index;
}

void LevelLoader::note_extra_time(bool write_now) {
    if (!Global::get().in_story_mode) return;
    // Sets the mark and does not take it back, so lowering the extra time to 0 later leaves the
    // run marked.
    if (Global::get().extra_time > 0) stats_.used_accessibility = true;
    if (write_now) save();
}

void LevelLoader::mark_accessibility_and_save() {
    // The mark goes into the statistics first, because save() writes the record from them.
    if (Global::get().extra_time > 0) stats_.used_accessibility = true;
    save();
}

// Moves on from the loaded level. A skip loads the next one at once, the last regular level of a
// story leads to the final level, and other wins pass through the counter screen. The old level is
// freed before the indices move.
void LevelLoader::next_level(bool instantly) {
    Global& global = Global::get();
    return_to_loaded_level();
    cancel_counter_screen();
    play_sound(win_player);
    cubes_states_.clear();
    // A skipped level earns no achievement.
    if (!instantly && save_load && achievements_allowed(global.extra_time))
        grant_level_achievement(*save_load, won_level());
    free_live_level();

    if (instantly) {
        if (random_order_) {
            random_levels_index = instant_next_position(random_levels_index);
            level_index = level_at(random_levels_order, random_levels_index);
        } else {
            level_index = instant_next_level(level_index);
            save();
        }
        call_play_music();
        load_level();
        return;
    }

    // In random order it is the position that counts: the run is through its regular levels at
    // this position, whichever level is played there.
    bool at_last_regular = random_order_ ? random_levels_index == LAST_REGULAR_LEVEL
                                         : level_index == LAST_REGULAR_LEVEL;
    if (global.in_story_mode && at_last_regular) {
        if (random_order_) {
            // The number of the final level serves as its position in the order as well.
            random_levels_index = FINAL_LEVEL;
            level_index = level_at(random_levels_order, random_levels_index);
        } else {
            level_index = FINAL_LEVEL;
        }
        // Saving with level_index at the final level also unlocks that level, see save().
        mark_accessibility_and_save();
        // With cutscenes at 0 no level is loaded here: play stops and the menu loader takes over
        // with the intro cutscene.
        if (data_.cutscenes == 0) {
            set_playing(false);
            if (auto* menu = as_calls<MenuLoaderCalls>(menu_loader))
                menu->load_intro_cutscene(save_file_, data_, true);
            if (global.mobile)
                if (auto* scaler = as_calls<ScreenScalerCalls>(subviewport_container))
                    scaler->restore_normal_screen_for_mobile();
        } else {
            load_level();
            call_play_music();
        }
        return;
    }

    // The counter screen is shown in the normal framing without touch controls. The next
    // load_level() sets both again through set_playing().
    if (global.mobile) {
        for (auto& control : touch_controllers)
            if (auto* t = as_calls<TouchControlCalls>(control)) t->disable();
        // Raised just for the length of the call to the scaler.
        force_desktop_screen = true;
        if (auto* scaler = as_calls<ScreenScalerCalls>(subviewport_container))
            scaler->restore_normal_screen_for_mobile();
        force_desktop_screen = false;
    }
    if (random_order_) {
        // The advance and the save come before the counter screen, so leaving during the animation
        // does not lose the win.
        random_levels_index = next_position_after_win(random_levels_index);
        level_index = level_at(random_levels_order, random_levels_index);
        // Every story win is kept, in random order as in normal order.
        mark_accessibility_and_save();
    } else if (when_winning_behaviour_ == WHEN_WINNING_NEXT) {
        level_index = next_level_after_win(level_index, is_last_level_unlocked());
        mark_accessibility_and_save();
    }
    show_counter_screen();
    call_play_music();
}

// Steps back from the loaded level, not from one the counter screen was leading to: after a win at
// 12 the result is 11. At the start of the run the first level is loaded again.
void LevelLoader::previous_level() {
    return_to_loaded_level();
    bool cancelled = cancel_counter_screen();
    play_sound(win_player);
    cubes_states_.clear();
    if (random_order_) {
        if (random_levels_index > 0) --random_levels_index;
        level_index = level_at(random_levels_order, random_levels_index);
    } else {
        level_index = std::max(level_index - 1, 0);
    }
    free_live_level();
    load_level();
    int at = random_order_ ? random_levels_index : level_index;
    // These positions are reached on the way back from the final level: directly, or from the last
    // regular level when its counter screen may already have been leading there.
    if (at == LAST_REGULAR_LEVEL || (at == LAST_REGULAR_LEVEL - 1 && cancelled))
        if (auto* music = as_calls<MusicControllerCalls>(music_controller))
            music->play_levels_music(at);
    call_play_music();
}

// Only queues the reload; physics_process() performs it, and the retry is counted here.
void LevelLoader::reset_level(bool from_button) {
    // One reload answers every request made before it happens: a reset pressed during the freeze
    // after a death neither reloads nor counts twice.
    if (queue_reset_level_) return;
    return_to_loaded_level();
    bool cancelled = cancel_counter_screen();
    int at = random_order_ ? random_levels_index : level_index;
    auto* music = as_calls<MusicControllerCalls>(music_controller);
    if (cancelled && at == LAST_REGULAR_LEVEL && music)
        music->play_levels_music(LAST_REGULAR_LEVEL);
    // The reset button has already played these effects in handle_reset_action(), and a second
    // call would double them.
    if (!from_button) {
        if (music) music->death_distortion();
        if (auto* crt = as_calls<CrtShaderCalls>(CRT_shader)) crt->death_distortion();
    }
    // Counted after return_to_loaded_level(), so the retry belongs to the level that was played.
    stats_.count_retry(level_index);
    queue_reset_level_ = true;
}

void LevelLoader::physics_process(double /*delta*/) {
    if (!queue_reset_level_) return;
    if (Global::get().mobile) {
        // A thumb still on a stick would steer the new level at once: wait until it lifts.
        for (auto& control : touch_controllers) {
            auto* t = as_calls<TouchControlCalls>(control);
            // The request stays queued and is tried again at the next physics step. Controls that
            // are not touch sticks do not hold it up.
            if (t && t->is_touch_controller() && t->is_touching()) return;
        }
    }
    // Cleared before the reload, so a request made from then on is accepted again.
    queue_reset_level_ = false;
    reload_level();
}

void LevelLoader::reload_level() {
    int at = random_order_ ? random_levels_index : level_index;
    // The final level leaves more behind than its scene: the end credits and the music layers
    // reached have to be reset as well.
    if (at == FINAL_LEVEL) {
        if (auto* menu = as_calls<MenuLoaderCalls>(menu_loader)) menu->unload_end_credits();
        if (auto* music = as_calls<MusicControllerCalls>(music_controller))
            music->reset_last_level_music();
    }
    free_live_level();
    load_level();
    sb::Handle<GeneralLevelController> live(live_level_controller());
    // Deferred after load_level() has queued the new level, so the cubes are set up once it is in
    // place. The states handed in come from the earlier try, and the returned ones replace them
    // for the next.
    call_deferred([this, live] {
        if (live) cubes_states_ = live->initialize_quantum_cubes(cubes_states_);
    });
}

// --- playing, touch and the keyboard test
// ----------------------------------------------------------

void LevelLoader::set_playing(bool state) {
    // Stored first, because the device rule reads it to decide whether the touch controls are on.
    playing_ = state;
    apply_device_rule();
}

// Framing and controls are separate: when play has stopped and touch was used last, the touch
// framing stays while the controls are off.
void LevelLoader::frame_for_device(bool touch, bool controls_on) {
    if (auto* scaler = as_calls<ScreenScalerCalls>(subviewport_container)) {
        if (touch)
            scaler->adapt_level_screen_for_mobile();
        else
            scaler->restore_normal_screen_for_mobile();
    }
    for (auto& control : touch_controllers) {
        if (auto* t = as_calls<TouchControlCalls>(control)) {
            if (controls_on)
                t->enable();
            else
                t->disable();
        }
    }
}

void LevelLoader::apply_device_rule() {
    Global& global = Global::get();
    if (!global.mobile) return;
    bool touch = last_action_device() == DEVICE_TOUCH;
    frame_for_device(touch, touch && playing_);
    // Has to follow frame_for_device(), which may just have enabled the whole set.
    if (global.game_ended) disable_touch_controllers_except_pause();
}

void LevelLoader::on_device_changed(int device) {
    // During the counter screen a change of device is ignored, or it would bring back the controls
    // next_level() has put away. The next level applies the device in use.
    if (!Global::get().mobile || !playing_ || has_counter_screen()) return;
    bool touch = device == DEVICE_TOUCH;
    frame_for_device(touch, touch);
}

void LevelLoader::disable_touch_controllers_except_pause() {
    // Relies on the order of touch_controllers: the first three are turned off and those after
    // them are left as they are.
    for (size_t i = 0; i < 3; ++i)
        if (auto* t = as_calls<TouchControlCalls>(touch_controllers[i])) t->disable();
}

void LevelLoader::reset_touch_joysticks() {
    for (size_t i = 0; i < 2; ++i)
        if (auto* t = as_calls<TouchControlCalls>(touch_controllers[i])) t->reset();
}

void LevelLoader::use_touch_pad(bool pad) {
    sb::Handle<sb::Node> chosen = pad ? left_touch_pad : left_touch_stick;
    // Nothing happens when the chosen control does not exist or is already in use.
    if (!chosen || touch_controllers[0] == chosen) return;
    // The control given up lets go of everything; the new one takes over as the old one was.
    bool was_enabled = false;
    if (auto* stick = dynamic_cast<TouchController*>(touch_controllers[0].get()))
        was_enabled = stick->is_enabled();
    else if (auto* old_pad = dynamic_cast<VirtualPad*>(touch_controllers[0].get()))
        was_enabled = old_pad->is_enabled();
    if (auto* old = as_calls<TouchControlCalls>(touch_controllers[0])) {
        old->reset();
        old->disable();
    }
    touch_controllers[0] = chosen;
    // A control given up while disabled, as outside play, hands over to one that is not enabled
    // either.
    if (auto* now = as_calls<TouchControlCalls>(chosen); now && was_enabled) now->enable();
}

void LevelLoader::check_keyboard_test() {
    if (Global::get().mobile || !keyboard_test_pending_) return;
    if (last_action_device() != DEVICE_KEYBOARD) return;
    // Shown once: the characters of later first inputs need no second test.
    keyboard_test_pending_ = false;
    // The characters may not be in the tree yet, so process() disables them as soon as both are
    // known.
    queue_disable_player_charas_ = true;
    if (auto* menu = as_calls<MenuLoaderCalls>(menu_loader)) menu->load_keyboard_test();
}

void LevelLoader::manage_update_tutorial_keys() {
    // The keys are shown by the tutorial alone, and one that is being freed is left alone.
    if (level_index != TUTORIAL_LEVEL || sb::Node::is_going(current_level_instance.get())) return;
    if (auto* tutorial = as_calls<TutorialLevelCalls>(current_level_instance)) tutorial->set_keys();
}

void LevelLoader::manage_reset_timer() {
    if (auto* controller = live_level_controller()) controller->set_timer();
}

// --- music and numbers
// ----------------------------------------------------------------------------

int LevelLoader::current_music_level() const {
    return music_level(random_order_, level_index, random_levels_index, random_levels_order);
}

void LevelLoader::call_play_music() {
    if (auto* music = as_calls<MusicControllerCalls>(music_controller))
        music->change_level_music(current_music_level());
}

void LevelLoader::play_levels_music() {
    if (auto* music = as_calls<MusicControllerCalls>(music_controller))
        music->play_levels_music(current_music_level());
}

bool LevelLoader::is_last_level_unlocked() const {
    // Without a save store the last level counts as locked.
    return save_load && save_load->is_last_level_unlocked();
}

std::string LevelLoader::get_level_number_string() const {
    // Uses the loaded position, so the label and the counter screen keep naming the played level
    // after next_level() has advanced the indices.
    return level_number_text(random_order_
                                 ? level_at(random_levels_order, random_level_loaded_index)
                                 : level_loaded_index);
}

// --- the per-frame update -----------------------------------------------------------------------

void LevelLoader::process(double delta) {
    Global& global = Global::get();
    // Both clocks are advanced ahead of the playing_ test, so their own running flags decide
    // whether they count, not the state of play.
    stats_.advance_speedrun_clock(delta, global.speedrun_time);
    if (queue_disable_player_charas_ && global.player_charas[0] && global.player_charas[1]) {
        global.player_charas[0]->chara_disabled = true;
        global.player_charas[1]->chara_disabled = true;
        queue_disable_player_charas_ = false;
    }
    stats_.advance_normal_clock(delta);
    if (!playing_) return;

    // One action is taken per frame, and the reset goes before the debug keys.
    if (just_pressed(action::RESET)) {
        handle_reset_action();
    } else if (global.allow_debug_controls && just_pressed(action::NEXT_LEVEL)) {
        // Drops the remembered cube states and a running counter screen before the jump.
        unload_level();
        next_level(true);
    } else if (global.allow_debug_controls && just_pressed(action::PREVIOUS_LEVEL)) {
        unload_level();
        previous_level();
    }
}

std::vector<PlayerChara*> LevelLoader::live_characters() const {
    std::vector<PlayerChara*> found;
    sb::Node* level = current_level_instance.get();
    if (!tree() || sb::Node::is_going(level)) return found;
    for (sb::Node* node : tree()->get_nodes_in_group("player_chara")) {
        auto* chara = dynamic_cast<PlayerChara*>(node);
        // A character of another level (one being freed) makes the press meaningless.
        if (!chara || !level->is_ancestor_of(chara)) return {};
        found.push_back(chara);
    }
    // Can hold fewer than two characters, for example before the level has entered the tree;
    // callers must check the size.
    return found;
}

void LevelLoader::handle_reset_action() {
    Global& global = Global::get();
    std::vector<PlayerChara*> charas = live_characters();
    players_.assign(charas.begin(), charas.end());
    if (charas.size() < 2) return;
    // One character that refuses the reset is enough to block it for both.
    for (auto* chara : charas)
        if (chara->disable_reset) return;
    if (level_index == FINAL_LEVEL && global.game_ended) return;

    // The effects come before the test for movement, so a press before the first move is answered
    // but neither reloads the level nor counts as a retry.
    if (auto* music = as_calls<MusicControllerCalls>(music_controller)) music->death_distortion();
    if (auto* crt = as_calls<CrtShaderCalls>(CRT_shader)) crt->death_distortion();
    bool moved = std::any_of(charas.begin(), charas.end(),
                             [](PlayerChara* c) { return c->is_first_input_emited(); });
    if (!moved) return;
    play_sound(reset_player);
    reset_level(true);
}

// --- statistics, saving and achievements ----------------------------------------------------

RunPosition LevelLoader::run_position() const {
    // The order and the modifier lists are passed as pointers to the loader's own members, so the
    // result is meant for immediate use and must not outlive the loader.
    RunPosition at;
    at.level_index = level_index;
    at.extra_time = Global::get().extra_time;
    at.random = random_order_;
    at.position = random_levels_index;
    at.order = &random_levels_order;
    at.mirror = mirror_;
    at.swap = swap_;
    at.levels_mirror = &levels_mirror;
    at.levels_swap = &levels_swap;
    return at;
}

void LevelLoader::unload_speedrun_timer() {
    // The speedrun time exists in the statistics and in Global; both must be cleared or the old
    // value would remain in one of them.
    stats_.clear_speedrun_clock();
    Global::get().speedrun_time = 0.0;
}

bool LevelLoader::save() {
    if (!Global::get().in_story_mode) return false;
    // Reaching the final level unlocks it even when the save file is already finished and stays
    // untouched.
    if (level_index == FINAL_LEVEL) {
        if (save_load) save_load->unlock_last_level();
        // A finished save file is no longer changed.
        if (data_.ended) return false;
    }
    // The record in memory is updated first and then stored, so data_ holds the new progress even
    // if storing fails and false is returned.
    write_progress(data_, stats_, run_position());
    return save_load && save_load->save_story_record(save_file_, data_);
}

void LevelLoader::save_ending() {
    // Unlike save(), a finished file returns here before the unlock, since nothing about it is to
    // change.
    if (!Global::get().in_story_mode || data_.ended) return;
    if (save_load) save_load->unlock_last_level();
    write_ending(data_, stats_, run_position());
    if (save_load) save_load->save_story_record(save_file_, data_);
}

// The order matters: the clocks stop first, so that the saved ending and the achievements see the
// same final times. game_ended then makes handle_reset_action() refuse a reset in the final level.
void LevelLoader::finish_game() {
    set_speedrun_timer_finished(true);
    stop_normal_timer();
    save_ending();
    manage_beat_game_achievements();
    Global& global = Global::get();
    global.game_ended = true;
    if (global.mobile) disable_touch_controllers_except_pause();
}

void LevelLoader::change_final_music_layer(int layer) {
    if (auto* music = as_calls<MusicControllerCalls>(music_controller))
        music->change_to_layer(layer);
}

void LevelLoader::manage_beat_game_achievements() {
    Global& global = Global::get();
    if (!save_load || !global.in_story_mode || !achievements_allowed(global.extra_time)) return;
    // The statistics and the save record each carry the mark, and either one rules the
    // achievements out, even if the extra time is 0 by now.
    if (stats_.used_accessibility || data_.used_accessibility) return;
    FinishedRun run;
    run.normal_time = stats_.time;
    run.speedrun_time = stats_.speedrun_time;
    run.retry_count = stats_.retry_count;
    run.order = random_order_ ? 1 : 0;
    run.mirror = mirror_;
    grant_beat_game_achievements(*save_load, run);
}

// --- input
// ----------------------------------------------------------------------------------------

bool LevelLoader::just_pressed(const std::string& action) const {
    return tree() && sb::InputMap::of(*tree()).is_action_just_pressed(action);
}

GeneralInputController* LevelLoader::input_tracker() const {
    // The tracker handed to the loader goes before the global one; both may be missing.
    if (auto* tracker = general_input_controller.get()) return tracker;
    return Global::get().general_input_controller.get();
}

int LevelLoader::last_action_device() const {
    auto* tracker = input_tracker();
    if (tracker) return tracker->last_action_device;
    // Without a tracker the platform decides: touch on mobile, keyboard elsewhere.
    return Global::get().mobile ? DEVICE_TOUCH : DEVICE_KEYBOARD;
}

}  // namespace sb::game
