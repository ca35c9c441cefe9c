/*
 * Turns a tap on the screen into a call on a menu's option list. Entering the tree connects the
 * input and defers the setup, which finds the option's index, moves the node into the scaler's
 * container and maps its world rectangle to screen pixels. Presses are then tested against that
 * screen rectangle. Flags record which connections exist, so that re-entering the tree does not
 * double them and leaving it drops just those that were made.
 */
#include "game/touch/clickable_area.hpp"

#include "engine/core/canvas.hpp"

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_map.hpp"
#include "game/input/general_input_controller.hpp"
#include "game/presentation/sub_viewport_container.hpp"
#include "game/state/global.hpp"
#include "game/touch/touch_screen.hpp"

#include <cstdlib>

namespace sb::game {

namespace {
// The environment is read once, so a later change has no effect. Only the first character counts:
// "1" and "10" both switch the outlines on.
bool touch_areas_shown() {
    static const bool shown = [] {
        const char* v = std::getenv("STAFFBOUND_SHOW_TOUCH_AREAS");
        return v && v[0] == '1';
    }();
    return shown;
}
}  // namespace

void ClickableArea::draw(Canvas& canvas, const Transform2D& /*xf*/, const Color& /*color*/, int z) {
    if (!touch_areas_shown() || !initialized_ || !enabled_) return;
    // An outline of the world rectangle the area answers for, drawn where the world is.
    const Color edge = action == Action::Accept ? Color::hex("#4fa3c7") : Color::hex("#ff9e5e");
    const Rect2 r =
        world_rect_of && index_ >= 0 ? world_rect_of(index_) : Rect2{world_position_, world_size_};
    if (r.size.x <= 0.0f || r.size.y <= 0.0f) return;
    const Transform2D none;
    // Four strips one unit thick form the frame; for a height of 10 the bottom strip starts 9
    // below the top, keeping the outline inside the rectangle.
    canvas.draw_rect({r.position, {r.size.x, 1.0f}}, none, edge, z + 300);
    canvas.draw_rect({{r.position.x, r.position.y + r.size.y - 1.0f}, {r.size.x, 1.0f}}, none, edge,
                     z + 300);
    canvas.draw_rect({r.position, {1.0f, r.size.y}}, none, edge, z + 300);
    canvas.draw_rect({{r.position.x + r.size.x - 1.0f, r.position.y}, {1.0f, r.size.y}}, none, edge,
                     z + 300);
}

void ClickableArea::enter_tree() {
    if (!Global::get().mobile) {
        queue_free();
        return;
    }
    if (!input_connected_) {
        input_connection_ = sb::InputMap::of(*tree()).input_event.connect(
            this, [this](const sb::InputEvent& e) { handle_touch(e); });
        input_connected_ = true;
    }
    if (autoinitilize && !initialized_) {
        // The node may be freed before the deferred call runs, hence the handle. The flag is
        // tested again inside because initialize() may have been called directly in the meantime.
        sb::Handle<ClickableArea> self(this);
        call_deferred([self] {
            if (ClickableArea* a = self.get(); a && !a->initialized_) a->initialize();
        });
    }
}

void ClickableArea::exit_tree() {
    if (input_connected_ && tree())
        sb::InputMap::of(*tree()).input_event.disconnect(input_connection_);
    input_connected_ = false;
    if (size_connected_)
        if (SubViewportContainer* scaler = Global::get().subviewport_container.get())
            scaler->size_changed.disconnect(size_connection_);
    size_connected_ = false;
}

void ClickableArea::initialize() {
    if (!tree()) return;
    // Setup enables the area, so a disable() made before it does not last.
    enable();
    // Set before the move below, so that entering the tree again does not queue a second setup.
    initialized_ = true;
    // Taken before the move, while the old parent still determines the world position.
    world_position_ = global_position();
    world_size_ = size;
    sb::Node* option = marker2D ? marker2D.get() : parent();
    auto* list = dynamic_cast<ClickableOptions*>(options.get());
    // With -1 the area ignores touches until set_index() gives it a valid index.
    index_ = list && option ? list->index_of_option(option) : -1;
    // Into the scaler's container, keeping its place: the menu loader frees them all there.
    SubViewportContainer* scaler = Global::get().subviewport_container.get();
    sb::Node2D* container = scaler ? scaler->clickable_areas_container.get() : nullptr;
    if (container && parent() != container && parent()) {
        sb::Handle<ClickableArea> self(this);
        std::unique_ptr<sb::Node> me = parent()->remove_child(this);
        // The world position becomes the local one, which keeps the place as long as the container
        // has no transform of its own.
        position = world_position_;
        container->add_child(std::move(me));
        // Stops before touching any member if adding the node led to its being freed.
        if (!self) return;
    }
    if (scaler && !size_connected_) {
        size_connection_ = scaler->size_changed.connect(this, [this] { reposition(); });
        size_connected_ = true;
    }
    reposition();
    sb::Handle<ClickableArea> self(this);
    call_deferred([self] {
        if (ClickableArea* a = self.get()) a->reposition();
    });
}

void ClickableArea::reposition() {
    // Without the callback or a valid index, the rectangle remembered at setup is mapped again.
    if (world_rect_of && index_ >= 0) {
        const Rect2 world = world_rect_of(index_);
        world_position_ = world.position;
        world_size_ = world.size;
    }
    // Mapping both corners scales the size too: at four times with no offset, position (10, 20)
    // and size (30, 10) become (40, 80) and (120, 40).
    const Vec2 a = world_to_screen(tree(), world_position_);
    const Vec2 b = world_to_screen(tree(), world_position_ + world_size_);
    screen_rect_ = Rect2{a, b - a};
}

bool ClickableArea::handle_touch(const sb::InputEvent& e) {
    if (!enabled_ || !initialized_ || index_ < 0 || !can_process()) return false;
    if (e.type != sb::InputEventType::ScreenTouch || !e.pressed) return false;
    // Taps only: a press made with a mouse or a controller as the last device is not one.
    if (GeneralInputController* tracker = Global::get().general_input_controller.get())
        if (tracker->last_action_device != GeneralInputController::DEVICE_TOUCH) return false;
    if (world_rect_of) reposition();
    const Rect2 r = screen_rect_;
    // The test below includes the edges, so an empty rectangle would still accept a touch exactly
    // on its corner.
    if (r.size.x <= 0.0f || r.size.y <= 0.0f) return false;
    if (e.position.x < r.position.x || e.position.y < r.position.y ||
        e.position.x > r.position.x + r.size.x || e.position.y > r.position.y + r.size.y)
        return false;
    auto* list = dynamic_cast<ClickableOptions*>(options.get());
    if (!list || !list->takes_clicks()) return false;
    // No member is read after these calls. Keep it so, since accepting an option can lead to a
    // change of screen, which frees the areas.
    switch (action) {
        case Action::Accept:
            list->accept_from_click(index_);
            break;
        case Action::Decrease:
            list->decrease_from_click(index_);
            break;
        case Action::Increase:
            list->increase_from_click(index_);
            break;
    }
    return true;
}

}  // namespace sb::game
