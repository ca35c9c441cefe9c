/*
 * Runs a floor switch that works once and stays dead until the level's first input. ready() paints
 * the emblem and subscribes to that input and to the area; on_body_entered() then accepts one
 * PlayerChara, shows the used pictures and passes the emblem to the activable nodes. The handles
 * must be filled before ready() runs, as build_switch_scene() does, because the area is connected
 * there.
 */
#include "game/mechanisms/switch.hpp"

#include "engine/core/scene_tree.hpp"
#include "game/mechanisms/activation.hpp"
#include "game/player/player_chara.hpp"
#include "game/state/global.hpp"

namespace sb::game {

namespace {
// The floor plates sit in the top half of the floor's cell: their frame is drawn 8 px down.
constexpr float SWITCH_SINK = 8.0f;
}  // namespace

Switch::Switch() : Node2D("switch") {}

void Switch::ready() {
    if (emblem_sprite) show_emblem(*emblem_sprite, "emblems", emblem);
    Handle<Switch> self(this);
    // Nothing counts before anybody has moved.
    Global::get().first_input.connect(
        this,
        [self] {
            if (self && !self->used_) self->active_ = true;
        },
        CONNECT_ONE_SHOT);
    if (area)
        area->body_entered.connect(this, [self](Node* body) {
            if (self) self->on_body_entered(body);
        });
}

void Switch::on_body_entered(Node* body) {
    // Other bodies return before a flag changes, so they do not use the switch up.
    if (!active_ || !dynamic_cast<PlayerChara*>(body)) return;
    // Both flags change before anything is driven, so a further entry stops at the check above.
    active_ = false;
    used_ = true;
    if (emblem_sprite) show_emblem(*emblem_sprite, "disabled_emblems", emblem);
    if (sprite) sprite->show("used");
    if (audio_player) audio_player->play_sound();
    drive_activables(activable_nodes(tree()), emblem, true);
}

std::unique_ptr<Switch> build_switch_scene() {
    using namespace mechanism_layers;
    auto made = std::make_unique<Switch>();
    Switch* s = made.get();
    s->sprite = s->add<SheetSprite>("Sprite", "switch.json", "ready");
    s->sprite->position = {0.0f, SWITCH_SINK};
    s->emblem_sprite = s->add<SheetSprite>("Emblem", EMBLEM_SHEET, "emblems");
    // 8 + 4 = 12 px down, 4 px below the plate's own origin.
    s->emblem_sprite->position = {0.0f, SWITCH_SINK + 4.0f};
    auto* area = s->add<Area2D>("Area");
    area->collision_layer = 0;
    area->collision_mask = CHARA_BODY;
    // The lever above the floor line.
    add_rect_shape(area, "CollisionShape2D", {12.0f, 8.0f}, {0.0f, 4.0f});
    s->area = area;
    s->audio_player = s->add<MechanismSound>("AudioPlayer", "assets/sounds/switch.wav");
    return made;
}

}  // namespace sb::game
