// A camera for recording footage. It follows the right character; a press of `trailer` glides it
// to the origin of its parent and holds it there, the next press lets it follow again.
//
// Beside the view's own camera (`view_camera` set, as in the main scene) it waits unseen until the
// first press, shows the view at the zoom of the camera it took the view from, and hands the view
// back to that camera once it holds at the origin, which is where the view camera stands:
// recording never takes the normal picture away for good.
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

    // The view's own camera, or none: then this camera takes the view as it starts.
    sb::Handle<sb::Camera2D> view_camera;

    bool is_following() const { return following_; }
    // Runs what a press of `trailer` does (also reached from the action each frame).
    void toggle();

  protected:
    void ready() override;
    void process(double delta) override;

  private:
    void take_view();
    void hand_back_view();
    sb::Camera2D* replaced_camera() const;

    bool following_ = true;
    sb::Handle<sb::Camera2D> replaced_;  // the camera that had the view before a press
    std::shared_ptr<sb::Tween> move_;
};

}  // namespace sb::game
