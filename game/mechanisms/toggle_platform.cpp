/*
 * Makes a platform solid or passable by which character jumped last, and replaces the node with
 * its opposite variant when the level's mirror and swap rule asks for it. ready() switches it off
 * and defers initialize(), which retries until at least two characters know their sides and then
 * connects to their jumps. Later mirror or swap signals go through rule_holds() to replace(). The
 * already_mirrored flag tells a replacement that it has been handed over, which keeps it from
 * being replaced again for the same reason.
 */
#include "game/mechanisms/toggle_platform.hpp"

#include "engine/core/scene_tree.hpp"
#include "game/player/player_chara.hpp"
#include "game/state/level_layout_calls.hpp"
#include "game/state/scenes.hpp"

namespace sb::game {

TogglePlatform::TogglePlatform(bool l)
    : Node2D(l ? "toggle_platform_l" : "toggle_platform_r"), left(l) {}

bool TogglePlatform::should_be_other_side(bool mirrored, bool swapped, bool souldnt_swap_on_mirror,
                                          bool should_swap_on_chara_swap) {
    // Each map flag blocks or admits one cause, and two admitted causes undo each other: mirrored
    // and swapped both counting gives true != true, so the platform keeps its side.
    const bool m = mirrored && !souldnt_swap_on_mirror;
    const bool s = swapped && should_swap_on_chara_swap;
    return m != s;
}

LevelLayoutCalls* TogglePlatform::layout() const {
    // The nearest ancestor with the calls wins; with none, rule_holds() reports false and the
    // platform stays as it is.
    for (Node* n = parent(); n; n = n->parent())
        if (auto* calls = dynamic_cast<LevelLayoutCalls*>(n)) return calls;
    return nullptr;
}

bool TogglePlatform::rule_holds() const {
    LevelLayoutCalls* l = layout();
    if (!l) return false;
    const LevelLayoutCalls::MirrorState st = l->mirror_state();
    return should_be_other_side(st.mirrored, st.swapped, st.toggles_souldnt_swap_on_mirror,
                                st.toggles_should_swap_on_chara_swap);
}

void TogglePlatform::ready() {
    add_to_group("disappearing_platform");
    if (!left && audio_player) audio_player->set_pitch_scale(RIGHT_PITCH);
    if (platform_sprite) platform_sprite->show(left ? "left" : "right");
    set_up();
}

void TogglePlatform::set_up(bool retry) {
    // Off at once, not in the deferred step, so the platform is not solid while the characters are
    // awaited.
    switch_off();
    Handle<TogglePlatform> self(this);
    if (retry) {
        call_next_frame(*this, [self] { self->initialize(); });
        return;
    }
    call_deferred([self] {
        if (self) self->initialize();
    });
}

void TogglePlatform::initialize() {
    // A call queued before a hand-over can still arrive while the old node waits to be freed.
    if (replaced_ || is_queued_for_deletion()) return;
    // Once only, however often the set-up repeats while the characters are being made.
    if (!layout_connected_) {
        // With no layout found the flag stays down, so a retry looks again.
        if (LevelLayoutCalls* l = layout()) {
            layout_connected_ = true;
            Handle<TogglePlatform> self(this);
            l->mirror_or_swap_signal().connect(this, [self] {
                if (self) self->on_called_mirror_or_swap();
            });
        }
    }
    // This comes before the jumps are connected. The replacement carries already_mirrored, so it
    // passes this test and goes on to connect its own.
    if (!already_mirrored && rule_holds()) {
        replace(true);
        return;
    }
    std::vector<PlayerChara*> charas;
    if (tree())
        for (Node* n : tree()->get_nodes_in_group("player_chara"))
            if (auto* c = dynamic_cast<PlayerChara*>(n)) charas.push_back(c);
    // The spawn points give the characters their sides at the end of their first frame.
    bool sides_known = charas.size() >= 2;
    // Sides decide `own` below, so connecting before they are set could tie a jump to the wrong
    // action.
    for (PlayerChara* c : charas) sides_known = sides_known && c->side_set;
    if (!sides_known) {
        set_up(true);
        return;
    }
    if (!jump_connections_.empty()) return;
    Handle<TogglePlatform> self(this);
    for (PlayerChara* c : charas) {
        // Fixed at connection time: a right platform (left false) is switched on by the character
        // whose side_left is false and off by the other.
        const bool own = c->side_left == left;
        Connection id = c->jumped.connect(this, [self, own] {
            if (!self) return;
            if (own)
                self->switch_on();
            else
                self->switch_off();
        });
        jump_connections_.emplace_back(c->handle(), id);
    }
}

void TogglePlatform::switch_on() {
    // Sounds only on the change from off to on; repeated jumps by the same character are silent.
    if (!active && audio_player) audio_player->play_sound(left ? 1.0f : RIGHT_PITCH);
    active = true;
    if (collision) collision->set_disabled(false);
    if (platform_sprite) platform_sprite->self_modulate.a = 1.0f;
}

void TogglePlatform::switch_off() {
    active = false;
    if (collision) collision->set_disabled(true);
    if (platform_sprite) platform_sprite->self_modulate.a = OFF_ALPHA;
}

// Acts only when the rule and the flag disagree. A first mirroring gives holds true and flag
// false, so replace(true) runs; mirroring back gives false and true, and replace(false) brings
// back the first variant.
void TogglePlatform::on_called_mirror_or_swap() {
    if (replaced_) return;
    const bool holds = rule_holds();
    if (holds && !already_mirrored)
        replace(true);
    else if (!holds && already_mirrored)
        replace(false);
}

void TogglePlatform::replace(bool mark) {
    if (replaced_) return;
    Node* p = parent();
    if (!p) return;
    std::unique_ptr<TogglePlatform> other =
        instantiate_scene_as<TogglePlatform>(left ? SCENE_R : SCENE_L);
    if (!other) return;
    // Raised only once the other scene exists: without a parent or a scene, this platform stays in
    // service.
    replaced_ = true;
    // Set before the node joins the tree, because its initialize() reads it.
    other->already_mirrored = mark;
    other->set_name(left ? "toggle_platform_r" : "toggle_platform_l");
    TogglePlatform* made = static_cast<TogglePlatform*>(p->add_child(std::move(other)));
    // Needs the parent in place, as a global position is relative to it.
    made->set_global_position(global_position());
    replacement_ = made;
    // The old node lives on until the queued free, and a jump in between would make it solid again
    // in the same spot. Characters already gone are skipped.
    for (auto& [chara, id] : jump_connections_)
        if (auto* c = dynamic_cast<PlayerChara*>(chara.get())) c->jumped.disconnect(id);
    jump_connections_.clear();
    switch_off();
    queue_free();
}

std::unique_ptr<TogglePlatform> build_toggle_platform_scene(bool left) {
    using namespace mechanism_layers;
    auto made = std::make_unique<TogglePlatform>(left);
    TogglePlatform* t = made.get();
    auto* body = t->add<StaticBody2D>("StaticBody2D");
    body->collision_layer = WORLD;
    body->collision_mask = 0;
    t->collision = add_rect_shape(body, "Collision", {16.0f, 16.0f});
    t->platform_sprite =
        t->add<SheetSprite>("PlatformSprite", "toggle_platform.json", left ? "left" : "right");
    t->audio_player = t->add<MechanismSound>("AudioPlayer", "assets/sounds/toggle_platform.wav");
    return made;
}

}  // namespace sb::game
