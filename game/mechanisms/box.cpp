#include "game/mechanisms/box.hpp"

#include <cmath>

#include "engine/core/scene_tree.hpp"

namespace sb::game {

Box::Box() : CharacterBody2D("box") {
    using namespace mechanism_layers;
    // Solid ground for the characters and the other boxes; it stands on what they stand on.
    collision_layer = WORLD;
    collision_mask = WORLD;
    // Nothing drags the box along: it moves only when pushed or falling.
    platform_on_leave = PlatformOnLeave::DoNothing;
    // Most crates lie still most of the time.
    may_rest = true;
}

void Box::ready() {
    if (box_sprite) box_sprite->show(forest ? "box_forest" : "box");
    if (top_sprite) top_sprite->show(forest ? "top_forest" : "top");
}

void Box::physics_process(double delta) {
    const float y = global_position().y;
    if (!is_on_floor()) {
        if (last_floor_y_ == NO_FALL) last_floor_y_ = y;
        velocity.y += FALL_GRAVITY * static_cast<float>(delta);
    } else if (last_floor_y_ != NO_FALL && y > last_floor_y_ + LANDING_SOUND_DROP) {
        // Only a real drop thuds; a small step down keeps measuring from where it left.
        last_floor_y_ = NO_FALL;
        if (audio_hit) audio_hit->play_sound();
    }
    if (saved_velocity.x == 0.0f && frames_to_stop_audio_ > 0) --frames_to_stop_audio_;
    if (frames_to_stop_audio_ == 0) {
        frames_to_stop_audio_ = -1;
        if (audio) audio->stop_sound();
    }
    velocity.x = saved_velocity.x;
    const Vec2 before = global_position();
    move_and_slide();
    saved_velocity = {};
    carry_riders(global_position() - before);
}

void Box::move(Vec2 pusher_velocity) {
    saved_velocity = pusher_velocity / PUSH_DIVISOR;
    frames_to_stop_audio_ = FRAMES_TO_STOP_AUDIO;
    if (!audio) return;
    if (velocity.x == 0.0f)
        audio->stop_sound();
    else
        audio->play_unless_playing();
}

// A body's slide movement takes over the motion of a moving floor, but not of another sliding
// body: whoever stands on the box is moved with it here.
void Box::carry_riders(Vec2 moved) {
    if (moved.x == 0.0f || !tree()) return;
    for (Node* n : tree()->get_nodes_in_group("player_chara")) {
        auto* rider = dynamic_cast<CharacterBody2D*>(n);
        if (!rider || rider->get_floor_collider() != this || !rider->is_on_floor()) continue;
        rider->move_and_collide({moved.x, 0.0f});
    }
    // Boxes stacked on this one ride too.
    if (Node* p = parent())
        for (const auto& c : p->children())
            if (auto* other = dynamic_cast<Box*>(c.get()); other && other != this &&
                                                           other->get_floor_collider() == this &&
                                                           other->is_on_floor())
                other->move_and_collide({moved.x, 0.0f});
}

std::unique_ptr<Box> build_box_scene(bool forest) {
    auto box = std::make_unique<Box>();
    box->forest = forest;
    // A hair narrower than the picture, so a box fits a one-tile gap it is pushed into.
    add_rect_shape(box.get(), "CollisionShape2D", {Box::SIZE.x - 0.5f, Box::SIZE.y});
    box->box_sprite = box->add<SheetSprite>("BoxSprite", "box.json", "box");
    box->top_sprite = box->add<SheetSprite>("TopSprite", "box.json", "top");
    box->audio = box->add<MechanismSound>("Audio", "assets/sounds/box_slide.wav", true);
    box->audio_hit = box->add<MechanismSound>("AudioHit", "assets/sounds/box_hit.wav");
    return box;
}

}  // namespace sb::game
