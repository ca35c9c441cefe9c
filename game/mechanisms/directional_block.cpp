/*
 * Slides a solid block along its arrow while a character rides it. The node itself stays put; its
 * child body moves and takes the sprites, ray, riding area and hazard shapes with it. Contacts
 * with the riding area only set requests, which physics_process() carries out once the rider is
 * grounded and placed well enough. A ride is a tween toward compute_target(), ended by arrival or
 * by the rider leaving, both through deactivate(). In each step the distance to that same target
 * also decides whether the hazard shape on the leading side is on.
 */
#include "game/mechanisms/directional_block.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/tween.hpp"
#include "game/mechanisms/mechanism_sprites_3.hpp"
#include "game/player/player_chara.hpp"
#include "game/player/player_scene.hpp"

namespace sb::game {

namespace {

// Hazard shapes on the four sides, reaching past the block far enough to meet the damage area of
// a character pressed against that side (or standing on top, for an upward block).
struct DirectionalKillSide {
    // Positions are relative to the block's centre, whose faces lie 8 px out. The upper shape, 6
    // px high around -11, spans -14 to -8, so it sticks out 6 px; being 12 px wide, it stays 2 px
    // inside the block's corners.
    const char* name;
    Vec2 at;
    Vec2 size;
};
// clang-format off
constexpr DirectionalKillSide DIRECTIONAL_KILL_SIDES[] = {
    {"kill_collider_up",    {0.0f, -11.0f}, {12.0f, 6.0f}},
    {"kill_collider_down",  {0.0f, 11.0f},  {12.0f, 6.0f}},
    {"kill_collider_left",  {-11.0f, 0.0f}, {6.0f, 12.0f}},
    {"kill_collider_right", {11.0f, 0.0f},  {6.0f, 12.0f}},
};
// clang-format on
constexpr Vec2 RIDING_AREA_AT{0.0f, -10.5f};
// Around -10.5 this covers -12.5 to -8.5, a thin strip just above the top face, and it ends 1 px
// short of each side.
constexpr Vec2 RIDING_AREA_SIZE{14.0f, 4.0f};
// Spans 8 to 10 px below the centre, a 2 px extension of the underside that only downward blocks
// use.
constexpr Vec2 DOWN_COLLIDER_AT{0.0f, 9.0f};
constexpr Vec2 DOWN_COLLIDER_SIZE{14.0f, 2.0f};

}  // namespace

DirectionalBlock::DirectionalBlock() : Node2D("directional_block") {}

std::unique_ptr<DirectionalBlock> build_directional_block_scene() {
    using namespace player_layers;
    auto b = std::make_unique<DirectionalBlock>();
    auto* body = b->add<AnimatableBody2D>("animatable_body");
    body->collision_layer = WORLD;
    body->collision_mask = 0;
    body->add<CollisionShape2D>("shape")->set_rect(DirectionalBlock::SIZE);
    auto* down = body->add<CollisionShape2D>("block_collider_down");
    down->position = DOWN_COLLIDER_AT;
    down->set_rect(DOWN_COLLIDER_SIZE);
    down->set_disabled(true);
    b->block_collider_down = down;
    b->animatable_body = body;
    b->sprite = body->add<AnimatedSprite2D>("sprite");
    b->arrow = body->add<AnimatedSprite2D>("arrow");

    // A body of its own because it needs the hazard layer while the block is on the solid one; as
    // a child of the block it travels along.
    auto* kill = body->add<AnimatableBody2D>("kill_area");
    kill->collision_layer = HAZARDS;
    kill->collision_mask = 0;
    b->kill_body = kill;
    // Must be in the same order as DIRECTIONAL_KILL_SIDES, since the loop pairs the two by index.
    Handle<CollisionShape2D>* sides[] = {&b->kill_collider_up, &b->kill_collider_down,
                                         &b->kill_collider_left, &b->kill_collider_right};
    for (size_t i = 0; i < 4; ++i) {
        auto* s = kill->add<CollisionShape2D>(DIRECTIONAL_KILL_SIDES[i].name);
        s->position = DIRECTIONAL_KILL_SIDES[i].at;
        s->set_rect(DIRECTIONAL_KILL_SIDES[i].size);
        s->set_disabled(true);
        *sides[i] = s;
    }

    // Characters only: the handlers call character operations on whatever enters.
    auto* area = body->add<Area2D>("riding_area");
    area->collision_layer = 0;
    area->collision_mask = player_layers::CHARA_DETECTION;
    auto* area_shape = area->add<CollisionShape2D>("shape");
    area_shape->position = RIDING_AREA_AT;
    area_shape->set_rect(RIDING_AREA_SIZE);
    b->riding_area = area;

    auto* ray = body->add<RayCast2D>("raycast");
    ray->collision_mask = WORLD;
    // The ray starts inside the block, which is itself on the WORLD layer; without this it could
    // meet its own block instead of a wall.
    ray->exclude_parent = true;
    b->raycast = ray;
    b->audio = body->add<AudioStreamPlayer2D>("audio");
    return b;
}

std::optional<DirectionalBlock::Direction> DirectionalBlock::direction_from_name(
    const std::string& name) {
    // Names must match exactly, capital included; for any other the caller gets no value and has
    // to choose.
    if (name == "Up") return Direction::Up;
    if (name == "Down") return Direction::Down;
    if (name == "Left") return Direction::Left;
    if (name == "Right") return Direction::Right;
    return std::nullopt;
}

const char* DirectionalBlock::direction_name(Direction d) {
    switch (d) {
        case Direction::Up:
            return "Up";
        case Direction::Down:
            return "Down";
        case Direction::Left:
            return "Left";
        case Direction::Right:
            return "Right";
    }
    // Reached only if the value is none of the four enumerators.
    return "Right";
}

Vec2 DirectionalBlock::direction_vector() const {
    switch (direction) {
        case Direction::Up:
            return {0.0f, -1.0f};
        case Direction::Down:
            return {0.0f, 1.0f};
        case Direction::Left:
            return {-1.0f, 0.0f};
        case Direction::Right:
            return {1.0f, 0.0f};
    }
    return {1.0f, 0.0f};
}

bool DirectionalBlock::is_mirrored() const {
    const Transform2D xf = global_transform();
    // The cross product of the two axes is 1 for a plain block and -1 when one axis is flipped.
    // With both flipped it is 1 again, as that is a half turn and not a mirror image.
    return xf.x.cross(xf.y) < 0.0f;
}

// `direction` has to be set before this runs: the arrow, the ray and the choice of hazard shape
// are taken from it once, here, and do not follow a later change.
void DirectionalBlock::ready() {
    add_to_group(GROUP);
    static const char* const FRAME_NAMES[] = {"block",    "block_forest", "arrow_right",
                                              "arrow_up", "arrow_left",   "arrow_down"};
    auto frames = [this] {
        return mechanism_frames(*this, "assets/sprites/directional_block.json",
                                {FRAME_NAMES[0], FRAME_NAMES[1], FRAME_NAMES[2], FRAME_NAMES[3],
                                 FRAME_NAMES[4], FRAME_NAMES[5]});
    };
    if (AnimatedSprite2D* s = sprite.get()) {
        if (!s->sprite_frames) s->sprite_frames = frames();
        s->play(forest ? "block_forest" : "block");
    }
    if (AnimatedSprite2D* a = arrow.get()) {
        if (!a->sprite_frames) a->sprite_frames = frames();
        // The animations have lower-case names: "Up" becomes "arrow_up".
        std::string name = direction_name(direction);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](char c) { return static_cast<char>(std::tolower(c)); });
        a->play("arrow_" + name);
    }
    if (AudioStreamPlayer2D* a = audio.get()) {
        give_mechanism_sound(a, "assets/sounds/directional_block.wav");
        a->set_looping(true);
    }
    if (RayCast2D* r = raycast.get()) r->target_position = direction_vector() * RAY_REACH;
    switch (direction) {
        case Direction::Up:
            kill_area_collider_ = kill_collider_up;
            break;
        case Direction::Down:
            kill_area_collider_ = kill_collider_down;
            break;
        case Direction::Left:
            kill_area_collider_ = kill_collider_left;
            break;
        case Direction::Right:
            kill_area_collider_ = kill_collider_right;
            break;
    }
    if (CollisionShape2D* d = block_collider_down.get())
        d->set_disabled(direction != Direction::Down);
    if (Area2D* area = riding_area.get()) {
        area->body_entered.connect(this, [this](Node* b) { on_body_entered(b); });
        area->body_exited.connect(this, [this](Node* b) { on_body_exited(b); });
    }
}

Vec2 DirectionalBlock::body_position() const {
    const AnimatableBody2D* b = animatable_body.get();
    return b ? b->global_position() : global_position();
}

// Works in the parent's coordinates, where `level_rect` and the direction are given, and converts
// back at the end because the tween moves a global position. A turned or mirrored level therefore
// needs no special case.
Vec2 DirectionalBlock::compute_target() {
    const Vec2 from = body_position();
    const Node2D* frame = dynamic_cast<const Node2D*>(parent());
    const Transform2D to_global = frame ? frame->global_transform() : Transform2D{};
    const Transform2D to_frame = to_global.affine_inverse();
    const Vec2 dir = direction_vector();
    const Vec2 start = to_frame.xform(from);
    Vec2 end;
    RayCast2D* r = raycast.get();
    // The block may have moved since the ray was last worked out, so the hit is taken afresh from
    // where it is now.
    if (r) r->force_raycast_update();
    if (r && r->is_colliding()) {
        // Going right to a wall at x 200 the origin ends at 192; going left to a wall at x 50 it
        // ends at 58.
        end = to_frame.xform(r->get_collision_point()) - dir * STOP_SHORT;
    } else {
        // No wall within reach: the level's edge, the whole block inside it.
        const Vec2 lo = level_rect.position + SIZE * 0.5f;
        const Vec2 hi = level_rect.end() - SIZE * 0.5f;
        end = start;
        // In a level 448 px wide the last origin is 440. The max and min keep a block that already
        // lies beyond the edge where it is, so it never runs against its arrow.
        if (dir.x > 0.0f) end.x = std::max(start.x, hi.x);
        if (dir.x < 0.0f) end.x = std::min(start.x, lo.x);
        if (dir.y > 0.0f) end.y = std::max(start.y, hi.y);
        if (dir.y < 0.0f) end.y = std::min(start.y, lo.y);
    }
    return to_global.xform(end);
}

// The short step of move_back() is kept in the same tween, so it counts as moving too.
bool DirectionalBlock::is_moving() const {
    return animation_ && animation_->is_valid();
}

void DirectionalBlock::on_body_entered(Node* entering) {
    // What the area meets is a child body of the character, hence the parent.
    auto* chara = entering ? dynamic_cast<PlayerChara*>(entering->parent()) : nullptr;
    if (!chara) return;
    // Boarding takes away the extension under a downward block. The change is deferred until the
    // signal has been handled, and a handle is captured because the shape may be gone by then.
    if (direction == Direction::Down)
        if (CollisionShape2D* d = block_collider_down.get())
            call_deferred([h = Handle<CollisionShape2D>(d)] {
                if (h) h->set_disabled(true);
            });
    chara->queue_ground_is_moving_platform_on_grounded();
    // Only a request: the character may still be in the air, and physics_process() waits for it to
    // be grounded.
    queue_activate_ = true;
    body_ = chara;
}

void DirectionalBlock::on_body_exited(Node* leaving) {
    auto* chara = leaving ? dynamic_cast<PlayerChara*>(leaving->parent()) : nullptr;
    if (!chara) return;
    queue_deactivate_ = true;
    queue_activate_ = false;
    // Stored again so that deactivate(), in a later step, has the leaving character to notify.
    body_ = chara;
    chara->set_force_apply_gravity(false);
    // The extension comes back only near the end of the run; a downward block left 13 px or more
    // before its target stays without it.
    if (direction == Direction::Down &&
        body_position().distance_to(compute_target()) < DOWN_COLLIDER_DISTANCE)
        if (CollisionShape2D* d = block_collider_down.get())
            call_deferred([h = Handle<CollisionShape2D>(d)] {
                if (h) h->set_disabled(false);
            });
}

void DirectionalBlock::physics_process(double) {
    CollisionShape2D* kill = kill_area_collider_.get();
    // With a wall at x 100 the target is 92: the hazard is still off at x 78, 14 px away, and
    // comes on at 79.
    if (is_moving() && body_position().distance_to(compute_target()) < UNSAFE_DISTANCE) {
        if (kill) kill->set_disabled(false);
        kill_area_collider_enabled_ = true;
    } else if (kill_area_collider_enabled_) {
        // Coming to rest is not enough to switch the hazard off. A block stopped against its wall
        // keeps it on until its target is again 14 px or more away.
        if (body_position().distance_to(compute_target()) >= UNSAFE_DISTANCE) {
            if (kill) kill->set_disabled(true);
            kill_area_collider_enabled_ = false;
        }
    }

    PlayerChara* rider_now = body_.get();
    if (queue_activate_ && rider_now && rider_now->is_grounded()) {
        // A rider touching nothing else starts the block from any spot. One also standing on
        // something else must be near the centre: under 13 px for an upward block, at most 3 px
        // for the others. Until then the request stays and is tested again each step.
        const float off_centre = std::fabs(rider_now->global_position().x - body_position().x);
        const bool elsewhere = rider_now->is_stepping_on_something_else();
        const float centred = direction == Direction::Up ? CENTRED_UP : CENTRED_OTHER;
        const bool go = direction == Direction::Up ? (!elsewhere || off_centre < centred)
                                                   : (!elsewhere || off_centre <= centred);
        if (go) {
            if (direction == Direction::Down) rider_now->set_force_apply_gravity(true);
            activate();
        }
    } else if (queue_deactivate_) {
        queue_deactivate_ = false;
        deactivate();
    }
}

void DirectionalBlock::activate() {
    queue_activate_ = false;
    queue_deactivate_ = false;
    const Vec2 target = compute_target();
    if (AudioStreamPlayer2D* a = audio.get()) a->play();
    // An earlier tween would go on setting the same position against the new one.
    stop_animation();
    AnimatableBody2D* b = animatable_body.get();
    if (!b) return;
    const float rate = speed * SPEED_UNIT;
    // The duration follows from the distance, so short and long runs go at the same rate: speed 3
    // is 120 px/s, and 240 px take 2 s. A speed of zero or less gives 0 s instead of a division by
    // zero.
    const double seconds = rate > 0.0f ? body_position().distance_to(target) / rate : 0.0;
    animation_ = create_tween();
    use_fixed_step_clock(*animation_);
    Handle<AnimatableBody2D> hb(b);
    animation_->tween_property<Vec2>([hb] { return hb ? hb->global_position() : Vec2{}; },
                                     [hb](Vec2 v) {
                                         if (hb) hb->set_global_position(v);
                                     },
                                     target, seconds);
    animation_->finished.connect(
        this, [this] { deactivate(); }, CONNECT_ONE_SHOT);
}

// Forgetting the rider also means that one who stays on after arrival does not set the block going
// again; that takes a new entry into the riding area.
void DirectionalBlock::deactivate() {
    if (AudioStreamPlayer2D* a = audio.get()) a->stop();
    // Must come before the handle is cleared, or there would be nobody left to tell.
    if (PlayerChara* c = body_.get()) c->on_leave_vertical_moving_platform();
    body_ = nullptr;
    stop_animation();
}

void DirectionalBlock::stop_animation() {
    if (animation_) animation_->kill();
    // Dropped as well as killed, so that is_moving() is false straight away.
    animation_.reset();
}

void DirectionalBlock::move_back(bool move_left) {
    if (direction != Direction::Left && direction != Direction::Right) return;
    // Ends a ride under way first, since both tweens would set the same position.
    stop_animation();
    AnimatableBody2D* b = animatable_body.get();
    if (!b) return;
    animation_ = create_tween();
    use_fixed_step_clock(*animation_);
    // The x here is relative to the block's node: from 32, a step to the left ends at 31.
    animation_->tween_field<float>(&b->position.x, b->position.x + (move_left ? -1.0f : 1.0f),
                                   MOVE_BACK_TIME);
}

}  // namespace sb::game
