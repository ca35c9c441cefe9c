/*
 * Builds a wall target, starts its idle animation and flips its picture when the level has turned
 * it over. ready() depends on turn_in_level() for the summed rotation and on turned_over() for the
 * verdict.
 */
#include "game/mechanisms/target.hpp"

#include <cmath>

#include "game/mechanisms/mechanism_sprites_3.hpp"

namespace sb::game {

namespace {
constexpr float TURNED_OVER_DEGREES = 170.0f;
// A turn read from a map in degrees comes back a hair short of what the designer typed.
constexpr float TURN_TOLERANCE = 1e-3f;  // degrees
}  // namespace

// Folds the turn into -180 to 180 first: 190 becomes -170 and counts, 350 becomes -10 and does
// not. fmod keeps the sign, so both corrections are needed.
bool turned_over(float radians) {
    float degrees = std::fmod(sb::rad_to_deg(radians), 360.0f);
    if (degrees > 180.0f) degrees -= 360.0f;
    if (degrees < -180.0f) degrees += 360.0f;
    return std::fabs(degrees) >= TURNED_OVER_DEGREES - TURN_TOLERANCE;
}

float turn_in_level(const Node2D& node) {
    float turn = 0.0f;
    // A parent that is not a Node2D adds nothing, but the walk goes on past it.
    for (const Node* n = &node; n; n = n->parent())
        if (const auto* n2 = dynamic_cast<const Node2D*>(n)) turn += n2->rotation;
    return turn;
}

Target::Target() : Node2D("target") {}

std::unique_ptr<Target> build_target_scene() {
    auto t = std::make_unique<Target>();
    t->sprite = t->add<AnimatedSprite2D>("sprite");
    auto* marker = t->add<Node2D>("marker");
    marker->position = Target::MARKER_OFFSET;
    t->marker = marker;
    return t;
}

// Without a marker this falls back to the target's origin.
Vec2 Target::get_pos() const {
    const Node2D* m = marker.get();
    return m ? m->global_position() : global_position();
}

void Target::ready() {
    AnimatedSprite2D* s = sprite.get();
    if (!s) return;
    // Frames assigned beforehand are kept.
    if (!s->sprite_frames)
        s->sprite_frames = mechanism_frames(*this, "assets/sprites/target.json",
                                            {"idle", "hit", "idle_forest", "hit_forest"});
    s->play(forest ? "idle_forest" : "idle");
    if (turned_over(turn_in_level(*this))) s->flip_v = true;
}

}  // namespace sb::game
