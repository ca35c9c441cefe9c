/*
 * Sets up a plank that travels vertically between its placed position and a stop just above the
 * last track piece in use. build_moving_platform_v_scene() makes the nodes, ready() connects the
 * sounds and the riding area, and set_up_track() turns `length` into `start_` and `end_`, the two
 * points the base class holds for the trip. Characters that enter or leave the riding area are
 * told so by the two body handlers, which pass over bodies that belong to no character.
 */
#include "game/mechanisms/moving_platform_v.hpp"

#include "engine/audio/audio_stream_player.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "game/mechanisms/platform_parts.hpp"

namespace sb::game {

using namespace platform_parts;

namespace {

constexpr Vec2 PLANK_SIZE{32.0f, 8.0f};
// Over the plank's top edge (4 px above its centre): a rider's feet are inside it, a character
// that has jumped 4 px clear is not.
constexpr Vec2 RIDING_SIZE{30.0f, 4.0f};
// The area is 4 px tall and centred at -6, so it covers y -8 to -4, its lower side lying on the
// plank's top edge.
constexpr Vec2 RIDING_CENTER{0.0f, -6.0f};

class PlankSpriteV : public AnimatedSprite2D {
  public:
    PlankSpriteV() : AnimatedSprite2D("Sprite") {}

  protected:
    // Frames already assigned are kept; the sheet is only the fallback.
    void ready() override {
        if (!sprite_frames) show(this, sheet(*this, "moving_platform", {"platform"}), "platform");
    }
};

}  // namespace

void MovingPlatformV::ready() {
    give_sound(platform_audio.get(), "moving_platform");
    give_sound(platform_audio_cling.get(), "moving_platform_cling");
    if (Area2D* a = riding_area.get()) {
        a->body_entered.connect(this, [this](Node* b) { on_body_entered(b); });
        a->body_exited.connect(this, [this](Node* b) { on_body_exited(b); });
    }
    MovingPlatformBase::ready();
}

void MovingPlatformV::on_body_entered(Node* body) {
    if (PlayerChara* c = chara_of_body(body)) c->queue_ground_is_moving_platform_on_grounded();
}

void MovingPlatformV::on_body_exited(Node* body) {
    if (PlayerChara* c = chara_of_body(body)) c->on_leave_vertical_moving_platform();
}

// With length 4 the far end index is 2: ends[0] and ends[1] show the line, ends[2] is the stop and
// the rest are hidden. ends[2] sits at y -48, so the plank's upper point is -53. Without a plank
// or a far piece, `start_` and `end_` stay as they were.
void MovingPlatformV::set_up_track() {
    const int n = end_index();
    AnimatedSprite2D* o = origin.get();
    if (hide_lines && o) show(o, nullptr, end_sprite.c_str());
    for (int i = 0; i < static_cast<int>(ends.size()); ++i) {
        AnimatedSprite2D* s = ends[static_cast<size_t>(i)].get();
        if (!s) continue;
        if (i < n) {
            if (hide_lines)
                s->visible = false;
            else
                show(s, nullptr, line_sprite.c_str());
        } else if (i == n) {
            if (hide_lines) show(s, nullptr, end_sprite.c_str());
        } else {
            s->visible = false;
        }
    }
    AnimatableBody2D* p = platform.get();
    AnimatedSprite2D* far =
        n >= 0 && n < static_cast<int>(ends.size()) ? ends[static_cast<size_t>(n)].get() : nullptr;
    if (!p || !far) return;
    const Vec2 top = far->position + Vec2{0.0f, -TOP_STOP};
    if (start_bottom) {
        start_ = p->position;
        end_ = top;
    } else {
        // The placed position must be read before the plank is moved to the top, or both ends of
        // the trip would be the same point.
        end_ = p->position;
        start_ = top;
        p->position = start_;
    }
}

std::unique_ptr<MovingPlatformV> build_moving_platform_v_scene() {
    auto made = std::make_unique<MovingPlatformV>();
    MovingPlatformV* m = made.get();
    AnimatedSprite2D* origin = add_sprite(m, "Origin");
    origin->set_animation("end_bottom");
    m->origin = origin;
    for (int i = 0; i < MovingPlatformV::MAX_LENGTH - 1; ++i) {
        AnimatedSprite2D* s = add_sprite(m, "End");
        // Up is negative y, so the pieces stand at -16, -32 and so on to -176, nearest first as
        // set_up_track() expects.
        s->position = {0.0f, -MovingPlatformBase::TRACK_PIECE * static_cast<float>(i + 1)};
        s->set_animation("end_top");
        m->ends.emplace_back(s);
    }
    auto* plank = m->add<AnimatableBody2D>("Platform");
    plank->collision_layer = SOLID;
    plank->collision_mask = 0;
    plank->visible = false;
    add_rect(plank, "CollisionShape2D", PLANK_SIZE);
    plank->add<PlankSpriteV>();
    auto* riding = plank->add<Area2D>("RidingArea");
    riding->collision_layer = 0;
    riding->collision_mask = CHARA_DETECTION;
    add_rect(riding, "CollisionShape2D", RIDING_SIZE, RIDING_CENTER);
    m->platform = plank;
    m->riding_area = riding;
    m->platform_audio = add_sound(plank, "PlatformAudio");
    m->platform_audio_cling = add_sound(plank, "PlatformAudioCling");
    return made;
}

}  // namespace sb::game
