// The scene "scenes/player": a character with its collision box, sprites, rays, areas, sounds and
// dust, and the settings of its scene (the three motor timers, collision layers, ray placement).
//
// Collision layers (bit 0 = layer 1):
//   layer 1  the level's solids (tile map, platforms, boxes): the character collides with them
//   layer 2  the character's detection body, which mechanisms look for (its parent is the
//   character) layer 3  spiked ground (the tile map's spike tiles) layer 4  hazard shapes of
//   mechanisms (bars, smashers, projectiles, spike balls...) layer 5  the win areas of the two
//   characters layer 6  the character's own moving body
#pragma once

#include <memory>

#include "game/player/player_chara.hpp"

namespace sb::game {

namespace player_layers {
constexpr uint32_t WORLD = 1u << 0;
constexpr uint32_t CHARA_DETECTION = 1u << 1;
constexpr uint32_t SPIKES = 1u << 2;
constexpr uint32_t HAZARDS = 1u << 3;
constexpr uint32_t WIN_AREA = 1u << 4;
constexpr uint32_t CHARA_BODY = 1u << 5;
}  // namespace player_layers

// Settings of the character scene, chosen by feel for crisp, fair control.
struct PlayerSceneSettings {
    // A jump still starts this long after walking off a ledge.
    static constexpr double COYOTE_TIME = 0.1;
    // A jump pressed this long before landing is performed on landing (desktop; phones use
    // PlayerChara::MOBILE_JUMP_BUFFER).
    static constexpr double JUMP_BUFFER = 0.08;
    // No second jump this soon after a jump: it outlasts the coyote time that leaving the ground
    // grants, so a jump can never be repeated in the air.
    static constexpr double JUMP_COOLDOWN = 0.15;
};

// A new character scene.
std::unique_ptr<PlayerChara> build_player_scene();

// Gives the character's sprites and sounds their art from the game's data folder; without one
// (tests, tools) the sprites get frames that only carry the animation names.
void load_player_art(PlayerChara& chara);

}  // namespace sb::game
