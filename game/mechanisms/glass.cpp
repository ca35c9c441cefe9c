/*
 * Builds a breakable pane and runs its damage count. The area reports a body entering,
 * manage_hit() keeps only characters whose last two recorded heights differ, and hit() advances
 * sprite_index, which picks the picture and decides the break. build_glass_scene() fills the
 * handles, and each use in ready() and hit() goes through a pointer that may be null.
 */
#include "game/mechanisms/glass.hpp"

#include <cmath>

#include "engine/audio/audio_stream_player.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/render/cpu_particles2d.hpp"
#include "game/mechanisms/platform_parts.hpp"

namespace sb::game {

using namespace platform_parts;

namespace {

constexpr Vec2 PANE_SIZE{16.0f, 16.0f};
// A pixel beyond the pane all round, so that feet on it and a head under it are inside.
constexpr Vec2 PANE_AREA_SIZE{18.0f, 18.0f};

}  // namespace

Glass::Glass() : Node2D("glass") {
    add_to_group("disappearing_platform");
}

void Glass::ready() {
    add_to_group("disappearing_platform");
    frames_ = sheet(*this, "glass", {"glass", "sprites"});
    show(sprite.get(), frames_, "glass");
    give_sound(audio.get(), "glass_hit");
    if (Area2D* a = area.get()) a->body_entered.connect(this, [this](Node* b) { manage_hit(b); });
}

void Glass::manage_hit(Node* entering) {
    PlayerChara* c = chara_of_body(entering);
    if (!c) return;
    // Compared in hundredths of a pixel: a character walking onto the pane level does not hit it.
    const auto& previous = c->get_previous_positions();
    // The cast cuts off what is below a hundredth: heights of 100.000 and 100.004 both give 10000,
    // so that step counts as level.
    const auto y0 = static_cast<int64_t>(previous[0].y * 100.0f);
    const auto y1 = static_cast<int64_t>(previous[1].y * 100.0f);
    if (y0 != y1) hit();
}

void Glass::hit() {
    // Starting from -1, the first hit gives 0 and the second 1, each showing that frame of
    // "sprites"; the third gives 2, which is past the stages and breaks the pane.
    ++sprite_index;
    AudioStreamPlayer2D* sound = audio.get();
    if (sprite_index < STAGES) {
        if (sound) sound->play();
        show(sprite.get(), frames_, "sprites", sprite_index);
    }
    if (!active || sprite_index <= 1) return;
    if (sound) {
        sound->set_stream(nullptr);
        give_sound(sound, glass_break);
        sound->play();
    }
    // Cleared once and not set again here, so later hits still raise the counter but return above
    // without replaying the break.
    active = false;
    if (StaticBody2D* b = body.get()) b->set_disabled(true);
    if (AnimatedSprite2D* s = sprite.get()) s->visible = false;
    if (CPUParticles2D* p = particles_1.get()) p->restart();
    if (CPUParticles2D* p = particles_2.get()) p->restart();
}

std::unique_ptr<Glass> build_glass_scene() {
    auto made = std::make_unique<Glass>();
    Glass* g = made.get();
    g->sprite = add_sprite(g, "Sprite");
    auto* pane = g->add<StaticBody2D>("StaticBody2D");
    pane->collision_layer = SOLID;
    pane->collision_mask = 0;
    add_rect(pane, "CollisionShape2D", PANE_SIZE);
    g->body = pane;
    auto* area = g->add<Area2D>("Area2D");
    area->collision_layer = 0;
    area->collision_mask = CHARA_DETECTION;
    add_rect(area, "CollisionShape2D", PANE_AREA_SIZE);
    g->area = area;
    g->particles_1 = add_burst(g, "Particles1", Color::hex("#8ed8e8"), 8, {-0.5f, -1.0f});
    g->particles_2 = add_burst(g, "Particles2", Color::hex("#4fa3c7"), 8, {0.5f, -1.0f});
    g->audio = add_sound(g, "Audio");
    return made;
}

}  // namespace sb::game
