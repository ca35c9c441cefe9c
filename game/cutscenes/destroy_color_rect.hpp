// A colour rectangle wanted only while a scene is being laid out (a guide to where text or a
// picture may go): it hides itself as soon as the scene starts.
#pragma once

#include "engine/render/color_rect.hpp"

namespace sb::game {

class DestroyColorRect : public sb::ColorRect {
  public:
    explicit DestroyColorRect(std::string name = "destroy_color_rect")
        : ColorRect(std::move(name)) {}

  protected:
    void ready() override { visible = false; }
};

}  // namespace sb::game
