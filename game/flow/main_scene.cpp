/*
 * Builds the long-lived controllers of the game under one node, hands them references to each
 * other, and starts play from the command line. The constructor adds the controllers in an order
 * in which later ones can use earlier ones, and connect_controllers then copies the collected
 * handles into the level loader and the menu loader. run_main_scene puts the scene into a tree,
 * lets start_from_command_line choose a cutscene, a menu or a level, and steps the tree. rebuild
 * replaces the scene within the same tree, carrying over the configuration, the store client and
 * the window choice.
 */
#include "game/flow/main_scene.hpp"

#include "engine/audio/audio_stream.hpp"
#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node2d.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/display.hpp"
#include "engine/render/glyph_atlas.hpp"
#include "game/cutscenes/cutscene_scenes.hpp"
#include "game/cutscenes/splash.hpp"
#include "game/final_level/final_level_scenes.hpp"
#include "game/flow/level_counter_screen.hpp"
#include "game/flow/level_loader.hpp"
#include "game/flow/menu_loader.hpp"
#include "game/input/general_input_controller.hpp"
#include "game/level/level_previews.hpp"
#include "game/level/level_scenes.hpp"
#include "game/menus/menu_scenes.hpp"
#include "game/persistence/save_schema.hpp"
#include "game/presentation/crt_shader.hpp"
#include "game/presentation/music_controller.hpp"
#include "game/presentation/sub_viewport_container.hpp"
#include "game/presentation/trailer_camera.hpp"
#include "game/presentation/translation_loader.hpp"
#include "game/presentation/ui_sounds.hpp"
#include "game/state/command_line.hpp"
#include "game/state/global.hpp"
#include "game/state/scenes.hpp"
#include "game/state/steam_manager.hpp"
#include "game/touch/touch_controls.hpp"

namespace sb::game {

namespace {

constexpr int MAIN_SCENE_EFFECTS_BUS = 2;

// Adds the screen scaler and the CRT effect to the main scene and ties them to its other
// controllers (the save store, the level loader, the input tracker's full-screen toggle).
void add_screen_controllers(MainScene& main) {
    auto* crt = main.add<CrtShader>("CRT_shader");
    auto* scaler = main.add<SubViewportContainer>("subviewport_container");
    // These copy the handles as they are now, so the save store and the level loader must have
    // been added before this function runs.
    scaler->save_load = main.save_load;
    scaler->CRT_shader = crt;
    scaler->level_loader = main.level_loader;
    main.CRT_shader = crt;
    main.subviewport_container = scaler;
    // The recording camera stands beside the view's camera, in the same picture.
    if (sb::Node* view = scaler->subviewport.get()) {
        auto* trailer = view->add<TrailerCamera>("trailer_camera");
        trailer->view_camera = scaler->camera;
        main.trailer_camera = trailer;
    }

    if (GeneralInputController* input = main.general_input_controller.get()) {
        // The callbacks below hold this handle instead of the bare pointer, so they find nothing,
        // and do nothing, once the scaler is gone.
        sb::Handle<SubViewportContainer> h(scaler);
        input->on_size_changed = [h] {
            if (SubViewportContainer* s = h.get()) s->on_size_changed();
        };
        // The full-screen toggle reaches the window through the display the scaler sees.
        using Mode = WindowAccess::Mode;
        // The display is looked up at each call because it is reached through the tree, and the
        // scaler is not in one yet while the main scene is being constructed. Until then the
        // window counts as windowed and requests to change it are dropped.
        auto display = [h]() -> sb::Display* {
            SubViewportContainer* s = h.get();
            return s && s->tree() ? &s->tree()->service<sb::Display>() : nullptr;
        };
        input->window.get_mode = [display] {
            sb::Display* d = display();
            if (!d) return Mode::Windowed;
            // The order decides when several states hold at once: a full-screen window that is
            // minimised reports Minimized, and full screen wins over maximised.
            if (d->is_minimized()) return Mode::Minimized;
            if (d->is_fullscreen()) return Mode::Fullscreen;
            if (d->is_maximized()) return Mode::Maximized;
            return Mode::Windowed;
        };
        input->window.set_mode = [display](Mode mode) {
            sb::Display* d = display();
            if (!d) return;
            if (mode == Mode::Fullscreen) {
                d->set_fullscreen(true);
                return;
            }
            // Every mode but Fullscreen leaves full screen first and then applies its own state.
            // Going from full screen to Maximized therefore calls set_fullscreen(false) and then
            // set_maximized(true), while Windowed undoes whichever of the two other states is
            // still set.
            d->set_fullscreen(false);
            if (mode == Mode::Windowed && d->is_minimized()) d->set_minimized(false);
            if (mode == Mode::Windowed && d->is_maximized()) d->set_maximized(false);
            if (mode == Mode::Maximized) d->set_maximized(true);
            if (mode == Mode::Minimized) d->set_minimized(true);
        };
        input->window.set_size = [display](int w, int hgt) {
            if (sb::Display* d = display()) d->set_window_size({w, hgt});
        };
        input->window.set_pointer_visible = [display](bool visible) {
            if (sb::Display* d = display()) d->set_pointer_visible(visible);
        };
        input->window.pointer_over_focused_window = [display] {
            sb::Display* d = display();
            return d && d->pointer_over_focused_window();
        };
    }
}

}  // namespace

sb::AudioStreamPlayer* MainScene::add_sound(const std::string& name, const std::string& sound) {
    auto* player = add<sb::AudioStreamPlayer>(name);
    player->set_stream(sb::load_audio_sample(Global::get().resources(), sound));
    player->set_bus(MAIN_SCENE_EFFECTS_BUS);
    return player;
}

// The configuration is copied into save_config_ before the parameter is moved into the save store,
// because rebuild needs it again to open the same places on disk.
MainScene::MainScene(SaveLoadConfig save_config, std::unique_ptr<SteamClient> steam_client)
    : Node("main"), save_config_(save_config) {
    // Scenes are created by path, and the menu loader refuses a path that has no builder, so the
    // registration comes before any controller that could ask for one.
    register_main_scene_scenes();

    // The save store first: whoever starts after it finds the settings and the save data loaded.
    save_load = add<SaveLoad>(std::move(save_config));
    save_load->set_name("save_load");
    // The input tracker before the level loader, which listens to it.
    general_input_controller = add<GeneralInputController>("general_input_controller");
    general_input_controller->save_load = settings_access_of(*save_load);
    steam_manager = add<SteamManager>(std::move(steam_client));
    steam_manager->set_name("steam_manager");
    // The store was added before the Steam manager existed, so it receives this reference
    // afterwards.
    save_load->steam_manager = steam_manager;
    level_loader = add<LevelLoader>();
    // The texts before any menu asks for one.
    auto translations = std::make_unique<TranslationLoader>();
    translations->main_theme = {sb::GlyphAtlas::DEFAULT_FONT, 8, 0, true};
    // The same font covers every script; accented capitals, Cyrillic and CJK fill more of the
    // cell, so those languages sit two pixels higher to look centred beside the arrow.
    translations->secondary_theme = {sb::GlyphAtlas::DEFAULT_FONT, 8, -2, true};
    translation_loader = add_child_typed(std::move(translations));
    ui_sounds = add_child_typed(build_ui_sounds());
    auto music = build_music_controller();
    // Given before the controller joins the scene, so it has the store from the moment it is
    // added.
    music->save_load = save_load;
    music_controller = add_child_typed(std::move(music));
    auto* menus = add<MenuLoader>();
    menu_loader = menus;
    level_previews = add<LevelPreviews>();
    level_container = add<sb::Node2D>("level_container");
    auto* container = add<sb::Node2D>("menu_container");
    // The pause menu is placed in this container while the tree is paused; with the default mode
    // it would stand still together with the level.
    container->set_process_mode(ProcessMode::Always);
    menu_container = container;
    win_player = add_sound("win_player", "assets/sounds/win.wav");
    reset_player = add_sound("reset_player", "assets/sounds/level_reset.wav");
    change_level_audio = add_sound("change_level_audio", "assets/sounds/counter_change.wav");
    // The scaler's field must be filled before the touch controls are added, as they are built
    // with it and the level loader.
    add_screen_controllers(*this);
    // Phones: the sticks and buttons, over everything else.
    if (Global::get().mobile) {
        TouchControlSet touch = add_touch_controls(*this, subviewport_container, level_loader);
        touch_controllers = touch.list;
        // The first entry of the list is the left stick. It is kept apart from the list, beside
        // the pad, so that connect_controllers can give the level loader both forms of the left
        // control whichever one the list holds.
        left_stick_ = touch.list[0];
        left_pad_ = touch.left_pad;
    }
    // Last, because handles are copied: a field filled after this call would stay empty in the
    // loaders until connect_controllers is called again.
    connect_controllers();
}

void register_main_scene_scenes() {
    const std::string counter_screen = "scenes/level_counter_screen";
    // A builder that is already there stays, whether it was put there beforehand or by an earlier
    // main scene that rebuild has replaced.
    if (!has_scene(counter_screen))
        register_scene(counter_screen, [] { return build_level_counter_screen(); });
    register_level_scenes();
    register_menu_scenes();
    register_cutscene_scenes();
    register_final_level_scenes();
}

// Each call overwrites the loaders' references with the current fields, so it may be repeated
// after a field has changed. A field that is still empty is copied as an empty handle.
void MainScene::connect_controllers() {
    LevelLoader* loader = level_loader.get();
    if (!loader) return;
    loader->level_container = level_container;
    loader->win_player = win_player;
    loader->reset_player = reset_player;
    loader->change_level_audio = change_level_audio;
    loader->level_counter_screen = level_counter_screen;
    loader->save_load = save_load;
    loader->menu_loader = menu_loader;
    loader->music_controller = music_controller;
    loader->general_input_controller = general_input_controller;
    loader->CRT_shader = CRT_shader;
    loader->subviewport_container = subviewport_container;
    loader->touch_controllers = touch_controllers;
    loader->left_touch_stick = left_stick_;
    loader->left_touch_pad = left_pad_;
    // The field is a handle to a plain node, so the type has to be recovered before the menu
    // loader's own references can be set.
    if (auto* menus = dynamic_cast<MenuLoader*>(menu_loader.get())) {
        menus->general_input_controller = general_input_controller;
        menus->level_loader = level_loader;
        menus->save_load = save_load;
        menus->menu_container = menu_container;
        menus->level_container = level_container;
        menus->level_previews = level_previews;
        menus->music_controller = music_controller;
        menus->ui_sounds = ui_sounds;
        menus->crt_shader = CRT_shader;
        menus->subviewport_container = subviewport_container;
        menus->steam_manager = steam_manager;
    }
}

void MainScene::ready() {
    if (!Global::get().mobile) return;
    if (SaveLoad* store = save_load.get()) {
        // The settings are read as loose JSON, so the value is used only if it exists and is a
        // boolean. A missing key or another type leaves the controls as they were built.
        const auto settings = store->get_loaded_settings();
        if (settings.is_object() && settings.contains(TOUCH_PAD_SETTING) &&
            settings[TOUCH_PAD_SETTING].is_boolean())
            use_touch_pad(settings[TOUCH_PAD_SETTING].get<bool>());
    }
}

void MainScene::use_touch_pad(bool pad) {
    LevelLoader* loader = level_loader.get();
    if (!loader) return;
    loader->use_touch_pad(pad);
    // The level loader owns the exchange of stick and pad, and its list is the current one
    // afterwards. Without copying it back, a later connect_controllers would hand the loader the
    // old list again.
    touch_controllers = loader->touch_controllers;
}

void MainScene::rebuild() {
    sb::SceneTree* t = tree();
    // A second call before the scene is freed stops here, which keeps two new scenes from being
    // built in its place.
    if (!t || is_queued_for_deletion()) return;
    std::unique_ptr<SteamClient> client;
    // The client is taken out of the old Steam manager before the scene is queued for freeing, so
    // it survives and can be given to the new one.
    if (SteamManager* bridge = steam_manager.get()) client = bridge->release_client();
    auto* scaler = dynamic_cast<SubViewportContainer*>(subviewport_container.get());
    // Read now, because the old scaler is gone by the time the new scene exists.
    const bool window_from_command_line = scaler && scaler->window_from_command_line;
    queue_free();
    // After this frame's deferred calls the old scene is freed; the new one starts in its place.
    auto pending = std::make_shared<std::unique_ptr<SteamClient>>(std::move(client));
    // The lambda captures the tree and copies of what it needs, not this scene, which may be freed
    // by then. The shared pointer around the client keeps the lambda copyable, which a captured
    // unique_ptr would prevent; the client is moved out when the call runs.
    t->call_deferred([t, config = save_config_, pending, window_from_command_line] {
        MainScene* fresh = build_main_scene(*t, config, std::move(*pending));
        if (auto* s = dynamic_cast<SubViewportContainer*>(fresh->subviewport_container.get()))
            s->window_from_command_line = window_from_command_line;
        if (auto* menus = dynamic_cast<MenuLoader*>(fresh->menu_loader.get()))
            menus->load_main_menu();
    });
}

// The root takes ownership. The returned pointer is borrowed and must not be kept across a
// rebuild, which frees the scene it points to.
MainScene* build_main_scene(sb::SceneTree& tree, SaveLoadConfig save_config,
                            std::unique_ptr<SteamClient> steam_client) {
    auto main = std::make_unique<MainScene>(std::move(save_config), std::move(steam_client));
    return static_cast<MainScene*>(tree.root()->add_child(std::move(main)));
}

namespace {
// `--cutscene`: the intro of a new story, or the ending before the final level, on save file 1.
void start_cutscene_from_command_line(MainScene& main, MenuLoader& menus, bool ending) {
    constexpr int CUTSCENE_SAVE_FILE = 1;
    // A fresh record is the starting point, so the cutscene can also be started when save file 1
    // holds nothing; a stored record replaces it as a whole.
    StoryRecord record = read_story_record(SaveLoad::fresh_save_file_record());
    if (SaveLoad* store = main.save_load.get())
        if (const StoryRecord* stored = store->saved_data().save_file(CUTSCENE_SAVE_FILE))
            record = *stored;
    // 0 means that cutscenes are on; with another value manage_load_save would go straight to the
    // level.
    record.cutscenes = 0;
    if (!ending) {
        // With the intro unseen, cutscenes on and the last argument false, all three conditions
        // for the intro in manage_load_save hold.
        record.intro_cutscene = false;
        menus.manage_load_save(CUTSCENE_SAVE_FILE, record, false);
        return;
    }
    record.intro_cutscene = true;
    record.level = FINAL_LEVEL;
    // load_intro_cutscene does not load the run's record into the level loader. manage_load_save
    // does so on the way to the intro, but the ending bypasses it, so it is done here.
    if (LevelLoader* loader = main.level_loader.get())
        loader->load_stats(CUTSCENE_SAVE_FILE, record);
    menus.load_intro_cutscene(CUTSCENE_SAVE_FILE, record, true);
}
}  // namespace

// The options are tried in a fixed order: a cutscene wins over everything, then a negative level
// means that none was asked for and a menu is opened, and only then is a level started. A cutscene
// name other than "ending" plays the intro.
bool start_from_command_line(MainScene& main, const CommandLine& options) {
    LevelLoader* loader = main.level_loader.get();
    if (!options.cutscene.empty()) {
        if (auto* menus = dynamic_cast<MenuLoader*>(main.menu_loader.get()))
            start_cutscene_from_command_line(main, *menus, options.cutscene == "ending");
        return true;
    }
    if (options.level < 0) {
        auto* menus = dynamic_cast<MenuLoader*>(main.menu_loader.get());
        if (!menus) return true;
        if (options.menu.empty()) {
            // A window shows the splash first; a headless start goes straight to the menu.
            std::unique_ptr<Splash> splash;
            if (!options.headless && has_scene(SPLASH_SCENE))
                splash = instantiate_scene_as<Splash>(SPLASH_SCENE);
            if (splash) {
                splash->menu_loader = menus;
                sb::Node* parent = main.menu_container ? main.menu_container.get() : &main;
                parent->add_child(std::move(splash));
            } else {
                menus->load_main_menu();
            }
            return true;
        }
        menus->load_main_menu();
        // A settings screen over the title, as if chosen there (screenshots, tests).
        menus->load_settings_menu();
        const std::string& m = options.menu;
        // Each loader call replaces the screen before it, so "video" passes through the title and
        // the settings and ends with the video screen alone. A name that matches none of these
        // stays on the settings screen.
        if (m == "language") menus->load_language_menu();
        if (m == "video") menus->load_video_menu();
        if (m == "audio") menus->load_audio_menu();
        if (m == "accessibility") menus->load_accessibility_menu();
        if (m == "speedrun") menus->load_speedrun_menu();
        if (m == "data") menus->load_data_menu();
        if (m == "credits") menus->load_credits_menu();
        if (m == "controls") menus->load_controls_menu();
        return true;
    }
    if (!loader) return true;
    // FINAL_LEVEL itself is still accepted; the first index above it is refused before anything is
    // loaded.
    if (options.level > FINAL_LEVEL) {
        sb::log::error("--level " + std::to_string(options.level) + ": levels go from " +
                       level_index_range_text());
        return false;
    }
    loader->load_single_level_options(options.level, WHEN_WINNING_NEXT, MODIFIER_OFF, MODIFIER_OFF);
    loader->load_level();
    loader->call_play_music();
    // Whether the level could be built is read from the instance the loader now holds, and this
    // becomes the program's exit code.
    return loader->current_level_instance.get() != nullptr;
}

int run_main_scene(const CommandLine& options) {
    Global::get();
    sb::SceneTree tree;
    auto config = SaveLoadConfig::from_platform(options.data_dir, {});
    MainScene* main = build_main_scene(tree, std::move(config));
    bool started = start_from_command_line(*main, options);
    // A negative count has no end of its own, and 0 runs no step at all. With 3, the tree is
    // stepped for frames 0, 1 and 2. Without a count, a headless run breaks off after frame 59,
    // its sixtieth step.
    for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        tree.iteration(sb::SceneTree::PHYSICS_DELTA);
        // Nothing can close a headless run: without a frame count it stops after a second.
        if (options.frames < 0 && options.headless && frame + 1 >= 60) break;
    }
    return started ? 0 : 1;
}

}  // namespace sb::game
