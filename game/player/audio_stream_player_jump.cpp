/*
 * Marks the player once as being destroyed and frees it by timer, through a handle in case it goes
 * earlier.
 */
#include "game/player/audio_stream_player_jump.hpp"

namespace sb::game {

void AudioStreamPlayerJump::destroy() {
    if (destroying_) return;
    destroying_ = true;
    SceneTree* t = tree();
    if (!t) return;
    Handle<Node> self(this);
    auto timer = t->create_timer(DESTROY_DELAY, true);
    timer->timeout.connect([self] {
        if (Node* n = self.get()) n->queue_free();
    });
}

}  // namespace sb::game
