// A label that shows the frame rate the tree measures, as a whole number.
#pragma once

#include "engine/render/label.hpp"

namespace sb::game {

class FpsCounter : public sb::Label {
  public:
    FpsCounter() : Label("fps_counter") { set_process_mode(ProcessMode::Always); }

  protected:
    void process(double delta) override;
};

}  // namespace sb::game
