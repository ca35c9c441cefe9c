// The character scene's parts: each node, its place, box, ray and collision layers, and which
// parts the character's handles hold. Replays are recorded against exactly this body.
#include <gtest/gtest.h>

#include "game/player/audio_stream_player_jump.hpp"
#include "game/player/damage_area.hpp"
#include "game/player/player_chara_raycast.hpp"
#include "game/player/player_scene.hpp"
#include "game/player/spike_ground_area.hpp"
#include "tests/game/scene_outline.hpp"

namespace sb::game::testing {
namespace {

// Builds the character scene without a tree or any frames and checks it in two ways. The first
// test compares a text outline of the whole node tree with a fixed one; the second checks that the
// character's handles point at the right children by index. Both depend on child order, so adding,
// removing or moving a node means updating the outline and the indexes together.
TEST(PlayerScene, NodesPlacesBoxesRaysAndLayers) {
    auto chara = build_player_scene();
    // The comparison is exact, including indentation and the final line break. Ray ends are
    // relative to their start: a ground ray starts at y 6 and reaches 9, 2 px below the feet at 7.
    // Layers and masks are bit sets, so mask 12 is 4 plus 8. The outer head rays stand 12 px
    // apart, the limit of the corner nudge.
    EXPECT_EQ(outline(*chara), R"(PlayerChara layer 32 mask 1
  CollisionShape2D at 0,-1 rect 12,16
  AnimationStaff at -1,-5
  JumpParticles1 at -6,-2
  JumpParticles2 at 6,-2
  Animation
  Area layer 16 mask 16
    CollisionShape2D at 0,-1 rect 32,24
  DamageArea layer 0 mask 12
    CollisionShape2D at 0,-2.5 rect 14,15
    DeathSound
  SpikeGroundArea layer 0 mask 4
    CollisionShape2D at 0,8 rect 6,2
  DetectionBody layer 2 mask 0
    CollisionShape2D at 0,-1 rect 12,16
  RayCastHead at -6,-8 to 0,-12 mask 1
  RayCastHead at -3,-8 to 0,-12 mask 1
  RayCastHead at 3,-8 to 0,-12 mask 1
  RayCastHead at 6,-8 to 0,-12 mask 1
  RayCastGround1 at -6,6 to 0,3 mask 1
  RayCastGround2 at 6,6 to 0,3 mask 1
  RayCastSide at 0,-6 to -8,0 mask 1
  RayCastSide at 0,4 to -8,0 mask 1
  RayCastSide at 0,-6 to 8,0 mask 1
  RayCastSide at 0,4 to 8,0 mask 1
  RayCastSpikes1 at -5,6 to 0,3 mask 4
  RayCastSpikes2 at 5,6 to 0,3 mask 4
  RayCastStaff at -1,-5 to 0,-40 mask 1
  AudioStreamPlayerJump
  AudioLand
  AudioCeiling
  MovementParticles at 0,6
  CeilingParticles1 at -4,-9
  CeilingParticles2 at 4,-9
  MobileInputArrow at 0,-14 hidden
  TrailerL hidden
  TrailerR hidden
)");
}

// Each handle holds the child in that place of the scene (rays of one name are told apart by
// their place).
TEST(PlayerScene, TheHandlesHoldTheirParts) {
    auto chara = build_player_scene();
    PlayerChara& c = *chara;
    const auto& kids = c.children();
    // Counts direct children only, so nested nodes such as DeathSound have no index here. at()
    // throws on an index past the end instead of reading beyond the list.
    auto child = [&](size_t i) { return kids.at(i).get(); };
    struct Held {
        const char* what;
        const sb::Node* node;
        size_t child;
    };
    // Indexes follow the outline from 0, the character's own CollisionShape2D. A node inserted
    // early shifts every later number.
    const Held held[] = {
        {"staff sprite", c.animation_staff.get(), 1},
        {"jump dust 1", c.jump_particles[0].get(), 2},
        {"jump dust 2", c.jump_particles[1].get(), 3},
        {"body sprite", c.animation.get(), 4},
        {"meeting area", c.area.get(), 5},
        {"damage area", c.damage_area.get(), 6},
        {"ground ray 1", c.raycasts_ground[0].get(), 13},
        {"ground ray 2", c.raycasts_ground[1].get(), 14},
        {"spike ray 1", c.raycasts_spikes_ground[0].get(), 19},
        {"spike ray 2", c.raycasts_spikes_ground[1].get(), 20},
        {"staff ray", c.raycast_staff.get(), 21},
        {"jump sound", c.audio_player.get(), 22},
        {"land sound", c.audio_player_land.get(), 23},
        {"ceiling sound", c.audio_player_ceiling.get(), 24},
        {"movement dust", c.movement_particles.get(), 25},
        {"ceiling dust 1", c.ceiling_particles[0].get(), 26},
        {"ceiling dust 2", c.ceiling_particles[1].get(), 27},
        {"input arrow", c.mobile_input_arrow.get(), 28},
        {"trailer left", c.trailer_l.get(), 29},
        {"trailer right", c.trailer_r.get(), 30},
    };
    for (const Held& h : held) {
        // Adds the part's name to a failure, which would otherwise show only two pointers.
        SCOPED_TRACE(h.what);
        EXPECT_EQ(h.node, child(h.child));
    }
    // The four head rays are children 9 to 12, from left to right, so raycasts[3] is the outer
    // right one.
    for (size_t i = 0; i < c.raycasts.size(); ++i) EXPECT_EQ(c.raycasts[i].get(), child(9 + i));
    // Children 15 to 18: the upper and lower left rays, then the upper and lower right ones.
    for (size_t i = 0; i < c.raycasts_side.size(); ++i)
        EXPECT_EQ(c.raycasts_side[i].get(), child(15 + i));
    // Rays are read on demand only.
    EXPECT_FALSE(c.raycasts[0]->enabled);
    DamageArea* damage = c.damage_area.get();
    // The damage area refers back to the character and both its sprites, so these links must lead
    // to this very instance.
    EXPECT_EQ(damage->player.get(), &c);
    EXPECT_EQ(damage->sprite.get(), c.animation.get());
    EXPECT_EQ(damage->sprite_staff.get(), c.animation_staff.get());
    EXPECT_EQ(damage->audio.get(), c.get_node("DamageArea/DeathSound"));
    // A death pauses the tree; its sound goes on.
    EXPECT_EQ(damage->audio->process_mode(), sb::Node::ProcessMode::Always);
    // The spike area must share the character's one damage area rather than hold another.
    EXPECT_EQ(c.get_node_as<SpikeGroundArea>("SpikeGroundArea")->damage_area.get(), damage);
}

}  // namespace
}  // namespace sb::game::testing
