// The one object of shared state: build flags, language and translations, references to the
// long-lived controllers, the choices of the current run and the two live characters. It exists
// before any scene and lives until the program ends (it survives a reload of the main scene).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/signal.hpp"
#include "engine/resource/resource_cache.hpp"

namespace sb::game {

class SubViewportContainer;
class GeneralInputController;
class GeneralLevelController;
class SteamManager;
class PlayerChara;

// The look of the menus' labels for a group of languages.
struct InterfaceTheme {
    std::string font;     // font resource path
    int glyph_width = 8;  // pixels per half-width character
    int y_offset = 0;     // labels are drawn this many pixels lower (negative: higher)
    bool valid = false;
};

// What the build was configured as; see build_flags.cpp.
struct BuildFlags {
    bool mobile = false;
    bool steam = false;
};
BuildFlags build_flags();

class Global {
  public:
    // The program's one instance, made with the build's flags on first use.
    static Global& get();
    // Replaces the instance with one made from `flags` (tests of the other build flavours).
    static Global& reinit(BuildFlags flags);

    explicit Global(BuildFlags flags);

    std::string version = STAFFBOUND_VERSION;
    std::string years = "2025";
    bool steam = false;
    bool mobile = true;
    bool allow_debug_controls = false;
    std::string language;
    std::vector<std::string> non_latin_languages = {"jp", "ru", "ko", "sc", "de", "fr", "it", "pr"};
    std::vector<std::string> languages;
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> translations;
    Handle<SubViewportContainer> subviewport_container;
    Handle<GeneralInputController> general_input_controller;
    int extra_time = 0;
    bool speedrun_mode = false;
    bool speedrun_pausable = false;
    double speedrun_time = 0.0;
    bool in_story_mode = false;
    bool game_ended = false;
    bool mirrored = false;
    bool swapped = false;
    int level_selected = 0;
    int clear_selected = 0;
    int mirror_selected = 0;
    int swap_selected = 0;
    InterfaceTheme main_theme;
    InterfaceTheme secondary_theme;
    std::array<Handle<PlayerChara>, 2> player_charas;
    Handle<GeneralLevelController> current_level_layout;
    // A level is live (its controller exists), without needing the controller's type.
    bool has_live_level() const {
        const auto& anchor = current_level_layout.anchor();
        return anchor && anchor->node;
    }
    Handle<SteamManager> steam_manager;

    Signal<> first_input;

    // The game's random source for what a level draws at run time (quantum cube arrangements).
    // Seeded anew each run; a replay's `seed` line fixes it so that the replay holds.
    std::mt19937_64 random_source{std::random_device{}()};
    void seed_random(uint64_t seed) { random_source.seed(seed); }

    // The game's files (assets/, scenes/), resolved against the data folder. Set up at start by
    // the app (`set_data_dir`); tests point it at the source tree by default.
    ResourceCache& resources();
    void set_data_dir(const std::filesystem::path& dir);
    // The data folder came from an installation (<exe>/../share/staffbound): saves then go only
    // to the per-user folder, never beside the executable.
    bool data_installed = false;

    // Back to the run's defaults; the language, flags, references and characters stay.
    void reset();
    void emit_first_input() { first_input.emit(); }

    // The theme for labels in the current language.
    const InterfaceTheme& theme_for_language() const;
    bool is_non_latin(const std::string& language_code) const;

  private:
    std::unique_ptr<ResourceCache> resources_;
};

}  // namespace sb::game
