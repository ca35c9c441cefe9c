// A camera for recording footage. It follows the right character; a press of `trailer` glides it
// to the world origin and holds it there, the next press lets it follow again.
#pragma once

#include <memory>
#include <string>

#include "engine/render/camera2d.hpp"

namespace sb {
class Tween;
}

namespace sb::game {

class TrailerCamera : public sb::Camera2D {
  public:
    static constexpr double MOVE_SECONDS = 1.0;

    explicit TrailerCamera(std::string name = "TrailerCamera");
    ~TrailerCamera() override;

    bool is_following() const { return following_; }
    // Runs what a press of `trailer` does (also reached from the action each frame).
    void toggle();

  protected:
    void ready() override;
    void process(double delta) override;

  private:
    bool following_ = true;
    std::shared_ptr<sb::Tween> move_;
};

}  // namespace sb::game
