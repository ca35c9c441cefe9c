/*
 * Holds the game's one shared state object and the resource cache that belongs to it. Both are
 * created on first use, so set_data_dir() has to come before the first resources() call if the
 * default folder is not to be searched for.
 */
#include "game/state/global.hpp"

#include <algorithm>
#include <memory>

namespace sb::game {

namespace {
std::unique_ptr<Global>& instance() {
    static std::unique_ptr<Global> g;
    return g;
}
}  // namespace

Global& Global::get() {
    if (!instance()) instance() = std::make_unique<Global>(build_flags());
    return *instance();
}

// Destroys the previous object, so references obtained from get() earlier must not be used
// afterwards.
Global& Global::reinit(BuildFlags flags) {
    instance() = std::make_unique<Global>(flags);
    return *instance();
}

Global::Global(BuildFlags flags) : steam(flags.steam), mobile(flags.mobile) {
    // The phone build wins: a phone build never talks to the Steam client.
    if (mobile)
        steam = false;
    else if (steam)
        mobile = false;
}

// Clears the state of a run and the level choice; language, translations, themes and the resource
// cache stay as they are.
void Global::reset() {
    extra_time = 0;
    speedrun_mode = false;
    speedrun_time = 0.0;
    in_story_mode = false;
    current_level_layout.reset();
    level_selected = 1;
    clear_selected = 0;
    mirror_selected = 0;
    swap_selected = 0;
}

ResourceCache& Global::resources() {
    if (!resources_) resources_ = std::make_unique<ResourceCache>(ResourceCache::find_data_dir({}));
    return *resources_;
}

// Replaces any existing cache, which ends the life of references that resources() returned before.
void Global::set_data_dir(const std::filesystem::path& dir) {
    resources_ = std::make_unique<ResourceCache>(dir);
}

bool Global::is_non_latin(const std::string& code) const {
    return std::find(non_latin_languages.begin(), non_latin_languages.end(), code) !=
           non_latin_languages.end();
}

const InterfaceTheme& Global::theme_for_language() const {
    return is_non_latin(language) ? secondary_theme : main_theme;
}

}  // namespace sb::game
