// The camera of the view. Its global position, zoom (screen pixels per world pixel) and offset
// make the ViewCamera the renderer draws with. The tree's current camera is the one last made
// current, or else the first enabled camera that entered the tree.
#pragma once

#include "engine/core/node2d.hpp"
#include "engine/render/view_camera.hpp"

namespace sb {

class Camera2D : public Node2D {
  public:
    enum class AnchorMode { FixedTopLeft, DragCenter };

    explicit Camera2D(std::string name = "Camera2D") : Node2D(std::move(name)) {}

    Vec2 zoom{1.0f, 1.0f};
    Vec2 offset;
    AnchorMode anchor_mode = AnchorMode::DragCenter;
    bool enabled = true;

    void make_current();
    bool is_current() const;
    ViewCamera view_camera() const;

    // The camera the view follows, or nullptr when the tree has none.
    static Camera2D* find_current(Node* root);

  protected:
    void enter_tree() override;
    void exit_tree() override;

  private:
    bool current_ = false;
};

}  // namespace sb
