// The tutorial's hints, placed as objects of its map: a key cap (`tutorial_key`) that shows one
// binding of an action (a letter on a small cap, a longer name on a wide cap, an arrow for an
// arrow key, a stick with its direction for a stick), and a controller picture
// (`tutorial_controller`) that stands in for a whole set of caps still on the default controller
// binding. The tutorial itself decides what each shows.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"
#include "engine/render/label.hpp"
#include "engine/render/sprite2d.hpp"

namespace sb::game {

// A key cap's plate: the cap picture, cut in three and stretched to `width`, centred on the node.
class KeyCapPlate : public sb::Node2D {
  public:
    static constexpr float HEIGHT = 20.0f;  // px
    static constexpr float EDGE = 6.0f;     // px of the picture kept at either end
    explicit KeyCapPlate(std::string name) : Node2D(std::move(name)) {}
    sb::Texture texture;
    float width = HEIGHT;
    void draw(sb::Canvas& canvas, const sb::Transform2D& xf, const sb::Color& color,
              int z) override;
};

class TutorialKey : public sb::Node2D {
  public:
    static constexpr const char* SHEET = "assets/ui/tutorial_key.png";
    static constexpr float FRAME = 20.0f;  // px, the sheet's frames
    // Frames of the sheet.
    static constexpr int FRAME_CAP = 0;
    static constexpr int FRAME_ARROW = 1;
    static constexpr int FRAME_STICK_LEFT = 2;
    static constexpr int FRAME_STICK_RIGHT = 3;
    // A stick and its arrow side by side on the wide cap.
    static constexpr float STICK_CAP_WIDTH = 40.0f;  // px
    // Room beside a name on the wide cap.
    static constexpr float TEXT_MARGIN = 10.0f;  // px
    // Names up to this many characters fit the small cap.
    static constexpr int SMALL_CAP_CHARACTERS = 2;
    static constexpr float CAPTION_WIDTH = 120.0f;  // px, centred under the cap

    // `action`: the action whose binding the cap shows; `caption`: a text key said under the cap
    // ("" none), for an action a player cannot guess from where the cap stands.
    explicit TutorialKey(std::string action, std::string caption = {});

    const std::string action;
    const std::string caption;
    sb::Handle<sb::Label> caption_label;

    // --- parts (made here) --------------------------------------------------------------------
    sb::Handle<KeyCapPlate> color_rect_small;
    sb::Handle<KeyCapPlate> color_rect_large;
    sb::Handle<sb::Label> label_small;
    sb::Handle<sb::Label> label_large;
    sb::Handle<sb::Sprite2D> sprite;                        // the arrow on the small cap
    std::array<sb::Handle<sb::Sprite2D>, 2> large_sprites;  // 0 the stick, 1 the arrow

    // Shows one binding: `text` in the current language, `english_text` the English name that
    // tells arrows and sticks apart.
    void set_key(const std::string& text, const std::string& english_text);

    // What the cap shows now, for tests: "arrow 90", "stick left -90", "small A", "large Space".
    std::string shown() const;

  protected:
    void ready() override;
};

// The controller picture for one set: 0 the left hand's, 1 the right hand's, 2 reset.
class TutorialController : public sb::Node2D {
  public:
    static constexpr const char* SHEET = "assets/ui/tutorial_controller.png";
    static constexpr float WIDTH = 44.0f;   // px
    static constexpr float HEIGHT = 28.0f;  // px
    explicit TutorialController(int set);
    const int set;
    sb::Handle<sb::Sprite2D> picture;

  protected:
    void ready() override;
};

}  // namespace sb::game
