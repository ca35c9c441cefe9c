// What the characters call on the level's mechanisms. The mechanisms derive from these, so the
// characters reach boxes, crumbling platforms, disappearing platforms and directional blocks
// without knowing their classes; a mechanism that is not built yet is simply never found.
#pragma once

#include "engine/core/math.hpp"

namespace sb::game {

// A pushable box: the body a character's slide movement touches.
class BoxCalls {
  public:
    virtual ~BoxCalls() = default;
    // The pusher's velocity (px/s); the box works out its own speed from it.
    virtual void move(sb::Vec2 velocity) = 0;
};

// The parent of the body a character stands on, when it is a crumbling platform.
class CrumblingPlatformCalls {
  public:
    virtual ~CrumblingPlatformCalls() = default;
    virtual void crumble() = 0;
};

// Members of the group "disappearing_platform" (crumbling platforms, glass, toggle platforms):
// the parent of the floor body. An inactive one no longer holds anybody up.
class DisappearingPlatformCalls {
  public:
    virtual ~DisappearingPlatformCalls() = default;
    virtual bool is_active() const = 0;
};

// Members of the group "directional_block": the parent of a body under or beside a stuck
// character, asked to step back so the character comes free.
class DirectionalBlockCalls {
  public:
    virtual ~DirectionalBlockCalls() = default;
    virtual void move_back(bool first_side) = 0;
};

}  // namespace sb::game
