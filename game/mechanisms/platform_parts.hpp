// What the platforms of this folder share: their collision layers, their art and sounds from the
// data folder (or bare named frames in tests and tools), the character behind a detection body,
// and waiting for the first input of the level.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>

#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/math.hpp"
#include "engine/core/node.hpp"
#include "engine/core/timer.hpp"
#include "engine/render/animated_sprite2d.hpp"
#include "engine/render/sprite_frames.hpp"
#include "game/player/player_chara.hpp"
#include "game/player/player_scene.hpp"

namespace sb {
class CollisionShape2D;
class CPUParticles2D;
}  // namespace sb

namespace sb::game::platform_parts {

// Platforms are solid to the characters, their areas see only the characters' detection bodies.
constexpr uint32_t SOLID = player_layers::WORLD;
constexpr uint32_t CHARA_DETECTION = player_layers::CHARA_DETECTION;
constexpr int EFFECTS_BUS = 2;

// The frames of a mechanism sheet (assets/sprites/mechanisms/<sheet>.json); without a data folder
// of art, frames that only carry the animation names.
std::shared_ptr<sb::SpriteFrames> sheet(sb::Node& in_tree, const char* name,
                                        std::initializer_list<const char*> animations);
// Gives `player` the sound assets/sounds/<name>.wav when it has none and the file exists.
void give_sound(sb::AudioStreamPlayer2D* player, const char* name);

// A sprite child showing `animation` of `frames` (its first frame).
sb::AnimatedSprite2D* add_sprite(sb::Node* parent, const char* name);
void show(sb::AnimatedSprite2D* sprite, const std::shared_ptr<sb::SpriteFrames>& frames,
          const char* animation, int frame = 0);
// A rectangle shape of `size` centred at `at` under `parent`.
sb::CollisionShape2D* add_rect(sb::Node* parent, const char* name, sb::Vec2 size, sb::Vec2 at = {});
sb::AudioStreamPlayer2D* add_sound(sb::Node* parent, const char* name);
// A one-shot timer on the fixed-step clock, so a mechanism's waits repeat exactly in replays.
sb::Timer* add_step_timer(sb::Node* parent, const char* name, double seconds);
// A one-shot burst of `amount` bits of `color`, thrown toward `direction`.
sb::CPUParticles2D* add_burst(sb::Node* parent, const char* name, sb::Color color, int amount,
                              sb::Vec2 direction);

// The character whose detection body `body` is, or nullptr for any other body.
PlayerChara* chara_of_body(sb::Node* body);

// Calls `start` once, at the first `first_input` of either character. The characters may not
// exist yet when a level is being built: it looks again at the end of each frame until both do.
void on_first_input(sb::Node& owner, std::function<void()> start);

}  // namespace sb::game::platform_parts
