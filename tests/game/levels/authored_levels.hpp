// The levels that have a map in scenes/levels/: the tests prove each of them, wherever it stands in
// the level list, so a stretch of levels can land before the ones in front of it.
#pragma once

#include <filesystem>
#include <vector>

#include "game/state/level_constants.hpp"
#include "game/state/level_loader_rules.hpp"

namespace sb::game::testing {

// The tutorial and levels 1 to 15 came first; they must always be there.
inline constexpr int FIRST_AUTHORED_LEVELS = 16;

inline std::vector<int> authored_levels() {
    const std::filesystem::path levels =
        std::filesystem::path(STAFFBOUND_SOURCE_DIR) / "scenes" / "levels";
    std::vector<int> out;
    // The final level is won in its royal ends, not by a meeting: its own tests prove it
    // (tests/game/final_level).
    for (int i = 0; i < FINAL_LEVEL; ++i)
        if (std::filesystem::exists(levels / (level_names()[static_cast<size_t>(i)] + ".tmx")))
            out.push_back(i);
    return out;
}

}  // namespace sb::game::testing
