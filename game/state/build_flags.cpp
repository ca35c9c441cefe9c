// Compiled once per build flavour (desktop, phone, Steam) with the flags as definitions, so the
// rest of the game is built once and linked into each flavour.
#include "game/state/global.hpp"

#ifndef SB_BUILD_MOBILE
#define SB_BUILD_MOBILE 0
#endif
#ifndef SB_BUILD_STEAM
#define SB_BUILD_STEAM 0
#endif

namespace sb::game {

BuildFlags build_flags() {
    return BuildFlags{SB_BUILD_MOBILE != 0, SB_BUILD_STEAM != 0};
}

}  // namespace sb::game
