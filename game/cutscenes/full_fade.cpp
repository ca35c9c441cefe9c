/*
 * Uncovers the screen once and then frees the rectangle; later calls of fade_in are ignored, and
 * outside a tree, where no tween can run, it is freed without a fade.
 */
#include "game/cutscenes/full_fade.hpp"

#include "engine/core/tween.hpp"

namespace sb::game {

void FullFade::fade_in() {
    if (fading_in_) return;
    fading_in_ = true;
    shown_with.reset();
    if (!tree()) {
        modulate.a = 0.0f;
        queue_free();
        return;
    }
    auto tween = create_tween();
    tween->tween_field(&modulate.a, 0.0f, FADE_IN_DURATION);
    sb::Handle<sb::Node> self(this);
    tween->tween_callback([self] {
        if (sb::Node* node = self.get(); node && !node->is_queued_for_deletion())
            node->queue_free();
    });
}

void FullFade::draw(Canvas& canvas, const Transform2D& xf, const Color& mod, int z) {
    // Tested at each draw, so the rectangle comes back by itself when the credits do.
    if (sb::Node2D* with = shown_with.get(); with && !with->is_visible_in_tree()) return;
    ColorRect::draw(canvas, xf, mod, z);
}

}  // namespace sb::game
