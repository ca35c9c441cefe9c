// The level sequence as plain functions: the list of level names, the random run order and the
// per-level mirror and swap draws, the steps between levels, the music level, and the number texts.
// The level loader node applies them; tests call them alone.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "game/state/level_constants.hpp"

namespace sb::game {

// Modifier codes as stored in a record and passed by the menus.
enum ModifierCode : int { MODIFIER_OFF = 0, MODIFIER_ON = 1, MODIFIER_RANDOM = 2 };
enum WhenWinning : int { WHEN_WINNING_NEXT = 0, WHEN_WINNING_REPEAT = 1, WHEN_WINNING_RANDOM = 2 };

// The 102 level scene names by level index.
const std::array<std::string, LEVEL_COUNT>& level_names();
// "scenes/levels/<name>" for a level index; empty outside 0..101.
std::string level_scene_path(int level_index);

using Random = std::mt19937_64;

// 102 level indexes: `first` in front, the other levels of 0..100 shuffled, the final level last.
// `first` outside 0..100 is taken as the tutorial, so the final level always stays last.
std::vector<int> draw_random_order(int first, Random& random);
// 102 flags, each true with even odds.
std::vector<bool> draw_flags(Random& random);
// Whether `order` is a run order: a permutation of 0..101 that ends with the final level.
bool is_valid_order(const std::vector<int>& order);

// The position after an instant step (pause menu, debug key) in random order: the final level
// stays.
int instant_next_position(int position);
// The level after an instant step in normal order: past the final level comes level 1.
int instant_next_level(int level_index);
// The level after a win in normal order with "next": past the highest level (100, or 101 once
// unlocked) comes level 1, never the tutorial.
int next_level_after_win(int level_index, bool last_level_unlocked);
// The position after a win in random order: past the end the order starts again.
int next_position_after_win(int position);

// The music level of the current run position (random order) or level (normal order).
int music_level(bool random, int level_index, int position, const std::vector<int>& order);

// Three digits with leading zeros (7 -> "007"); five digits for retries, "99999" above that.

}  // namespace sb::game
