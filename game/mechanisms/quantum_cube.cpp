/*
 * Shows a solid cube in one of two forms, or its ghost while it is absent, and lets several cubes
 * switch together. A cube carries a body and a sprite for both forms at all times; `enable()` and
 * `disable()` only choose which of them are on. `set_start_active()` stores the layout flag and
 * applies it at once, whereas a cube's own `enable()` and `disable()` leave that flag alone. The
 * double holds handles to its members and passes form and presence on through their setters.
 */
#include "game/mechanisms/quantum_cube.hpp"

#include "game/mechanisms/mechanism_sprites_3.hpp"
#include "game/player/player_scene.hpp"

namespace sb::game {

namespace {

// Both forms get the same box, so a change of form leaves the solid outline as it was.
StaticBody2D* add_cube_body(Node& owner, const char* name) {
    auto* body = owner.add<StaticBody2D>(name);
    body->collision_layer = player_layers::WORLD;
    body->collision_mask = 0;
    body->add<CollisionShape2D>("shape")->set_rect(QuantumCube::SIZE);
    return body;
}

void set_body_enabled(StaticBody2D* body, bool on) {
    if (!body) return;
    body->set_disabled(!on);
}

}  // namespace

QuantumCube::QuantumCube() : Node2D("quantum_cube") {}

std::unique_ptr<QuantumCube> build_quantum_cube_scene() {
    auto c = std::make_unique<QuantumCube>();
    c->collision = add_cube_body(*c, "collision");
    c->collision_cube = add_cube_body(*c, "collision_cube");
    auto* ghost = c->add<AnimatedSprite2D>("ghost");
    ghost->modulate.a = QuantumCube::GHOST_ALPHA;
    c->ghost = ghost;
    c->sprite = c->add<AnimatedSprite2D>("sprite");
    c->sprite_cube = c->add<AnimatedSprite2D>("sprite_cube");
    return c;
}

void QuantumCube::ready() {
    AnimatedSprite2D* parts[] = {sprite.get(), sprite_cube.get(), ghost.get()};
    for (AnimatedSprite2D* s : parts)
        if (s && !s->sprite_frames)
            s->sprite_frames =
                mechanism_frames(*this, "assets/sprites/quantum_cube.json", {"block", "cube"});
    if (AnimatedSprite2D* s = sprite.get()) s->play("block");
    if (AnimatedSprite2D* s = sprite_cube.get()) s->play("cube");
    // Comes after the frames are assigned, because `disable()` plays a ghost animation out of
    // them.
    start_active_ ? enable() : disable();
}

void QuantumCube::set_cube(bool value) {
    cube_ = value;
    if (start_active_) {
        disable();
        enable();
    }
}

void QuantumCube::set_start_active(bool value) {
    start_active_ = value;
    value ? enable() : disable();
}

void QuantumCube::enable() {
    enabled_ = true;
    // The two bodies get opposite values, so exactly one form is solid: with `cube_` false it is
    // `collision`, with `cube_` true `collision_cube`. The sprites below follow the same rule.
    set_body_enabled(collision.get(), !cube_);
    set_body_enabled(collision_cube.get(), cube_);
    if (AnimatedSprite2D* s = sprite.get()) s->visible = !cube_;
    if (AnimatedSprite2D* s = sprite_cube.get()) s->visible = cube_;
    if (AnimatedSprite2D* g = ghost.get()) g->visible = false;
}

void QuantumCube::disable() {
    enabled_ = false;
    set_body_enabled(collision.get(), false);
    set_body_enabled(collision_cube.get(), false);
    if (AnimatedSprite2D* s = sprite.get()) s->visible = false;
    if (AnimatedSprite2D* s = sprite_cube.get()) s->visible = false;
    if (AnimatedSprite2D* g = ghost.get()) {
        // One ghost sprite serves both forms, so it takes the current form each time the cube goes
        // missing.
        g->play(cube_ ? "cube" : "block");
        g->visible = true;
    }
}

QuantumCubeDouble::QuantumCubeDouble() : Node2D("quantum_cube_double") {}

void QuantumCubeDouble::set_cube(bool value) {
    cube_ = value;
    for (auto& h : quantum_cubes)
        if (QuantumCube* c = h.get()) c->set_cube(value);
}

void QuantumCubeDouble::set_start_active(bool value) {
    start_active_ = value;
    value ? enable() : disable();
}

void QuantumCubeDouble::add_member(QuantumCube& member) {
    quantum_cubes.emplace_back(&member);
    // Form first, presence last: `set_cube()` may enable the member, and `set_start_active()` then
    // has the final word. In a disabled double the member thus ends as a ghost of the right form.
    member.set_cube(cube_);
    member.set_start_active(enabled_);
}

void QuantumCubeDouble::enable() {
    // The double's own `start_active_` is left alone, so a manager that counts gaps from it still
    // sees the initial layout.
    enabled_ = true;
    for (auto& h : quantum_cubes)
        if (QuantumCube* c = h.get()) c->set_start_active(true);
}

void QuantumCubeDouble::disable() {
    enabled_ = false;
    for (auto& h : quantum_cubes)
        if (QuantumCube* c = h.get()) c->set_start_active(false);
}

}  // namespace sb::game
