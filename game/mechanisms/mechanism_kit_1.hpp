// Parts shared by the boxes, crushers and the activation network: sprites that show a named
// picture of a mechanism sheet, sounds that load themselves and count their plays, chain strips,
// and the collision layers the mechanisms use (those of the character scene).
//
// The art is read when a part enters a tree whose texture registry has a data folder; elsewhere
// (tests, headless tools) a sprite keeps the name of what it shows and draws nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/audio_stream_player.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/render/animated_sprite2d.hpp"
#include "game/player/player_scene.hpp"

namespace sb::game {

namespace mechanism_layers {
using namespace player_layers;
}  // namespace mechanism_layers

// The bus of the game's effects.
constexpr int MECHANISM_EFFECTS_BUS = 2;

// Where a mechanism's sheets lie.
constexpr const char* MECHANISM_SHEETS = "assets/sprites/mechanisms/";

// A sprite showing one picture of a sheet: an animation name and a frame in it.
class SheetSprite : public sb::AnimatedSprite2D {
  public:
    SheetSprite(std::string name, std::string sheet, std::string animation, int frame = 0);
    // Shows frame `frame` of `animation`; remembered when the art is not there.
    void show(const std::string& animation, int frame = 0);
    const std::string& shown() const { return shown_; }
    int shown_frame() const { return shown_frame_; }
    const std::string& sheet() const { return sheet_; }

  protected:
    void ready() override;

  private:
    std::string sheet_;  // file name under MECHANISM_SHEETS, "box.json"
    std::string shown_;
    int shown_frame_ = 0;
};

// A positional effect that loads its sound when it enters the tree and counts what it is asked
// to play, so a level and its tests can tell a landing thud from silence.
class MechanismSound : public sb::AudioStreamPlayer2D {
  public:
    MechanismSound(std::string name, std::string path, bool loop = false);
    void play_sound(float pitch = 1.0f);
    // Starts only when it is not playing already.
    void play_unless_playing();
    void stop_sound();
    int plays() const { return plays_; }
    bool sounding() const { return sounding_; }
    const std::string& path() const { return path_; }
    void set_path(std::string path);

  protected:
    void ready() override;

  private:
    void load();
    std::string path_;
    bool loop_ = false;
    int plays_ = 0;
    bool sounding_ = false;  // started and not stopped since (loops; the device may be silent)
};

// A column of chain pictures, `height` px down from the node, cut from the top of `frame`'s cell
// and repeated every `period` px (the last piece cut short).
class ChainStrip : public sb::Node2D {
  public:
    ChainStrip(std::string name, std::string sheet, std::string animation, float period);
    float height = 0.0f;  // px

    void draw(sb::Canvas& canvas, const sb::Transform2D& xf, const sb::Color& color,
              int z) override;

  protected:
    void ready() override;

  private:
    std::string sheet_;
    std::string animation_;
    float period_;
    std::shared_ptr<sb::SpriteFrames> frames_;
};

// A rectangle shape of `size` centred at `at` under `parent`.
sb::CollisionShape2D* add_rect_shape(sb::Node* parent, const char* name, sb::Vec2 size,
                                     sb::Vec2 at = {});

// The picture sheets of the mechanisms, loaded once per texture registry; nullptr without art.
std::shared_ptr<sb::SpriteFrames> mechanism_frames(const sb::Node& node, const std::string& sheet);

// Runs `fn` once in the next frame, before its per-frame updates, while `owner` lives. For
// retries: a deferred call made while the deferred calls run would run again in the same frame.
void call_next_frame(sb::Node& owner, std::function<void()> fn);

// Disables or enables a shape at the end of the frame (changes made while areas report).
void set_shape_disabled_deferred(sb::CollisionShape2D* shape, bool disabled);

}  // namespace sb::game
