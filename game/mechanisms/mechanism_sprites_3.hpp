// Art, sounds and clocks shared by the shooters, quantum cubes, directional blocks and swappers:
// their sprite sheets and sounds from the game's data folder once they are in a tree, and the
// clock their value animations run on.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "engine/core/node.hpp"
#include "engine/render/sprite_frames.hpp"

namespace sb {
template <class Base>
class BasicAudioPlayer;
class Node2D;
class Tween;
}  // namespace sb

namespace sb::game {

// The sheet `json` (relative to the data folder) for a sprite in `node`'s tree. Without art (tests,
// headless tools) the frames carry only the animation names in `names`, so playing them works.
std::shared_ptr<sb::SpriteFrames> mechanism_frames(const sb::Node& node, const std::string& json,
                                                   std::initializer_list<const char*> names);

// Gives `player` the sound at `path` (relative to the data folder) unless it has one or the file
// is missing (then it stays silent).
template <class Base>
void give_mechanism_sound(sb::BasicAudioPlayer<Base>* player, const std::string& path);

// Mechanisms move on the fixed-step clock, so that they meet the characters at the same step in
// every run and a replay holds at any display rate.
void use_fixed_step_clock(sb::Tween& tween);

}  // namespace sb::game
