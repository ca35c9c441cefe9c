/*
 * Turns a win into achievement keys and stores the ones that are new. The add functions change
 * only the Achievements passed to them, so they can run without a store. The grant functions check
 * the conditions held in Global, work on a copy taken from the saved data, and call commit() only
 * when an add reported something new. A win that earns nothing new therefore writes nothing.
 */
#include "game/persistence/achievements.hpp"

#include "game/persistence/save_load.hpp"
#include "game/state/global.hpp"
#include "game/state/steam_manager.hpp"

namespace sb::game {

const std::array<std::string_view, 25>& achievement_names() {
    // Filled once, on the first call. The size must equal both tables together, 21 + 4 = 25,
    // because the loops write without a bounds check.
    static const std::array<std::string_view, 25> names = [] {
        std::array<std::string_view, 25> all{};
        size_t i = 0;
        for (const auto& a : LEVEL_ACHIEVEMENTS) all[i++] = a.key;
        for (auto key : BEAT_GAME_ACHIEVEMENTS) all[i++] = key;
        return all;
    }();
    return names;
}

bool is_achievement_name(std::string_view key) {
    for (auto name : achievement_names())
        if (name == key) return true;
    return false;
}

std::optional<std::string_view> level_achievement(int level_index) {
    for (const auto& a : LEVEL_ACHIEVEMENTS)
        if (a.level_index == level_index) return a.key;
    return std::nullopt;
}

std::vector<std::string_view> beat_game_achievements_earned(const FinishedRun& run) {
    std::vector<std::string_view> earned{"twinhand"};
    // Either clock is enough: 1900 s of play time with 1790 s on the speedrun clock still earns
    // it. Both limits here are inclusive, so 300 retries count and 301 do not.
    if (run.normal_time <= SPEEDRUN_ACHIEVEMENT_SECONDS ||
        run.speedrun_time <= SPEEDRUN_ACHIEVEMENT_SECONDS)
        earned.push_back("speedrun");
    if (run.retry_count <= RETRIES_ACHIEVEMENT_MAX) earned.push_back("retries");
    if (run.order == 1 && run.mirror == 2) earned.push_back("randomizer");
    return earned;
}

namespace {

// Saves before reloading, so that the reload picks up the new achievements. The bridge pointer is
// tested as well as the Steam flag, since it can be null.
void commit(SaveLoad& save_load, const Achievements& achievements) {
    save_load.save_achievements(achievements);
    save_load.load_data();
    Global& g = Global::get();
    if (g.steam) {
        if (SteamManager* bridge = g.steam_manager.get()) bridge->unlock_achievements(achievements);
    }
}

}  // namespace

bool add_level_achievement(Achievements& achievements, int level_index, int extra_time) {
    if (!achievements_allowed(extra_time)) return false;
    auto key = level_achievement(level_index);
    return key && achievements.add(*key);
}

bool add_beat_game_achievements(Achievements& achievements, const FinishedRun& run,
                                int extra_time) {
    if (!achievements_allowed(extra_time)) return false;
    bool changed = false;
    // add() stands first so that it runs for every key; the other way round, the first new key
    // would short-circuit the rest away.
    for (auto key : beat_game_achievements_earned(run)) changed = achievements.add(key) || changed;
    return changed;
}

bool grant_level_achievement(SaveLoad& save_load, int level_index) {
    if (!achievements_allowed(Global::get().extra_time)) return false;
    Achievements achievements = save_load.saved_data().achievements;
    // Passes 0 because extra time was already ruled out above.
    if (!add_level_achievement(achievements, level_index, 0)) return false;
    commit(save_load, achievements);
    return true;
}

bool grant_beat_game_achievements(SaveLoad& save_load, const FinishedRun& run) {
    const Global& g = Global::get();
    if (!achievements_allowed(g.extra_time) || !g.in_story_mode) return false;
    Achievements achievements = save_load.saved_data().achievements;
    if (!add_beat_game_achievements(achievements, run, 0)) return false;
    commit(save_load, achievements);
    return true;
}

}  // namespace sb::game
