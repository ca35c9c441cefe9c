// What the menus ask of the level previews: the picture of a level as it looks plain, mirrored,
// swapped or both, half a second after it loads.
#pragma once

#include "engine/render/texture_registry.hpp"

namespace sb::game {

class LevelPreviewsCalls {
  public:
    enum Variant { PLAIN = 0, MIRROR = 1, SWAP = 2, MIRROR_SWAP = 3 };
    virtual ~LevelPreviewsCalls() = default;
    // The picture of `level`, or an invalid texture when there is none.
    virtual sb::Texture get_preview(int level, Variant variant) = 0;

    // The picture a menu shows for its mirror and swap choices: only 1 (yes) counts; 0 and 2
    // (drawn per level) show the plain level.
    static Variant variant_for(int mirror, int swap) {
        const bool m = mirror == 1, s = swap == 1;
        return m && s ? MIRROR_SWAP : s ? SWAP : m ? MIRROR : PLAIN;
    }
};

}  // namespace sb::game
