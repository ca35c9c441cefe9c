/*
 * Switches the view between a camera that follows a character and the camera it was taken from.
 * Each frame process() checks for the press, copies the other camera's zoom and, while following,
 * moves to the character. toggle() flips the state and starts the glide, whose last step hands the
 * view back, so the replaced camera has to be remembered from one press to the next.
 */
#include "game/presentation/trailer_camera.hpp"

#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/input/input_map.hpp"
#include "game/player/player_chara.hpp"
#include "game/state/actions.hpp"
#include "game/state/global.hpp"

namespace sb::game {

TrailerCamera::TrailerCamera(std::string name) : Camera2D(std::move(name)) {}

TrailerCamera::~TrailerCamera() {
    if (move_) move_->kill();
}

void TrailerCamera::ready() {
    if (!view_camera) make_current();
}

// Falls back to view_camera when no camera has been noted yet or the noted one is gone.
sb::Camera2D* TrailerCamera::replaced_camera() const {
    if (sb::Camera2D* replaced = replaced_.get()) return replaced;
    return view_camera.get();
}

void TrailerCamera::take_view() {
    if (!view_camera || !tree()) return;
    sb::Camera2D* current = sb::Camera2D::find_current(tree()->root());
    // A press while this camera already has the view keeps the earlier note; otherwise it would
    // later hand the view back to itself.
    if (current != this) replaced_ = current;
    make_current();
}

void TrailerCamera::hand_back_view() {
    if (!view_camera) return;
    if (sb::Camera2D* camera = replaced_camera()) camera->make_current();
}

void TrailerCamera::toggle() {
    if (following_) {
        following_ = false;
        take_view();
        // The tween's callbacks hold a handle instead of `this` and check it before each use.
        sb::Handle<TrailerCamera> self(this);
        move_ = create_tween();
        move_
            ->tween_property<Vec2>([self] { return self ? self->position : Vec2{}; },
                                   [self](Vec2 p) {
                                       if (TrailerCamera* c = self.get()) c->position = p;
                                   },
                                   Vec2{0.0f, 0.0f}, MOVE_SECONDS)
            .set_trans(sb::Trans::Quad)
            .set_ease(sb::Ease::InOut);
        move_->tween_callback([self] {
            if (TrailerCamera* c = self.get()) c->hand_back_view();
        });
        return;
    }
    if (move_ && move_->is_valid()) move_->complete();
    move_.reset();
    following_ = true;
    take_view();
}

void TrailerCamera::process(double) {
    if (tree() && sb::InputMap::of(*tree()).is_action_just_pressed(action::TRAILER)) toggle();
    if (view_camera)
        if (const sb::Camera2D* replaced = replaced_camera()) zoom = replaced->zoom;
    // Following is off during the glide, so the position set by the tween is not overwritten
    // below.
    if (!following_) return;
    // The right character; taken as the target as soon as it exists.
    if (PlayerChara* chara = Global::get().player_charas[1].get())
        set_global_position(chara->global_position());
}

}  // namespace sb::game
