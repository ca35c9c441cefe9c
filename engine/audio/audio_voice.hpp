// One player's playback: its settings, its place in the stream and, while it plays on a device,
// its OpenAL sources (one per layer). A player node owns one and hands it to its tree's server on
// entering; outside a tree the settings are kept and play() does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/audio_stream.hpp"

namespace sb {

class AudioServer;
class Node;
class Node2D;

class AudioVoice {
  public:
    // `owner` pauses the voice when it stops processing; `positional` places it in 2D.
    explicit AudioVoice(Node* owner, const Node2D* positional = nullptr);
    ~AudioVoice();
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    void attach(AudioServer* server);
    // Stops without `finished` and gives the sources back.
    void detach();
    AudioServer* server() const { return server_; }

    // Replacing the stream stops the voice.
    void set_stream(std::shared_ptr<AudioStream> stream);
    const std::shared_ptr<AudioStream>& stream() const { return stream_; }

    // Starts from `from` seconds (restarts when already playing) and lifts a pause.
    void play(double from = 0.0);
    void stop();
    // Moves within the playing stream; ignored while stopped.
    void seek(double to);
    bool is_playing() const { return playing_; }
    // Seconds into the stream (at pitch 1); 0 while stopped.
    double playback_position() const;

    void set_paused(bool paused);
    bool paused() const { return user_paused_; }
    void set_volume_db(float db);
    float volume_db() const { return volume_db_; }
    // Clamped to [1/64, 16]; 2 plays an octave up and twice as fast.
    void set_pitch_scale(float pitch);
    float pitch_scale() const { return pitch_scale_; }
    void set_bus(int bus);
    int bus() const { return bus_; }
    void set_looping(bool looping);
    bool looping() const { return looping_; }

    // Positional settings (2D players): silent beyond `max_distance`, gain (1 - d / max) ^
    // `attenuation` inside it, panned by `panning_strength` (0 keeps it centred).
    float max_distance = 2000.0f;
    float attenuation = 1.0f;
    float panning_strength = 1.0f;
    // The gain and pan (-1 left, 1 right) the listener gives it now.
    float positional_gain() const { return positional_gain_; }
    float pan() const { return pan_; }

    // Called when the stream ends by itself (not on stop or replace).
    std::function<void()> on_finished;

  private:
    friend class AudioServer;

    bool effectively_paused() const { return user_paused_ || tree_paused_; }

    Node* owner_;
    const Node2D* positional_;
    AudioServer* server_ = nullptr;
    std::shared_ptr<AudioStream> stream_;
    float volume_db_ = 0.0f;
    float pitch_scale_ = 1.0f;
    int bus_ = 0;
    bool looping_ = false;
    bool user_paused_ = false;

    // Playback state, kept by the server.
    bool playing_ = false;
    bool tree_paused_ = false;
    bool finish_pending_ = false;  // reached its end where no source can tell (see the server)
    bool clocked_ = true;          // keeps its own clock instead of reading a source
    double clock_position_ = 0.0;
    double pending_from_ = 0.0;  // where sources that have not started yet will start
    std::vector<unsigned> sources_;
    std::vector<std::shared_ptr<AudioSample>> layers_;  // the samples now on the sources
    uint64_t layer_revision_ = ~uint64_t{0};
    float positional_gain_ = 1.0f;
    float pan_ = 0.0f;
};

}  // namespace sb
