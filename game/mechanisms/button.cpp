/*
 * Turns bodies entering and leaving a sensor area into a pressed or released plate. The area's
 * signals, connected in ready(), feed a count of weights: the first one in shows the pressed
 * frame, plays a sound and drives the nodes of the emblem on, and the last one out undoes this.
 * Both handlers share that count and the pressed flag.
 */
#include "game/mechanisms/button.hpp"

#include "engine/core/scene_tree.hpp"
#include "game/mechanisms/activation.hpp"
#include "game/mechanisms/box.hpp"
#include "game/player/player_chara.hpp"

namespace sb::game {

namespace {
constexpr float BUTTON_SINK = 8.0f;  // px: the plate's base lies in the floor's top half
}  // namespace

Button::Button() : Node2D("button") {}

// The area's mask also lets in plain level ground, so the type decides; a null body fails both
// casts and does not count.
bool Button::counts(Node* body) {
    return dynamic_cast<PlayerChara*>(body) || dynamic_cast<Box*>(body);
}

void Button::ready() {
    if (flip_v) scale.y = -scale.y;
    const float degrees = rad_to_deg(rotation);
    if (emblem_sprite) {
        show_emblem(*emblem_sprite, "emblems", emblem);
        turn_emblem(*emblem_sprite, degrees);
        // The negative vertical scale alone would show the emblem as a mirror image; a second
        // mirroring, sideways, cancels that.
        if (flip_v) emblem_sprite->flip_h = true;
    }
    if (sprite && degrees < 0.0f) sprite->flip_h = true;
    Handle<Button> self(this);
    if (area) {
        area->body_entered.connect(this, [self](Node* b) {
            if (self) self->on_body_entered(b);
        });
        area->body_exited.connect(this, [self](Node* b) {
            if (self) self->on_body_exited(b);
        });
    }
}

void Button::on_body_entered(Node* body) {
    if (!counts(body)) return;
    // Counted before the early return, so that a second weight is remembered: character and box
    // make 2, one leaving gives 1 and the plate stays down, the other gives 0 and it rises.
    ++body_count_;
    if (pressed_) return;
    pressed_ = true;
    // Looked up at the first press and then kept: nodes that join the tree later are not driven.
    if (!fetched_) {
        activable_nodes_ = activable_nodes(tree());
        fetched_ = true;
    }
    if (sprite) sprite->show("sprites", 1);
    if (audio_player) audio_player->play_sound();
    drive_activables(activable_nodes_, emblem, true);
}

void Button::on_body_exited(Node* body) {
    if (!counts(body)) return;
    if (body_count_ > 0) --body_count_;
    if (body_count_ > 0) return;
    pressed_ = false;
    if (sprite) sprite->show("sprites", 0);
    // A level being taken down empties its buttons: that drives nothing.
    if (!audio_player_2 || !audio_player_2->is_inside_tree()) return;
    audio_player_2->play_sound();
    drive_activables(activable_nodes_, emblem, false);
}

std::unique_ptr<Button> build_button_scene() {
    using namespace mechanism_layers;
    auto made = std::make_unique<Button>();
    Button* b = made.get();
    b->sprite = b->add<SheetSprite>("Sprite", "button.json", "sprites", 0);
    b->sprite->position = {0.0f, BUTTON_SINK};
    b->emblem_sprite = b->add<SheetSprite>("Emblem", EMBLEM_SHEET, "emblems");
    b->emblem_sprite->position = {0.0f, BUTTON_SINK + 4.0f};
    auto* area = b->add<Area2D>("Area");
    // On no layer itself: the area only looks for others.
    area->collision_layer = 0;
    // The characters' own bodies and the boxes (solid ground: the area checks what it is).
    area->collision_mask = CHARA_BODY | WORLD;
    // Over the plate, from 6 px above the floor line down to it.
    add_rect_shape(area, "CollisionShape2D", {14.0f, 6.0f}, {0.0f, 5.0f});
    b->area = area;
    b->audio_player = b->add<MechanismSound>("AudioPlayer", "assets/sounds/button_press.wav");
    b->audio_player_2 = b->add<MechanismSound>("AudioPlayer2", "assets/sounds/button_release.wav");
    return made;
}

}  // namespace sb::game
