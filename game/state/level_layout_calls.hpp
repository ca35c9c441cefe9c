// What a level's mechanisms read of the level controller that holds them: whether the level is
// mirrored or its characters swapped, the map's rules for toggle platforms, and the signal sent
// after every mirror, unmirror, swap and unswap. The level controller derives from it.
#pragma once

#include "engine/core/signal.hpp"

namespace sb::game {

class LevelLayoutCalls {
  public:
    struct MirrorState {
        bool mirrored = false;
        bool swapped = false;
        bool toggles_souldnt_swap_on_mirror = false;
        bool toggles_should_swap_on_chara_swap = false;
    };
    virtual ~LevelLayoutCalls() = default;
    virtual MirrorState mirror_state() const = 0;
    virtual sb::Signal<>& mirror_or_swap_signal() = 0;
};

}  // namespace sb::game
