/*
 * Builds a column of touch areas and exchanges the two characters' positions once when one of them
 * is touched. A segment's area signal leads to SwapperContainer::activate, which only records the
 * request and plays the sound; the next physics_process carries out the swap. The characters'
 * areas are turned off for the exchange and back on in a later fixed step. The container outlives
 * its segments, so it can still finish that work and show the sparks.
 */
#include "game/mechanisms/swapper.hpp"

#include <algorithm>

#include "engine/audio/audio_stream_player.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "game/mechanisms/mechanism_sprites_3.hpp"
#include "game/player/player_chara.hpp"
#include "game/player/player_scene.hpp"
#include "game/state/global.hpp"

namespace sb::game {

namespace {
// The area is a little narrower than the drawing, so that brushing the column's glow is safe.
constexpr Vec2 SWAPPER_AREA_SIZE{12.0f, 16.0f};
constexpr int SWAP_SPARKS = 24;
constexpr double SWAP_SPARKS_LIFETIME = 0.6;  // s
}  // namespace

Swapper::Swapper() : Node2D("swapper") {}

void Swapper::ready() {
    if (AnimatedSprite2D* s = sprite.get()) {
        // Frames set beforehand are kept; the default sheet is loaded only when there are none.
        if (!s->sprite_frames)
            s->sprite_frames = mechanism_frames(*this, "assets/sprites/swapper.json", {"default"});
        s->play("default");
    }
    if (Area2D* a = area.get()) a->body_entered.connect(this, [this](Node*) { activate(); });
}

void Swapper::activate() {
    // container is held as a plain Node, so the cast finds the interface on whichever container is
    // set. If it is gone or of another kind, the touch does nothing.
    if (auto* c = dynamic_cast<SwapperContainerCalls*>(container.get())) c->activate();
}

SwapperContainer::SwapperContainer() : Node2D("swapper_container") {}

std::unique_ptr<SwapperContainer> build_swapper_container_scene(int segments) {
    auto c = std::make_unique<SwapperContainer>();
    c->audio = c->add<AudioStreamPlayer>("audio");
    for (int side = 0; side < 2; ++side) {
        auto* p = c->add<CPUParticles2D>(side == 0 ? "particles_l" : "particles_r");
        p->one_shot = true;
        p->amount = SWAP_SPARKS;
        p->lifetime = SWAP_SPARKS_LIFETIME;
        p->explosiveness = 0.8f;
        p->direction = {side == 0 ? -1.0f : 1.0f, 0.0f};
        p->spread = 30.0f;
        p->initial_velocity_min = 20.0f;
        p->initial_velocity_max = 50.0f;
        p->gravity = {0.0f, 0.0f};
        p->damping = 40.0f;
        p->seed = side == 0 ? 7u : 11u;
        // The two strands' colours: warm toward the left, cool toward the right.
        p->color = sb::Color::hex(side == 0 ? "#f26b4a" : "#4fa3c7");
        p->color_end = sb::Color::hex(side == 0 ? "#fff6d6" : "#8ed8e8");
        p->particle_size = 2.0f;
        // Quiet until swap() calls restart.
        p->set_emitting(false);
        (side == 0 ? c->particles_l : c->particles_r) = p;
    }
    for (int i = 0; i < std::max(1, segments); ++i) c->add_segment();
    return c;
}

Swapper* SwapperContainer::add_segment() {
    // Counted before the new segment is added, or it would count itself. The third segment gets 2
    // * 16 = 32.
    const float y = static_cast<float>(segments().size()) * Swapper::SEGMENT_HEIGHT;
    auto* s = add<Swapper>();
    s->position = {0.0f, y};
    auto* sprite = s->add<AnimatedSprite2D>("sprite");
    sprite->position = {0.0f, Swapper::SEGMENT_HEIGHT * 0.5f};
    s->sprite = sprite;
    auto* area = s->add<Area2D>("area");
    area->collision_layer = 0;
    area->collision_mask = player_layers::CHARA_DETECTION;
    auto* shape = area->add<CollisionShape2D>("shape");
    shape->position = {0.0f, Swapper::SEGMENT_HEIGHT * 0.5f};
    shape->set_rect(SWAPPER_AREA_SIZE);
    s->area = area;
    s->container = this;
    return s;
}

std::vector<Handle<Swapper>> SwapperContainer::segments() const {
    std::vector<Handle<Swapper>> out;
    // Children come in the order they were added, so the last entry is the lowest segment. Those
    // already queued for deletion are left out.
    for (const auto& child : children())
        if (auto* s = dynamic_cast<Swapper*>(child.get()); s && !s->is_queued_for_deletion())
            out.emplace_back(s);
    return out;
}

void SwapperContainer::ready() {
    give_mechanism_sound(audio.get(), "assets/sounds/swapper.wav");
    const auto segs = segments();
    // Half the column's height, used both as the centre and as the extent: three segments give (32
    // + 16) / 2 = 24, so the sparks cover 0 to 48.
    const float h = segs.empty() ? Swapper::SEGMENT_HEIGHT * 0.5f
                                 : (segs.back()->position.y + Swapper::SEGMENT_HEIGHT) * 0.5f;
    for (CPUParticles2D* p : {particles_l.get(), particles_r.get()}) {
        if (!p) continue;
        p->position = {0.0f, h};
        p->emission_rect_extents = {2.0f, h};
    }
}

void SwapperContainer::activate() {
    // A character can touch several segments at once; the first call wins and the rest return
    // here.
    if (activate_ || activated_) return;
    activate_ = true;
    if (AudioStreamPlayer* a = audio.get()) a->play();
}

void SwapperContainer::physics_process(double) {
    // Checked before the swap, so a flag raised by swap() below waits for the next fixed step and
    // the areas stay off until then.
    if (call_reactivate_areas_) {
        call_reactivate_areas_ = false;
        reactivate_areas();
    }
    if (activate_ && !activated_) swap();
}

void SwapperContainer::swap() {
    // Set before the checks below, so a refused swap uses up the column too and isn't tried again
    // in the next step.
    activated_ = true;
    auto& charas = Global::get().player_charas;
    PlayerChara* first = charas[0].get();
    PlayerChara* second = charas[1].get();
    if (!first || !second) return;
    if (first->win || second->win) return;
    // Both places are read before either character moves; otherwise the second would be sent to
    // where the first had just been put.
    const Vec2 at_first = first->global_position();
    const Vec2 at_second = second->global_position();
    first->toggle_disable_area(true);
    second->toggle_disable_area(true);
    first->set_global_position(AWAY_FIRST);
    second->set_global_position(AWAY_SECOND);
    first->set_global_position(at_second);
    second->set_global_position(at_first);
    first->sync_transform();
    second->sync_transform();
    ++swaps_;
    call_reactivate_areas_ = true;
    // segments() returns its own list of handles, so queueing the nodes for deletion doesn't
    // disturb the loop.
    for (const Handle<Swapper>& s : segments())
        if (Swapper* seg = s.get()) seg->queue_free();
    for (CPUParticles2D* p : {particles_l.get(), particles_r.get()})
        if (p) p->restart();
}

void SwapperContainer::reactivate_areas() {
    // Looks the characters up again, as one may have gone since the swap.
    for (const auto& h : Global::get().player_charas)
        if (PlayerChara* c = h.get()) c->toggle_disable_area(false);
}

}  // namespace sb::game
