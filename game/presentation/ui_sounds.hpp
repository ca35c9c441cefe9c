// The short interface sounds of the menus. They share two players: a new sound goes to the first
// one unless it is busy, and then to the second, cutting whatever that one played. So at most two
// are heard at once and a sound on the first player is never cut by a newer one. Restarting the
// level from the pause menu has its own player.
//
// It runs while the tree is paused: the pause menu and everything opened from it use it.
#pragma once

#include <array>
#include <memory>

#include "engine/audio/audio_stream.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/node.hpp"

namespace sb {
class AudioStreamPlayer;
}

namespace sb::game {

class UiSounds : public sb::Node {
  public:
    // Interface sounds are heard on the second effects bus.
    static constexpr int BUS = 3;

    UiSounds();

    // --- set in the scene ------------------------------------------------------------------------
    std::array<sb::Handle<sb::AudioStreamPlayer>, 2> ui_players;
    std::shared_ptr<sb::AudioStream> accept_sound;
    std::shared_ptr<sb::AudioStream> back_sound;
    std::shared_ptr<sb::AudioStream> selection_sound;
    std::shared_ptr<sb::AudioStream> lateral_sound;
    std::shared_ptr<sb::AudioStream> invalid_sound;
    std::shared_ptr<sb::AudioStream> remap_sound;
    std::shared_ptr<sb::AudioStream> key_sound;
    sb::Handle<sb::AudioStreamPlayer> reset_player;

    virtual void play_accept() { play_sound(accept_sound); }
    virtual void play_back() { play_sound(back_sound); }
    virtual void play_invalid() { play_sound(invalid_sound); }
    virtual void play_selection() { play_sound(selection_sound); }
    virtual void play_lateral() { play_sound(lateral_sound); }
    virtual void play_remap() { play_sound(remap_sound); }
    virtual void play_key() { play_sound(key_sound); }
    virtual void play_reset();
    virtual void play_sound(const std::shared_ptr<sb::AudioStream>& sound);
};

// The node "ui_sounds" of the main scene: its players and the game's interface sounds.
std::unique_ptr<UiSounds> build_ui_sounds();

}  // namespace sb::game
