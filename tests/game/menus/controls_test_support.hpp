// The real main scene, driven with key and controller events as the devices deliver them, for the
// controls menu, the keys finder and the keyboard test.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/input_event.hpp"
#include "game/input/general_input_controller.hpp"
#include "game/menus/controls_menu.hpp"
#include "game/menus/keyboard_test.hpp"
#include "game/menus/keys_finder.hpp"
#include "game/player/player_chara.hpp"
#include "tests/game/menus/menu_test_support.hpp"

namespace sb::game::testing {

// Interface sounds that note what was played, in order.
class NotedSounds : public UiSounds {
  public:
    std::vector<std::string> played;
    void play_accept() override { played.push_back("accept"); }
    void play_back() override { played.push_back("back"); }
    void play_invalid() override { played.push_back("invalid"); }
    // Selection moves are left out of the list, so last() still names the sound of the latest
    // action after a helper has moved the selection.
    void play_selection() override {}
    void play_lateral() override { played.push_back("lateral"); }
    void play_remap() override { played.push_back("remap"); }
    void play_key() override { played.push_back("key"); }
    // Returns an empty string when nothing has been played, so a test can compare it without
    // checking first.
    std::string last() const { return played.empty() ? std::string() : played.back(); }
    int count(const std::string& sound) const {
        return static_cast<int>(std::count(played.begin(), played.end(), sound));
    }
};

// Drives the scene from both ends: events go into the tree's input map, and results are read from
// the map, the open menu, the noted sounds and the stored settings. The helpers build on each
// other: start_rebinding uses confirm, which selects an option and taps ui_accept.
class ControlsWorld : public MenuWorld {
  public:
    // Table cases drive the world from outside.
    using MenuWorld::frames;
    using MenuWorld::menus;
    using MenuWorld::tap;

    void SetUp() override {
        // The base comes first, because main and menus are used further down.
        MenuWorld::SetUp();
        Global& g = Global::get();
        // Replaces the whole entry with one English text, so what the rows show, such as "Press
        // now", is fixed here and does not depend on the game's translations.
        auto put = [&g](const char* key, const char* en) { g.translations[key] = {{"en", en}}; };
        for (const auto& [k, en] : std::vector<std::pair<const char*, const char*>>{
                 {"setmc_left", "Left"},
                 {"setmc_right", "Right"},
                 {"setmc_up", "Up"},
                 {"setmc_down", "Down"},
                 {"setmc_jump", "Jump"},
                 {"setmc_reset", "Restart"},
                 {"setmc_pause", "Pause"},
                 {"setmc_press", "Press now"},
                 {"setmc_keyboard", "Keyboard"},
                 {"setmc_controller", "Controller"},
                 {"setmc_test", "Test keys"},
                 {"setmc_default", "Reset to defaults"},
                 {"setm_controls", "Controls"},
                 {"setmc_left_chara", "Left character"},
                 {"setmc_right_chara", "Right character"},
                 {"setmc_general", "General"},
                 {"kt_title", "Keyboard test"},
                 {"kt_info1", "Hold these six keys."},
                 {"kt_info2", "Tab: other keys."},
                 {"kt_finished", "All six work!"},
                 {"kf_info1", "Hold six keys."},
                 {"kf_info2", "In order."},
                 {"kf_info3", "Left hand first."},
                 {"kf_info4", "Keep them held."},
                 {"kf_info5", "Esc: back."},
                 {"kf_left_hand", "Left hand"},
                 {"kf_left_right", "Right hand"},
                 {"kf_updated", "Keys updated!"}})
            put(k, en);
        // The node belongs to the main scene; the fixture keeps a plain pointer to read the notes.
        // Sounds are noted once ui_sounds points to it.
        sounds = main->add<NotedSounds>();
        menus->ui_sounds = sounds;
    }
    NotedSounds* sounds = nullptr;

    sb::InputMap& input() { return sb::InputMap::of(tree); }
    void key(SDL_Scancode sc, bool down, int modifiers = 0) {
        // The event carries both the key code of the current layout and the physical position.
        // key_positions reads the position, so its results do not change with the layout of the
        // machine.
        input().parse_input_event(
            sb::InputEvent::key(SDL_GetKeyFromScancode(sc), sc, down, modifiers));
    }
    // Down for one frame, then up.
    void press_key(SDL_Scancode sc, int modifiers = 0) {
        key(sc, true, modifiers);
        frames(1);
        key(sc, false, modifiers);
        frames(1);
    }
    void pad_button(int device, int button, bool down) {
        input().parse_input_event(sb::InputEvent::joypad_button(device, button, down));
    }
    void press_pad_button(int device, int button) {
        pad_button(device, button, true);
        frames(1);
        pad_button(device, button, false);
        frames(1);
    }
    void open_controls() {
        open_main_menu();
        menus->load_controls_menu();
        frames(3);
    }
    ControlsMenu* controls() const { return screen<ControlsMenu>(); }
    // Confirms option `option` of the current menu.
    void confirm(int option) {
        MenuScreen* m = menus->current_menu();
        // A failed ASSERT leaves this helper but not the test that called it, so callers check the
        // resulting screen themselves where it matters.
        ASSERT_TRUE(m && m->options);
        m->options->select_option(option);
        frames(1);
        tap("ui_accept");
    }
    // Confirms binding row `row` (0 to 7) and waits until the row listens.
    void start_rebinding(int row) {
        confirm(controls_menu_entries::FIRST_BINDING + row);
        // At 60 frames a second, six frames are the 0.1 s in which a confirmed row does not take
        // input yet.
        frames(6);
        ASSERT_TRUE(controls() && controls()->is_listening());
    }
    void to_controller_page() {
        // Does nothing when the page is already open, since the lateral tap below is meant for the
        // keyboard page.
        if (controls()->page() == ControlsMenu::PAGE_CONTROLLER) return;
        controls()->options->select_option(controls_menu_entries::PAGE_ROW);
        frames(1);
        tap("ui_right");
        ASSERT_EQ(controls()->page(), ControlsMenu::PAGE_CONTROLLER);
    }
    // With keys true it returns the keyboard bindings, otherwise the controller ones, in the order
    // of the input map. An action without such bindings gives an empty list.
    std::vector<sb::InputEvent> bindings_of(const std::string& action, bool keys) {
        std::vector<sb::InputEvent> out;
        for (const sb::InputEvent& e : input().action_get_events(action))
            if (keys ? e.is_key() : e.is_joypad()) out.push_back(e);
        return out;
    }
    std::vector<int> key_positions(const std::string& action) {
        std::vector<int> out;
        for (const sb::InputEvent& e : bindings_of(action, true)) out.push_back(e.physical_keycode);
        return out;
    }
    Value settings() const { return main->save_load->get_loaded_settings(); }
    PlayerChara* left_heir() const { return Global::get().player_charas[0].get(); }
    // Levels mode on the real tutorial.
    void play_tutorial() {
        // Takes out a scene registered under this path, so that the real map is loaded.
        unregister_scene(level_scene_path(TUTORIAL_LEVEL));
        menus->manage_load_level(TUTORIAL_LEVEL, 0, 0, 0);
        frames(4);
    }
};

}  // namespace sb::game::testing
