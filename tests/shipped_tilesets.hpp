// Every tileset the levels can use (one per look), found in the source tree, so a new look is
// checked like the others the moment it lands.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace sb::testing {

inline std::vector<std::string> shipped_tilesets() {
    std::vector<std::string> names;
    const auto folder = std::filesystem::path(STAFFBOUND_SOURCE_DIR) / "scenes" / "levels";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("tileset", 0) == 0 && entry.path().extension() == ".tsx")
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace sb::testing
