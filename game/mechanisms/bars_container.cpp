/*
 * Opens and closes a portcullis by tweening the container's vertical scale, which carries the bars
 * and their shapes along. build_bars_container_scene assembles the nodes, and ready measures the
 * bars, on which the tween times and the retracted scale depend. activate and deactivate each kill
 * the running tween before starting their own, so only one drives the scale. Meanwhile process
 * keeps the housing at full size and arms the killing shapes near full length.
 */
#include "game/mechanisms/bars_container.hpp"

#include <algorithm>

#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/physics/physics_body_2d.hpp"

namespace sb::game {

namespace {
constexpr float BAR_CELL = 16.0f;  // px per bar
constexpr float BAR_INSET = 2.0f;  // px between the solid's sides and the killing shape's
}  // namespace

BarsContainer::BarsContainer() : Node2D("bars_container") {}

void BarsContainer::ready() {
    add_to_group(ACTIVABLE_GROUP);
    if (emblem_sprite) sb::game::show_emblem(*emblem_sprite, "emblems", emblem);
    bar_childrens_.clear();
    distance_to_bottom_ = 0.0f;
    for (const auto& c : children())
        if (c->is_in_group("bars"))
            if (auto* bar = dynamic_cast<Bars*>(c.get())) {
                bar_childrens_.emplace_back(bar);
                // The farthest bar's origin sets the length: three bars at 16, 32 and 48 px give
                // 48, and min_scale_ becomes 0.5 / 48, about 0.01.
                distance_to_bottom_ = std::max(distance_to_bottom_, bar->position.length());
            }
    if (emblem_sprite) {
        emblem_sprite->position.y += distance_to_bottom_ * 0.5f;
        turn_emblem(*emblem_sprite, rad_to_deg(rotation));
    }
    min_scale_ = distance_to_bottom_ > 0.0f ? MIN_REACH / distance_to_bottom_ : 1.0f;
}

void BarsContainer::process(double) {
    // The housing keeps its size while the bars it holds are drawn up.
    if (housing && scale.y != 0.0f) housing->scale.y = 1.0f / scale.y;
    // With a length of 48 px this holds once scale.y exceeds 0.8125, as 48 - 39 = 9.
    if (!active_ && distance_to_bottom_ - distance_to_bottom_ * scale.y < DAMAGE_FROM)
        set_bar_damage_enabled();
}

// Called from process frame after frame while the bars are down, so only shapes still disabled are
// queued.
void BarsContainer::set_bar_damage_enabled() {
    for (auto& b : bar_childrens_)
        if (b && b->collider_damage && b->collider_damage->is_disabled())
            set_shape_disabled_deferred(b->collider_damage.get(), false);
}

// The shapes stay on until the tween ends, so the bars still block while they rise. The time comes
// from the full length, 0.1 * 48 / 20 = 0.24 s for 48 px, even when starting part-way.
void BarsContainer::activate() {
    active_ = true;
    if (emblem_sprite) emblem_sprite->visible = false;
    if (tween_) tween_->kill();
    tween_ = create_tween();
    Handle<BarsContainer> self(this);
    tween_
        ->tween_property<float>([self] { return self ? self->scale.y : 1.0f; },
                                [self](float v) {
                                    if (self) self->scale.y = v;
                                },
                                min_scale_, DURATION * distance_to_bottom_ / RETRACT_SPAN)
        .set_trans(Trans::Linear);
    tween_->tween_callback([self] {
        if (self) self->disable_colliders();
    });
    if (!mute && audio) audio->play_sound(1.0f);
}

void BarsContainer::deactivate() {
    active_ = false;
    if (tween_) tween_->kill();
    // Outside the tree it stops here, with the state cleared and the old tween killed.
    if (!is_inside_tree()) return;
    for (auto& b : bar_childrens_)
        if (b) {
            set_shape_disabled_deferred(b->collider.get(), false);
            set_shape_disabled_deferred(b->collider_damage.get(), false);
        }
    // Takes 0.1 * 48 / 10 = 0.48 s for 48 px; the emblem returns only when the tween has run out.
    tween_ = create_tween();
    Handle<BarsContainer> self(this);
    tween_
        ->tween_property<float>([self] { return self ? self->scale.y : 1.0f; },
                                [self](float v) {
                                    if (self) self->scale.y = v;
                                },
                                1.0f, DURATION * distance_to_bottom_ / EXTEND_SPAN)
        .set_trans(Trans::Linear);
    tween_->tween_callback([self] {
        if (self) self->show_emblem();
    });
    if (!mute && audio) audio->play_sound(CLOSE_PITCH);
}

void BarsContainer::disable_colliders() {
    for (auto& b : bar_childrens_)
        if (b) b->set_colliders_disabled(true);
}

void BarsContainer::show_emblem() {
    if (emblem_sprite) emblem_sprite->visible = true;
}

std::unique_ptr<BarsContainer> build_bars_container_scene(int count) {
    using namespace mechanism_layers;
    auto made = std::make_unique<BarsContainer>();
    BarsContainer* c = made.get();
    // Keeps the count between 1 and 14, so there is always a last bar to carry "bar_end".
    count = std::clamp(count, 1, BarsContainer::MAX_BARS);
    // The housing fills the container's own cell; the bars hang in the cells below it.
    c->housing = c->add<SheetSprite>("Housing", "bars.json", "housing");
    for (int i = 0; i < count; ++i) {
        auto* bar = c->add<Bars>("Bars");
        bar->position = {0.0f, BAR_CELL * static_cast<float>(i + 1)};
        bar->sprite =
            bar->add<SheetSprite>("Sprite", "bars.json", i + 1 == count ? "bar_end" : "bar");
        auto* solid = bar->add<StaticBody2D>("Collider");
        solid->collision_layer = WORLD;
        solid->collision_mask = 0;
        bar->collider = add_rect_shape(solid, "CollisionShape2D", {BAR_CELL, BAR_CELL});
        auto* hazard = bar->add<StaticBody2D>("ColliderDamage");
        hazard->collision_layer = HAZARDS;
        hazard->collision_mask = 0;
        // The killing shape is 16 - 2 * 2 = 12 px wide, so touching the solid's side does not
        // reach it.
        bar->collider_damage =
            add_rect_shape(hazard, "CollisionShape2D", {BAR_CELL - 2.0f * BAR_INSET, BAR_CELL});
    }
    c->emblem_sprite = c->add<SheetSprite>("Emblem", EMBLEM_SHEET, "emblems");
    c->audio = c->add<MechanismSound>("Audio", "assets/sounds/bars.wav");
    return made;
}

}  // namespace sb::game
