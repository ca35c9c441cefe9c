// The pictures of a level's counters and tiles: the digit strip, and how a level finds the texture
// of a picture once it is in a scene tree.
#pragma once

#include <string>

#include "engine/core/node.hpp"
#include "engine/render/texture_registry.hpp"

namespace sb::game {

// Ten digit pictures side by side in one texture, index = digit; a digit sprite shows one frame.
struct DigitFont {
    static constexpr const char* PATH = "assets/ui/numbers.png";
    static constexpr int FRAMES = 10;
    sb::Texture texture;
    sb::Vec2 digit_size{6.0f, 7.0f};  // one frame, with its spacing column
};

// The texture of `path` (relative to the data folder) from the tree `node` is in. Without a tree,
// or in a tree whose texture registry has no data folder (tests, headless tools), there is none,
// and sprites simply draw nothing.
sb::Texture level_texture(const sb::Node& node, const std::string& path);

}  // namespace sb::game
