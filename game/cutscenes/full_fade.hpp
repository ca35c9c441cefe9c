// The full-screen rectangle of the end credits' last fade. The credits move it to their parent so
// that it outlives them: it covers the screen while the main menu opens beneath, then `fade_in`
// uncovers the menu and frees the rectangle.
#pragma once

#include "engine/core/handle.hpp"
#include "engine/render/color_rect.hpp"

namespace sb::game {

class FullFade : public sb::ColorRect {
  public:
    static constexpr double FADE_IN_DURATION = 2.0;  // s, to transparent

    explicit FullFade(std::string name = "full_fade") : ColorRect(std::move(name)) {}

    // Drawn only while this node is visible in the tree; the credits hide under the pause menu
    // and their rectangle, no longer below them, must hide with them. Cleared by `fade_in`.
    sb::Handle<sb::Node2D> shown_with;

    // Fades to transparent over FADE_IN_DURATION, then frees itself.
    void fade_in();
    bool is_fading_in() const { return fading_in_; }

    void draw(Canvas& canvas, const Transform2D& xf, const Color& mod, int z) override;

  private:
    bool fading_in_ = false;
};

}  // namespace sb::game
