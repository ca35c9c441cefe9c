/*
 * Pure rules for moving through the levels, where a level index names a scene and a position is a
 * place in a random run's order. The random draws take the caller's engine, so the same engine
 * state and call order give the same run. The step functions then turn the current index or
 * position into the following one, and they differ only in what happens at the end: stay, go to
 * level 1 or start again at 0. No state is kept here apart from the constant name table.
 */
#include "game/state/level_loader_rules.hpp"

#include <algorithm>
#include <cstdio>

namespace sb::game {

const std::array<std::string, LEVEL_COUNT>& level_names() {
    // A name's place in this list is its level index, so moving one changes which scene an index
    // loads. The array size is fixed: a name too few would compile and leave an empty string at
    // the end.
    static const std::array<std::string, LEVEL_COUNT> names = {
        "tutorial",
        "basic_zigzags",
        "medium_zigzags",
        "advanced_zigzags",
        "labyrinth",  // 4
        "different_paths",
        "one_way_platforms",
        "jump_trap",
        "reflexes",
        "one_way_jumps",  // 9
        "one_way_final_2",
        "lateral_spikes",
        "simple_spikes",
        "medium_difference",
        "ceiling_spikes",  // 14
        "advanced_spikes",
        "crumbling_platforms",
        "slow_descent",
        "bigger_difference",
        "spike_pit",  // 19
        "spike_balls",
        "first_glass",
        "glass_head_break",
        "spike_castle",
        "first_trampoline",  // 24
        "spiked_arms",
        "cactus",
        "forced_piston",
        "piston_glass",
        "wait_before_crumble",  // 29
        "spiked_bars",
        "first_moving_spikeball",
        "inversed",
        "laydown_s",
        "spike_wings",  // 34
        "spikeball_platforms",
        "first_switch",
        "switch_escape",
        "bars_bridge",
        "trampoline_chain",  // 39
        "descent_to_switch",
        "trident",
        "platforms_over_spikes",
        "taking_turns",
        "first_vertical_platforms",  // 44
        "elevators",
        "first_button",
        "spiky_swapped_buttons",
        "retractile_platforms",
        "falling_floor",  // 49
        "ceiling_bars",
        "first_mace",
        "first_piston_old",
        "maces_rope_jump",
        "maces_and_trampolines",  // 54
        "mace_sync_jump",
        "first_box",
        "reverse_boxes",
        "spiky_piston",
        "switches_and_boxes",  // 59
        "double_pendulum",
        "first_smasher",
        "riding_smashers",
        "maces_and_smashers",
        "baiting_smashers",  // 64
        "smasher_block",
        "first_projectiles",
        "unsinchronized_projectiles",
        "second_pistons",
        "projectiles_on_platforms",  // 69
        "boxes_from_avobe",
        "first_quantum_blocks",
        "quantum_platforms",
        "quantum_over_spikes",
        "curled_tee",  // 74
        "quantum_on_moving_platforms",
        "first_directional_block",
        "directional_blocks_path",
        "directional_block_jumps",
        "directional_steps",  // 79
        "directional_block_rows",
        "first_toggle_platform",
        "toggle_catwalk",
        "falls",
        "alternate_jumps",  // 84
        "alternating_platforms",
        "first_swapper",
        "spiky_situation",
        "double_jump",
        "shooter_swap",  // 89
        "swapped_start",
        "switches_on_double_maces",
        "high_button",
        "toggles_and_trampolines",
        "cross",  // 94
        "fire_columns",
        "projectiles_in_corridors",
        "stack_boxes",
        "quantum_gaps",
        "quick_buttons",  // 99
        "limited_floor",
        "scrolling_level",  // 101
    };
    return names;
}

std::string level_scene_path(int level_index) {
    // Checked before the cast, since a negative index would turn into a huge unsigned one.
    if (level_index < 0 || level_index >= LEVEL_COUNT) return {};
    return "scenes/levels/" + level_names()[static_cast<size_t>(level_index)];
}

std::vector<int> draw_random_order(int first, Random& random) {
    if (first < 0 || first > LAST_REGULAR_LEVEL) first = TUTORIAL_LEVEL;
    std::vector<int> order;
    order.reserve(LEVEL_COUNT);
    order.push_back(first);
    for (int level = 0; level <= LAST_REGULAR_LEVEL; ++level)
        if (level != first) order.push_back(level);
    // Shuffling from the second element keeps `first` in front, and the final level is added only
    // afterwards so it cannot be moved. With `first` 5 the list is 5, then 0 to 4 and 6 to 100 in
    // shuffled order, then 101: 102 entries.
    std::shuffle(order.begin() + 1, order.end(), random);
    order.push_back(FINAL_LEVEL);
    return order;
}

std::vector<bool> draw_flags(Random& random) {
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::vector<bool> flags(LEVEL_COUNT);
    // The draw lies in 0.0 up to but not including 1.0, so each half is equally likely.
    for (size_t i = 0; i < flags.size(); ++i) flags[i] = uniform(random) < 0.5;
    return flags;
}

bool is_valid_order(const std::vector<int>& order) {
    // The size test comes first, so `back()` is never called on an empty order.
    if (order.size() != static_cast<size_t>(LEVEL_COUNT) || order.back() != FINAL_LEVEL)
        return false;
    std::array<bool, LEVEL_COUNT> seen{};
    for (int level : order) {
        // The range test guards the index into `seen`. With exactly 102 entries, all in range and
        // none repeated, no level can be missing.
        if (level < 0 || level >= LEVEL_COUNT || seen[static_cast<size_t>(level)]) return false;
        seen[static_cast<size_t>(level)] = true;
    }
    return true;
}

int instant_next_position(int position) {
    // From 101 the sum 102 is clamped back to 101; a negative position ends at 0.
    return std::clamp(position + 1, 0, LEVEL_COUNT - 1);
}

int instant_next_level(int level_index) {
    int next = level_index + 1;
    // 100 leads to 101 whether or not it is unlocked, and 101 leads to 1.
    return next > FINAL_LEVEL || next < 0 ? 1 : next;
}

int next_level_after_win(int level_index, bool last_level_unlocked) {
    int highest = last_level_unlocked ? FINAL_LEVEL : LAST_REGULAR_LEVEL;
    int next = level_index + 1;
    // From 100 the next is 101 when unlocked, otherwise 1; from 101 it is 1 either way.
    return next > highest || next < 0 ? 1 : next;
}

int next_position_after_win(int position) {
    int next = position + 1;
    return next >= LEVEL_COUNT || next < 0 ? 0 : next;
}

int music_level(bool random, int level_index, int position, const std::vector<int>& order) {
    if (!random) return level_index;
    // A random run that opens on a regular level, say 37, starts with the music of level 1 instead
    // of the tutorial's. After that the position itself serves as the music level, so the music
    // advances with the run whatever level is drawn.
    if (position == 0 && !order.empty() && order.front() != TUTORIAL_LEVEL)
        return order.front() == FINAL_LEVEL ? FINAL_LEVEL : 1;
    return position;
}

}  // namespace sb::game
