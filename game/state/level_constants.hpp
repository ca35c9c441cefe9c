// The level index space every part of the game shares: 0 is the tutorial, 1 to 100 the regular
// levels, 101 the final scrolling level.
#pragma once

#include <string>

namespace sb::game {

inline constexpr int LEVEL_COUNT = 102;
inline constexpr int TUTORIAL_LEVEL = 0;
inline constexpr int LAST_REGULAR_LEVEL = 100;
inline constexpr int FINAL_LEVEL = LEVEL_COUNT - 1;

// "0 to 101", for messages about a level index.
inline std::string level_index_range_text() {
    return std::to_string(TUTORIAL_LEVEL) + " to " + std::to_string(FINAL_LEVEL);
}

}  // namespace sb::game
