/*
 * Two ways to put a scene under a camera that a small node refits to the view size in each process
 * call; one builds the test card, the other brings its own camera.
 */
#include "app/test_scene.hpp"

#include <algorithm>

#include "app/app_loop.hpp"
#include "engine/render/camera2d.hpp"
#include "engine/render/display.hpp"
#include "engine/render/test_card.hpp"

namespace sb::app {

namespace {
// Zooms the current camera so the whole native picture shows, as large as the view allows.
class FitCamera : public Node {
  public:
    FitCamera() : Node("FitCamera") {}

  protected:
    void process(double) override {
        Camera2D* camera = Camera2D::find_current(tree()->root());
        if (!camera) return;
        ViewRect v = tree()->service<Display>().view_rect();
        // The tighter axis wins: a 1920 x 1080 view gives min(4.29, 4.22), so 4.22 and spare width
        // at the sides.
        float zoom = std::min(float(v.width) / NATIVE_WIDTH, float(v.height) / NATIVE_HEIGHT);
        camera->zoom = {zoom, zoom};
    }
};
}  // namespace

void build_test_scene(SceneTree& tree) {
    build_test_card(tree.root(), tree.service<TextureRegistry>());
    tree.root()->add<FitCamera>();
}

void add_fit_camera(SceneTree& tree) {
    auto* camera = tree.root()->add<Camera2D>("Camera");
    camera->position = {NATIVE_WIDTH / 2.0f, NATIVE_HEIGHT / 2.0f};
    camera->make_current();
    // Camera and fitter both keep processing while the tree is paused.
    camera->set_process_mode(Node::ProcessMode::Always);
    tree.root()->add<FitCamera>()->set_process_mode(Node::ProcessMode::Always);
}

}  // namespace sb::app
