// A floor button: held down by any character or box resting on it, it keeps the bars containers
// of its emblem open; when the last weight leaves, the bars close again. The plate shows when it
// is held down.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"
#include "engine/physics/area_2d.hpp"
#include "game/mechanisms/mechanism_kit_1.hpp"

namespace sb::game {

class Button : public sb::Node2D {
  public:
    Button();

    int emblem = 1;
    // Hung upside down (a ceiling button): vertical scale -1.
    bool flip_v = false;
    sb::Handle<SheetSprite> sprite;  // "sprites": 0 released, 1 pressed
    sb::Handle<SheetSprite> emblem_sprite;
    sb::Handle<MechanismSound> audio_player;    // press
    sb::Handle<MechanismSound> audio_player_2;  // release
    sb::Handle<sb::Area2D> area;

    bool is_pressed() const { return pressed_; }
    int body_count() const { return body_count_; }
    void on_body_entered(sb::Node* body);
    void on_body_exited(sb::Node* body);

  protected:
    void ready() override;

  private:
    static bool counts(sb::Node* body);

    int body_count_ = 0;
    std::vector<sb::Handle<sb::Node>> activable_nodes_;
    bool fetched_ = false;
    bool pressed_ = false;
};

std::unique_ptr<Button> build_button_scene();

}  // namespace sb::game
