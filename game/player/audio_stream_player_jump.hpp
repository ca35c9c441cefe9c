// The character's jump sound. At a win it is handed out of the level so that a jump sound still
// playing is not cut off when the level is replaced; `destroy` frees it shortly after.
#pragma once

#include "engine/audio/audio_stream_player.hpp"

namespace sb::game {

class AudioStreamPlayerJump : public sb::AudioStreamPlayer2D {
  public:
    // Long enough for the jump sound to end.
    static constexpr double DESTROY_DELAY = 0.5;

    explicit AudioStreamPlayerJump(std::string name = "AudioStreamPlayerJump")
        : AudioStreamPlayer2D(std::move(name)) {}

    // Frees the player after DESTROY_DELAY seconds (at once outside a tree).
    void destroy();
    bool is_being_destroyed() const { return destroying_; }

  private:
    bool destroying_ = false;
};

}  // namespace sb::game
