/*
 * Keeps a player's settings and passes playback requests to the audio server it is attached to.
 * Setters store the value first and then ask the server to apply it, so changes made while
 * detached are kept, whereas play, stop and seek do nothing without a server.
 */
#include "engine/audio/audio_voice.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_server.hpp"

namespace sb {

namespace {
constexpr float MIN_PITCH = 1.0f / 64.0f;
constexpr float MAX_PITCH = 16.0f;
constexpr float MAX_VOLUME_DB = 24.0f;
}  // namespace

AudioVoice::AudioVoice(Node* owner, const Node2D* positional)
    : owner_(owner), positional_(positional) {}

AudioVoice::~AudioVoice() {
    detach();
}

void AudioVoice::attach(AudioServer* server) {
    // Attaching to the same server again returns here, so playback is not cut off by detach().
    if (server_ == server) return;
    detach();
    server_ = server;
    if (server_) server_->attach(this);
}

void AudioVoice::detach() {
    if (!server_) return;
    server_->detach(this);
    server_ = nullptr;
}

void AudioVoice::set_stream(std::shared_ptr<AudioStream> stream) {
    if (stream == stream_) return;
    // Stops while stream_ still holds the old stream, so the server never stops a voice whose
    // stream has already been swapped.
    stop();
    stream_ = std::move(stream);
    layer_revision_ = ~uint64_t{0};
}

void AudioVoice::play(double from) {
    if (server_) server_->voice_play(*this, from);
}

void AudioVoice::stop() {
    if (server_) server_->voice_stop(*this);
}

void AudioVoice::seek(double to) {
    if (server_) server_->voice_seek(*this, to);
}

double AudioVoice::playback_position() const {
    return server_ ? server_->voice_position(*this) : 0.0;
}

void AudioVoice::set_paused(bool paused) {
    if (paused == user_paused_) return;
    user_paused_ = paused;
    if (server_) server_->voice_sync_pause(*this);
}

void AudioVoice::set_volume_db(float db) {
    // NaN would pass through std::min unchanged; minus infinity is accepted and means silence.
    if (std::isnan(db)) return;
    volume_db_ = std::min(db, MAX_VOLUME_DB);
    if (server_) server_->apply_gains(*this);
}

void AudioVoice::set_pitch_scale(float pitch) {
    if (!std::isfinite(pitch)) return;
    pitch_scale_ = std::clamp(pitch, MIN_PITCH, MAX_PITCH);
    if (server_) server_->apply_pitch_and_loop(*this);
}

void AudioVoice::set_bus(int bus) {
    bus_ = bus;
    if (server_) server_->apply_gains(*this);
}

void AudioVoice::set_looping(bool looping) {
    looping_ = looping;
    if (server_) server_->apply_pitch_and_loop(*this);
}

}  // namespace sb
