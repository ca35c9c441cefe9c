// Players as scene nodes. AudioStreamPlayer plays a stream as it is (music, interface sounds);
// AudioStreamPlayer2D is placed in the world and heard relative to the server's 2D listener.
//
//   auto* p = parent->add<AudioStreamPlayer>("Jump");
//   p->set_stream(load_audio_sample(cache, "assets/sounds/jump.wav"));
//   p->set_bus(2);
//   p->finished.connect([] { ... });
//   p->play();
//
// A player works only inside a tree; it stops when it leaves. It pauses with its node: a player
// that stops processing while the tree is paused holds its place and resumes with the tree.
#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "engine/audio/audio_server.hpp"
#include "engine/audio/audio_voice.hpp"
#include "engine/core/node.hpp"
#include "engine/core/node2d.hpp"
#include "engine/core/scene_tree.hpp"

namespace sb {

template <class Base>
class BasicAudioPlayer : public Base {
  public:
    explicit BasicAudioPlayer(std::string name) : Base(std::move(name)), voice_(this, as_node2d()) {
        voice_.on_finished = [this] { finished.emit(); };
    }

    void set_stream(std::shared_ptr<AudioStream> stream) { voice_.set_stream(std::move(stream)); }
    const std::shared_ptr<AudioStream>& stream() const { return voice_.stream(); }

    // Starts from `from` seconds, or restarts; clears a pause.
    void play(double from = 0.0) { voice_.play(from); }
    void stop() { voice_.stop(); }
    void seek(double to) { voice_.seek(to); }
    bool is_playing() const { return voice_.is_playing(); }
    void set_playing(bool on) { on ? play() : stop(); }
    // Seconds into the stream at pitch 1; 0 while stopped.
    double playback_position() const { return voice_.playback_position(); }

    void set_stream_paused(bool paused) { voice_.set_paused(paused); }
    bool stream_paused() const { return voice_.paused(); }
    void set_volume_db(float db) { voice_.set_volume_db(db); }
    float volume_db() const { return voice_.volume_db(); }
    void set_pitch_scale(float pitch) { voice_.set_pitch_scale(pitch); }
    float pitch_scale() const { return voice_.pitch_scale(); }
    void set_bus(int bus) { voice_.set_bus(bus); }
    int bus() const { return voice_.bus(); }
    void set_looping(bool looping) { voice_.set_looping(looping); }
    bool looping() const { return voice_.looping(); }

    // Plays as soon as the player enters a tree.
    bool autoplay = false;
    // The stream ran to its end (not emitted by stop or by leaving the tree).
    Signal<> finished;

    AudioVoice& voice() { return voice_; }
    const AudioVoice& voice() const { return voice_; }

  protected:
    void enter_tree() override {
        voice_.attach(&audio_server(*this->tree()));
        if (autoplay) play();
    }
    void exit_tree() override { voice_.detach(); }

    AudioVoice voice_;

  private:
    const Node2D* as_node2d() {
        if constexpr (std::is_base_of_v<Node2D, Base>)
            return this;
        else
            return nullptr;
    }
};

class AudioStreamPlayer : public BasicAudioPlayer<Node> {
  public:
    explicit AudioStreamPlayer(std::string name = "AudioStreamPlayer")
        : BasicAudioPlayer<Node>(std::move(name)) {}
};

class AudioStreamPlayer2D : public BasicAudioPlayer<Node2D> {
  public:
    explicit AudioStreamPlayer2D(std::string name = "AudioStreamPlayer2D")
        : BasicAudioPlayer<Node2D>(std::move(name)) {}

    // Silent beyond this distance from the listener, in world pixels.
    void set_max_distance(float d) { voice_.max_distance = d; }
    float max_distance() const { return voice_.max_distance; }
    // The exponent of the fall-off with distance (1 linear, 2 steeper).
    void set_attenuation(float a) { voice_.attenuation = a; }
    float attenuation() const { return voice_.attenuation; }
    // 0 keeps it centred, 1 pans fully at the listener's half width.
    void set_panning_strength(float s) { voice_.panning_strength = s; }
    float panning_strength() const { return voice_.panning_strength; }
};

}  // namespace sb
