// The main scene: the long-lived controllers of the game and the references that tie them
// together. It lives as long as the program (it is built again only after "delete everything").
//
// Controllers built later (music, screen scaler, CRT effect, menus, touch controls, sound players)
// add themselves under the scene, fill their field here and call `connect_controllers`; until then
// the field is empty and every call the level loader would make into it does nothing.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/handle.hpp"
#include "engine/core/node.hpp"
#include "game/persistence/save_load.hpp"

namespace sb {
class AudioStreamPlayer;
class SceneTree;
}  // namespace sb

namespace sb::game {

class GeneralInputController;
class LevelLoader;
class MenuLoader;
class TranslationLoader;
class UiSounds;
class SteamClient;
class SteamManager;
struct CommandLine;

class MainScene : public sb::Node {
  public:
    // `steam_client` reaches the store's client on Steam builds; without one the client is absent.
    explicit MainScene(SaveLoadConfig save_config,
                       std::unique_ptr<SteamClient> steam_client = nullptr);

    // --- the controllers, in the order they start ------------------------------------------
    sb::Handle<SaveLoad> save_load;
    sb::Handle<GeneralInputController> general_input_controller;
    sb::Handle<SteamManager> steam_manager;
    sb::Handle<LevelLoader> level_loader;
    sb::Handle<sb::Node> level_container;
    // The win sound, the reset sound and the counter screen's change of number.
    sb::Handle<sb::AudioStreamPlayer> win_player;
    sb::Handle<sb::AudioStreamPlayer> reset_player;
    sb::Handle<sb::AudioStreamPlayer> change_level_audio;
    std::string level_counter_screen = "scenes/level_counter_screen";
    sb::Handle<TranslationLoader> translation_loader;
    sb::Handle<UiSounds> ui_sounds;
    // Holds the menus, cutscenes and credits; it runs while the tree is paused.
    sb::Handle<sb::Node> menu_container;
    // The level pictures of the save menu and the level select, read when first asked for.
    sb::Handle<sb::Node> level_previews;

    // --- filled by the controllers that come later -------------------------------------------
    sb::Handle<sb::Node> menu_loader;
    sb::Handle<sb::Node> music_controller;
    sb::Handle<sb::Node> CRT_shader;
    sb::Handle<sb::Node> subviewport_container;
    sb::Handle<sb::Node> trailer_camera;
    std::array<sb::Handle<sb::Node>, 4> touch_controllers;

    // Hands the current fields to the controllers that use them.
    void connect_controllers();

    // Frees this scene and builds it anew in its place at the end of the frame, with the same
    // places on disk, the same store client and window choice, and opens the main menu: the game
    // starts over from its beginning (after "delete everything").
    void rebuild();

    // Phones: the left heir on the three-zone pad (true) or on its stroke stick (false). Started
    // from the settings (`touch_pad`).
    void use_touch_pad(bool pad);

  protected:
    void ready() override;

  private:
    SaveLoadConfig save_config_;
    sb::Handle<sb::Node> left_stick_;
    sb::Handle<sb::Node> left_pad_;
    sb::AudioStreamPlayer* add_sound(const std::string& name, const std::string& sound);
};

// Registers the scenes the main scene's controllers create (the level counter screen) unless a
// builder is there already.
void register_main_scene_scenes();

// The scene "scenes/main", built into `tree`'s root.
MainScene* build_main_scene(sb::SceneTree& tree, SaveLoadConfig save_config,
                            std::unique_ptr<SteamClient> steam_client = nullptr);

// Starts play as the command line asks (`--level N`: that level in levels mode), or opens the
// main menu. False, with a console line, when the level could not be started.
bool start_from_command_line(MainScene& main, const CommandLine& options);

// Builds the main scene in a new tree, starts play as the command line asks and runs the frame
// loop: `options.frames` frames, or until closed. Answers the program's exit code.
int run_main_scene(const CommandLine& options);

}  // namespace sb::game
