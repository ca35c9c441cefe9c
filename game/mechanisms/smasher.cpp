/*
 * Drives an iron block through one cycle of shake, fall, pause, climb and lock, and builds the
 * node tree it runs on. A ray calls move_to_ground with a ground point; from there tween callbacks
 * and a timer pass control through queue_return and start_return to lock, which arms the rays
 * again. activated_ is true from the drop to the lock and turns away further drops in between,
 * while brother_call_ keeps a smasher dropped by its brother silent. The block's collision shapes
 * are switched at set points of this cycle, and its areas handle riders and characters it has
 * passed through.
 */
#include "game/mechanisms/smasher.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "game/mechanisms/smasher_raycast.hpp"
#include "game/player/player_chara.hpp"
#include "game/state/global.hpp"

namespace sb::game {

namespace {

// The block's picture: 16 by 32 around its centre; the iron from 10 px above the centre to the
// teeth at the bottom, the handle above it.
constexpr float SMASHER_BLOCK_TOP = -10.0f;
constexpr float SMASHER_BLOCK_BOTTOM = 16.0f;
constexpr float SMASHER_FRAME_TOP = -16.0f;
constexpr float SMASHER_RAY_REACH = 272.0f;  // px: the picture's height and a tile
constexpr float SMASHER_RAY_X = 6.0f;        // px, the outer rays

}  // namespace

Smasher::Smasher() : Node2D("smasher") {}

// With a mask of 101 units the climb takes 2 / 101 s per unit, so the delay is 2 - 0.198, about
// 1.80 s. At 10 units or fewer the result is 0. The early return covers the time before the first
// drop, when the mask is still 0 and can't be divided by.
double Smasher::crush_delay() const {
    if (final_mask_size_ <= 0.0f) return 0.0;
    // The climb is linear: this much time leaves about ten chain units of it. A drop shorter
    // than that gives a negative figure, which means at once.
    const double d = UP_DURATION - (UP_DURATION / final_mask_size_) * CRUSH_UNITS_LEFT;
    return std::max(0.0, d);
}

void Smasher::ready() {
    // Taken once, while the block hangs at rest: start_return climbs back to exactly this point,
    // so block must be set and in place before ready runs.
    block_start_ = block->global_position();
    // Converts pixels of travel to chain units: a marker 16 px below the block gives 16 / 16 = 1,
    // one 32 px below gives 0.5. Without a marker 16 px is assumed, and a marker level with or
    // above the block gives 1 instead of a division by zero or a negative factor.
    const float span = marker ? marker->global_position().y - block_start_.y : MARKER_DISTANCE;
    global_position_factor_ = span > 0.0f ? CHAIN_UNITS_PER_MARKER / span : 1.0f;
    if (chains) chains->height = CHAIN_AT_REST;

    if (CollisionShape2D* crush = celing_colision.get()) {
        // Full keeps the shape as the scene built it. Left and Right cover one side: the 12 px
        // shape shrinks to 8.4 px and moves 3 px, so Left spans about -7.2 to 1.2. None turns it
        // off here, and start_return leaves it off for that setting.
        switch (celining_crush_damage) {
            case DamagePosition::None:
                crush->set_disabled(true);
                break;
            case DamagePosition::Left:
                crush->scale.x = CRUSH_SIDE_SCALE;
                crush->position.x = -CRUSH_SIDE_SHIFT;
                break;
            case DamagePosition::Right:
                crush->scale.x = CRUSH_SIDE_SCALE;
                crush->position.x = CRUSH_SIDE_SHIFT;
                break;
            case DamagePosition::Full:
                break;
        }
    }

    // Listing the group on one smasher is enough: the others take the list from it.
    for (auto& b : brothers) {
        Smasher* other = b.get();
        // A brother that has a list of its own keeps it. This also skips the smasher itself if it
        // is in its own list, since that list isn't empty here.
        if (!other || !other->brothers.empty()) continue;
        // If A lists B and C, B receives C and then A, and C receives B and then A.
        for (auto& mine : brothers)
            if (mine.get() != other) other->brothers.push_back(mine);
        other->brothers.emplace_back(this);
    }

    // The built scene puts the outer rays at -6 and 6, so this brings them to -2 and 2 and narrows
    // the strip being watched.
    if (move_raycasts_inward) {
        if (raycasts[0]) raycasts[0]->position.x += RAY_INWARD;
        if (raycasts[2]) raycasts[2]->position.x -= RAY_INWARD;
    }
    for (auto& r : raycasts)
        if (r) {
            r->smasher = this;
            r->block = block;
        }

    // One floor spans the group; the lists are complete once every brother is ready.
    Handle<Smasher> self(this);
    call_deferred([self] {
        Smasher* s = self.get();
        if (!s || s->brothers.empty() || !s->floor_colision) return;
        const float x = s->global_position().x;
        for (auto& b : s->brothers)
            if (b && b.get() != s && b->global_position().x < x - 0.01f) {
                // A brother further left carries the floor for the group.
                s->floor_colision->set_disabled(true);
                return;
            }
        // The list counts the other smashers, hence n + 1 for the width. With two brothers the 16
        // px shape becomes 48 px wide and its centre moves 16 px, onto the middle one of the three
        // blocks.
        const float n = static_cast<float>(s->brothers.size());
        s->floor_colision->scale.x = n + 1.0f;
        s->floor_colision->position.x =
            (Global::get().mirrored ? -0.5f : 0.5f) * BROTHER_SPACING * n;
    });

    if (riding_area) {
        riding_area->body_entered.connect(this, [self](Node* b) {
            if (self) self->on_riding_area_entered(b);
        });
        riding_area->body_exited.connect(this, [self](Node* b) {
            if (self) self->on_riding_area_exited(b);
        });
    }
    if (interpolation_down) {
        interpolation_down->body_entered.connect(this, [self](Node* b) {
            if (self) self->on_interpolation_down_entered(b);
        });
        interpolation_down->body_exited.connect(this, [self](Node* b) {
            if (self) self->on_interpolation_down_exited(b);
        });
    }
    if (interpolation_up)
        interpolation_up->body_entered.connect(this, [self](Node* b) {
            if (self) self->on_interpolation_up_entered(b);
        });
}

void Smasher::physics_process(double) {
    // on_interpolation_down_exited only raises this flag, so the body is still remembered when its
    // entry into the upper area is reported along with the exit. Clearing it in the exit handler
    // could lose the catch.
    if (clear_interpolation_body_next_frame_) {
        interpolation_body_.reset();
        // Lowered again, so the next character to pass through is remembered as long as it
        // stays inside.
        clear_interpolation_body_next_frame_ = false;
    }
}

void Smasher::move_to_ground(Vec2 point, bool brother_call) {
    // This guard also ends the recursion through the brothers: they list each other, so the calls
    // at the end come back here and return. activated_ must therefore be set before that loop. A
    // second ray reporting during the same cycle is turned away too.
    if (activated_ || !block) return;
    activated_ = true;
    brother_call_ = brother_call;
    if (!brother_call && audio_drop) audio_drop->play_sound();
    // Off from here until start_return turns it on again late in the climb. lock leaves it as it
    // is, so unless the setting is None it is also on while the block hangs.
    if (celing_colision) celing_colision->set_disabled(true);
    if (block_sprite) block_sprite->show("block_falling");

    const Vec2 from = block->global_position();
    // The block's bottom lies 16 px below its centre, so a gap of 17 stops it 1 px above the
    // ground point. x stays the block's own, since the point may come from a brother's ray.
    const Vec2 to{from.x, point.y - GROUND_GAP};
    // For a ground point 117 px below the block's centre the travel is 100 px, which at a factor
    // of 1 makes 101 units. The added 1 matches the height of 1 the chain starts the fall with.
    final_mask_size_ = (to.y - from.y) * global_position_factor_ + 1.0f;
    if (chains) chains->height = 1.0f;

    if (tween_) tween_->kill();
    // The steps run in the order they are added: shake for 0.25 s, put the picture back, fall for
    // 0.32 s, then queue_return. The callbacks hold a Handle and test it, because the smasher may
    // be gone by the time they run.
    tween_ = create_tween();
    Handle<Smasher> self(this);
    const float final_mask = final_mask_size_;
    // The telegraph: only the picture shakes; the block, its teeth and its rays stay put.
    shaking_ = true;
    // Read before the shake begins: the offsets are taken from this value, so they don't add up,
    // and the step after the shake restores it.
    const float sprite_x = block_sprite ? block_sprite->position.x : 0.0f;
    tween_->tween_method<float>(
        [self, sprite_x](float t) {
            Smasher* s = self.get();
            if (!s || !s->block_sprite) return;
            // Turns t into 60ths of a second, 0 to 15. Steps 0 and 1 go right, 2 and 3 left, and
            // so on: at t = 0.5 the step is 7, 7 / 2 gives 3, and odd means left.
            const int step = static_cast<int>(t * SHAKE_DURATION * 60.0);
            const bool right = (step / SHAKE_STEPS_PER_SIDE) % 2 == 0;
            s->block_sprite->position.x = sprite_x + (right ? SHAKE_AMPLITUDE : -SHAKE_AMPLITUDE);
        },
        0.0f, 1.0f, SHAKE_DURATION);
    tween_->tween_callback([self, sprite_x] {
        Smasher* s = self.get();
        if (!s) return;
        s->shaking_ = false;
        if (s->block_sprite) s->block_sprite->position.x = sprite_x;
    });
    tween_->tween_method<float>(
        [self, from, to, final_mask](float t) {
            Smasher* s = self.get();
            if (!s || !s->block) return;
            s->block->set_global_position(lerp(from, to, t));
            if (s->chains) s->chains->height = lerp(1.0f, final_mask, t);
        },
        0.0f, 1.0f, FALL_DURATION);
    tween_->tween_callback([self] {
        if (self) self->queue_return();
    });

    // These changes are made at once, so they already hold during the shake: barriers off, teeth
    // 12 * 1.1 = 13.2 px wide, main solid shape off. start_return undoes the last two.
    set_barriers_disabled(true);
    if (damage_colision) damage_colision->scale.x = FALL_DAMAGE_WIDEN;
    if (toggle_colision) toggle_colision->set_disabled(true);

    // The shared point makes the brothers land at the same height, each at its own x.
    for (auto& b : brothers)
        if (Smasher* other = b.get(); other && other != this) other->move_to_ground(point, true);
}

void Smasher::queue_return() {
    if (!brother_call_ && audio_hit) audio_hit->play_sound();
    Handle<Smasher> self(this);
    tree()->create_timer(HIT_PAUSE, false)->timeout.connect([self] {
        if (self) self->start_return();
    });
}

void Smasher::start_return() {
    if (!block) return;
    if (!brother_call_ && audio_chain) audio_chain->play_sound();
    if (block_sprite) block_sprite->show("block");
    // After a fall of 101 units the chain jumps to 106 and then shrinks to 3 by the end of the
    // climb.
    const float chain_from = (chains ? chains->height : final_mask_size_) + CHAIN_EXTRA_ON_RETURN;
    if (chains) chains->height = chain_from;
    const Vec2 from = block->global_position();
    const Vec2 to = block_start_;

    if (tween_) tween_->kill();
    tween_ = create_tween();
    Handle<Smasher> self(this);
    tween_->tween_method<float>(
        [self, from, to, chain_from](float t) {
            Smasher* s = self.get();
            if (!s || !s->block) return;
            s->block->set_global_position(lerp(from, to, t));
            if (s->chains) s->chains->height = lerp(chain_from, CHAIN_AT_REST, t);
            s->returning_step();
        },
        0.0f, 1.0f, UP_DURATION);
    tween_->tween_callback([self] {
        if (self) self->lock();
    });

    // Chosen once for the whole climb. The first character is taken only if it is strictly nearer
    // or the second is missing, so a tie goes to the second. With neither present the handle is
    // empty and returning_step keeps the barriers up.
    const auto& charas = Global::get().player_charas;
    PlayerChara* left = charas[0].get();
    PlayerChara* right = charas[1].get();
    const Vec2 at = block->global_position();
    if (left && (!right || left->global_position().distance_to(at) <
                               right->global_position().distance_to(at)))
        closest_player_chara_ = left;
    else
        closest_player_chara_ = right;

    if (damage_colision) damage_colision->scale.x = 1.0f;
    if (toggle_colision) toggle_colision->set_disabled(false);

    if (celining_crush_damage == DamagePosition::None || !celing_colision) return;
    const double delay = crush_delay();
    // A drop of 10 units or fewer lies within the crush stretch from the start, so no timer is
    // needed.
    if (delay <= 0.0) {
        celing_colision->set_disabled(false);
        return;
    }
    crush_timer_ = tree()->create_timer(delay, false);
    crush_timer_->timeout.connect([self] {
        // Only the climb that started it: a new drop has disabled the crush again.
        if (self && self->activated_ && self->celing_colision)
            self->celing_colision->set_disabled(false);
    });
}

// Runs on each tick of the climb, after the block has moved. The barriers go off while the chosen
// character is airborne and less than 13 px away sideways, just past their outer edges at 10 px.
// Height isn't compared.
void Smasher::returning_step() {
    PlayerChara* c = closest_player_chara_.get();
    const bool under_jump =
        c && !c->is_grounded() &&
        std::fabs(c->global_position().x - block->global_position().x) < BARRIER_OFF_REACH;
    if (under_jump) {
        if (!lateral_barriers.empty() && lateral_barriers[0] && !lateral_barriers[0]->is_disabled())
            set_barriers_disabled(true);
    } else {
        enable_lateral_barriers();
    }
}

void Smasher::lock() {
    if (!brother_call_) {
        if (audio_lock) audio_lock->play_sound();
        if (audio_chain) audio_chain->stop_sound();
    }
    set_barriers_disabled(true);
    // reset_mask only raises a flag, so the rays begin to watch in their own next fixed step, when
    // activated_ is already false and a drop is accepted.
    for (auto& r : raycasts)
        if (r) r->reset_mask();
    activated_ = false;
}

void Smasher::enable_lateral_barriers() {
    // The first barrier stands for them all, because set_barriers_disabled switches them together.
    if (lateral_barriers.empty() || !lateral_barriers[0] || !lateral_barriers[0]->is_disabled())
        return;
    set_barriers_disabled(false);
}

void Smasher::set_barriers_disabled(bool disabled) {
    for (auto& b : lateral_barriers)
        if (b) b->set_disabled(disabled);
}

// --- riding and the crush catch ---------------------------------------------------------------

void Smasher::on_riding_area_entered(Node* body) {
    if (auto* c = dynamic_cast<PlayerChara*>(body))
        c->queue_ground_is_moving_platform_on_grounded();
}

void Smasher::on_riding_area_exited(Node* body) {
    if (auto* c = dynamic_cast<PlayerChara*>(body)) c->on_leave_vertical_moving_platform();
}

void Smasher::on_interpolation_down_entered(Node* body) {
    // Entering the lower half marks the character; on_interpolation_up_entered acts only on that
    // same body, so one that comes into the upper half from above is left alone.
    if (dynamic_cast<PlayerChara*>(body)) interpolation_body_ = body;
}

void Smasher::on_interpolation_down_exited(Node* body) {
    if (dynamic_cast<PlayerChara*>(body)) clear_interpolation_body_next_frame_ = true;
}

void Smasher::on_interpolation_up_entered(Node* body) {
    auto* c = dynamic_cast<PlayerChara*>(body);
    if (!c || !block || interpolation_body_.get() != body) return;
    // The block went down through the character within one step: put it under the block.
    c->set_global_position({c->global_position().x, block->global_position().y + CRUSH_LIFT});
    c->sync_transform();
    c->force_die();
}

// --- the scene --------------------------------------------------------------------------------

std::unique_ptr<Smasher> build_smasher_scene() {
    using namespace mechanism_layers;
    auto s = std::make_unique<Smasher>();
    Smasher* sm = s.get();

    auto* mount = sm->add<SheetSprite>("Mount", "smasher_chain.json", "mount");
    mount->position = {0.0f, SMASHER_FRAME_TOP - 8.0f};
    auto* chain = sm->add<ChainStrip>("Chains", "smasher_chain.json", "chain", 8.0f);
    chain->position = {0.0f, SMASHER_FRAME_TOP};
    sm->chains = chain;

    auto* block = sm->add<AnimatableBody2D>("Block");
    block->collision_layer = WORLD;
    block->collision_mask = 0;
    sm->block = block;
    sm->block_sprite = block->add<SheetSprite>("Sprite", "smasher.json", "block");
    const float iron = SMASHER_BLOCK_BOTTOM - SMASHER_BLOCK_TOP;
    const float iron_mid = (SMASHER_BLOCK_BOTTOM + SMASHER_BLOCK_TOP) * 0.5f;
    sm->toggle_colision = add_rect_shape(block, "ToggleCollision", {16.0f, iron}, {0.0f, iron_mid});
    // Separate from the main shape, so it stays as it is when a drop turns that one off, and it
    // can be widened for a group.
    sm->floor_colision =
        add_rect_shape(block, "FloorCollision", {16.0f, 2.0f}, {0.0f, SMASHER_BLOCK_TOP + 1.0f});
    for (float side : {-1.0f, 1.0f}) {
        auto* barrier = add_rect_shape(block, side < 0 ? "LateralBarrierL" : "LateralBarrierR",
                                       {2.0f, iron - 4.0f}, {side * 9.0f, iron_mid + 2.0f});
        // Off at rest, as lock leaves them too; enable_lateral_barriers acts only when the first
        // one is off.
        barrier->set_disabled(true);
        sm->lateral_barriers.emplace_back(barrier);
    }

    // The teeth: the bottom six rows, a pixel in from each side.
    auto* hazard = block->add<StaticBody2D>("Damage");
    hazard->collision_layer = HAZARDS;
    hazard->collision_mask = 0;
    sm->damage_colision = add_rect_shape(hazard, "DamageCollision", {12.0f, 6.0f},
                                         {0.0f, SMASHER_BLOCK_BOTTOM - 3.0f});
    // The gap between the block's top and the ceiling it hangs from (the handle and the chain).
    auto* crush = block->add<StaticBody2D>("CeilingCrush");
    crush->collision_layer = HAZARDS;
    crush->collision_mask = 0;
    sm->celing_colision =
        add_rect_shape(crush, "CeilingCollision", {12.0f, 6.0f}, {0.0f, SMASHER_BLOCK_TOP - 3.0f});

    auto area = [block](const char* name, Vec2 size, Vec2 at) {
        auto* a = block->add<Area2D>(name);
        a->collision_layer = 0;
        a->collision_mask = CHARA_BODY;
        add_rect_shape(a, "CollisionShape2D", size, at);
        return a;
    };
    // Two 13 px halves that meet at the iron's middle: the upper spans -10 to 3, the lower 3 to
    // 16. A character the block falls through leaves the lower one into the upper.
    const float half = iron * 0.5f;
    sm->interpolation_down =
        area("InterpolationDown", {14.0f, half}, {0.0f, iron_mid + half * 0.5f});
    sm->interpolation_up = area("InterpolationUp", {14.0f, half}, {0.0f, iron_mid - half * 0.5f});
    sm->riding_area = area("RidingArea", {16.0f, 4.0f}, {0.0f, SMASHER_BLOCK_TOP - 2.0f});

    for (size_t i = 0; i < sm->raycasts.size(); ++i) {
        auto* ray = block->add<SmasherRaycast>("SmasherRaycast");
        // i = 0, 1, 2 gives x = -6, 0, 6 at the level of the teeth. The inward shift in ready
        // relies on this order.
        ray->position = {(static_cast<float>(i) - 1.0f) * SMASHER_RAY_X, SMASHER_BLOCK_BOTTOM};
        ray->target_position = {0.0f, SMASHER_RAY_REACH};
        sm->raycasts[i] = ray;
    }

    auto* marker = sm->add<Node2D>("Marker");
    // The block sits at the origin, so this distance makes the factor in ready 16 / 16 = 1.
    marker->position = {0.0f, Smasher::MARKER_DISTANCE};
    sm->marker = marker;

    sm->audio_chain =
        sm->add<MechanismSound>("AudioChain", "assets/sounds/smasher_chain.wav", true);
    sm->audio_lock = sm->add<MechanismSound>("AudioLock", "assets/sounds/smasher_lock.wav");
    sm->audio_hit = sm->add<MechanismSound>("AudioHit", "assets/sounds/smasher_hit.wav");
    sm->audio_drop = sm->add<MechanismSound>("AudioDrop", "assets/sounds/smasher_drop.wav");
    return s;
}

}  // namespace sb::game
