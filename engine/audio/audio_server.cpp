/*
 * Plays sounds through OpenAL for a set of registered voices, mixing to a real device, to a
 * loopback buffer, or to nothing at all. A voice's stream becomes one or more layers, and layer i
 * owns source i and, when streamed, feed i; these parallel lists must stay in step. Once per frame
 * `update` takes up a finished device opening, uploads decoded samples, then refreshes, feeds and
 * finishes the voices. A voice with no usable sources runs on a plain clock, so it still ends on
 * time. OpenAL calls act on the current context, so the methods bind it first.
 */
#include "engine/audio/audio_server.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/audio/audio_stream_feed.hpp"
#include "engine/audio/decibels.hpp"
#include "engine/audio/library_logs.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node2d.hpp"
#include "engine/core/scene_tree.hpp"

namespace sb {

namespace {

using LoopbackOpenFn = ALCdevice*(ALC_APIENTRY*)(const ALCchar*);
using FormatSupportedFn = ALCboolean(ALC_APIENTRY*)(ALCdevice*, ALCsizei, ALCenum, ALCenum);
using RenderFn = void(ALC_APIENTRY*)(ALCdevice*, ALCvoid*, ALCsizei);
using UpdatesFn = void(AL_APIENTRY*)();

constexpr int SILENT_RATE = 48000;
// Frames mixed per call; streamed pieces are topped up between calls, as a device's mixer would
// find them.
constexpr int RENDER_CHUNK = 1024;
// Counted in calls of update(), so about ten seconds at 60 frames a second.
constexpr uint64_t SWEEP_EVERY = 600;  // frames between drops of unused buffers
// About +24 dB. OpenAL caps a source at gain 1 by default, so make_sources raises that cap to this
// value and apply_gains clamps to it after multiplying all the volumes.
constexpr float MAX_SOURCE_GAIN = 16.0f;

// A layer's place in the result is its index everywhere else: in sources_, in feeds_ and in
// layer_gain. A null stream or one of another type gives an empty list, which voice_play treats as
// nothing to hear.
std::vector<std::shared_ptr<AudioSample>> layers_of(const std::shared_ptr<AudioStream>& stream) {
    if (auto sync = std::dynamic_pointer_cast<AudioStreamSynchronized>(stream)) {
        std::vector<std::shared_ptr<AudioSample>> out;
        for (int i = 0; i < sync->layer_count(); ++i) out.push_back(sync->layer(i));
        return out;
    }
    if (auto sample = std::dynamic_pointer_cast<AudioSample>(stream)) return {sample};
    return {};
}

float layer_gain(const AudioStream* stream, int layer) {
    if (auto sync = dynamic_cast<const AudioStreamSynchronized*>(stream))
        return db_to_linear(sync->layer_volume_db(layer));
    return 1.0f;
}

// The frame of `layer` at `seconds` into the piece, or -1 when the layer has ended there.
ALint frame_at(const AudioSample& layer, double seconds, bool looping) {
    // For a layer of 2 seconds at 44100 Hz, second 5 wraps to second 1 and gives frame 44100 when
    // looping, and -1 when not.
    if (layer.frames() <= 0) return -1;
    double len = layer.length();
    if (seconds >= len) {
        if (!looping) return -1;
        seconds = std::fmod(seconds, len);
    }
    auto f = static_cast<int64_t>(seconds * layer.sample_rate());
    // The clamp keeps a rounded result on a real frame, since an offset at or past the end is
    // refused by OpenAL.
    return static_cast<ALint>(std::clamp<int64_t>(f, 0, layer.frames() - 1));
}

ALCdevice* dev(void* p) {
    return static_cast<ALCdevice*>(p);
}
ALCcontext* ctx(void* p) {
    return static_cast<ALCcontext*>(p);
}

ALint source_state(ALuint source) {
    // Starts as stopped, so a query that fails reads as a source that has ended instead of an
    // undefined value.
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

}  // namespace

AudioServer::AudioServer() {
    // A bus is addressed by its place in this list, so changing the order changes what existing
    // indices mean.
    for (const char* name : {"Master", "Music", "Effects", "Effects2"}) buses_.push_back({name});
}

AudioServer::~AudioServer() {
    // Closing comes first because it still walks the voices to free their sources. Voices may
    // outlive the server, so each then loses its pointer to it. The connected tree must still be
    // alive here for the disconnect.
    close();
    for (AudioVoice* v : voices_)
        if (v) v->server_ = nullptr;
    voices_.clear();
    if (tree_) tree_->process_frame.disconnect(tree_connection_);
}

// --- the device
// -----------------------------------------------------------------------------------

void AudioServer::bind() const {
    // Does nothing while headless, and skips the switch when the context is already current, so
    // callers can bind freely.
    if (context_ && alcGetCurrentContext() != ctx(context_)) alcMakeContextCurrent(ctx(context_));
}

// Batches nest, and only the outermost one defers and later processes the updates. In
// apply_all_gains the depth goes to 1, each apply_gains takes it to 2 and back, and the changes
// all land together at the end. The depth is counted even when the extension is absent.
void AudioServer::begin_batch() {
    if (batch_depth_++ == 0 && defer_fn_ && process_fn_) reinterpret_cast<UpdatesFn>(defer_fn_)();
}

void AudioServer::end_batch() {
    if (--batch_depth_ == 0 && defer_fn_ && process_fn_) reinterpret_cast<UpdatesFn>(process_fn_)();
}

// On failure the device stays the caller's to close, and device_ and context_ are left untouched.
// On success the server owns both until close().
Result<bool> AudioServer::make_context(void* device_ptr, bool loopback, int sample_rate) {
    ALCdevice* device = dev(device_ptr);
    std::vector<ALCint> attrs;
    if (loopback) {
        attrs = {ALC_FORMAT_CHANNELS_SOFT,
                 ALC_STEREO_SOFT,
                 ALC_FORMAT_TYPE_SOFT,
                 ALC_FLOAT_SOFT,
                 ALC_FREQUENCY,
                 sample_rate,
                 ALC_HRTF_SOFT,
                 ALC_FALSE};
        // Keep the rendered mix linear, so what tests measure is what the voices asked for.
        if (alcIsExtensionPresent(device, "ALC_SOFT_output_limiter"))
            attrs.insert(attrs.end(), {ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
    }
    // Zero ends the attribute list. For a real device it is the only entry, which asks for the
    // defaults.
    attrs.push_back(0);
    ALCcontext* context = alcCreateContext(device, attrs.data());
    if (!context) return Result<bool>::fail("cannot create an OpenAL context");
    device_ = device;
    context_ = context;
    // The context must be current before the distance model is set and the context's extensions
    // are queried below.
    bind();
    alDistanceModel(AL_NONE);  // positional players compute their own attenuation
    has_spatialize_ = alIsExtensionPresent("AL_SOFT_source_spatialize");
    has_direct_channels_ = alIsExtensionPresent("AL_SOFT_direct_channels");
    if (alIsExtensionPresent("AL_SOFT_deferred_updates")) {
        defer_fn_ = reinterpret_cast<void*>(alGetProcAddress("alDeferUpdatesSOFT"));
        process_fn_ = reinterpret_cast<void*>(alGetProcAddress("alProcessUpdatesSOFT"));
    }
    ALCint rate = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    // The device may run at another rate than requested; the requested one stands in only when the
    // query gives nothing.
    sample_rate_ = rate > 0 ? rate : sample_rate;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    device_name_ = name ? name : "OpenAL";
    return Result<bool>::ok(true);
}

AudioServer::Mode AudioServer::open_device() {
    open_device_in_background();
    return wait_for_device();
}

void AudioServer::open_device_in_background() {
    // Also waits for an earlier opening that is still pending, so two never overlap.
    close();
    quiet_sound_library_logs();
    // Nothing else calls OpenAL until the device is taken up: the server is headless meanwhile.
    pending_device_ =
        std::async(std::launch::async, [] { return static_cast<void*>(alcOpenDevice(nullptr)); });
}

AudioServer::Mode AudioServer::wait_for_device() {
    // Blocks until the opening is over. With nothing pending it simply reports the current mode.
    if (pending_device_.valid()) take_pending_device();
    return mode_;
}

void AudioServer::take_pending_device() {
    // get() waits for the result and leaves the future invalid, so the close() inside
    // open_silent() cannot take the same device again.
    auto* device = dev(pending_device_.get());
    // Where each playing voice's clock stands, to go on from there on the device.
    struct Resume {
        AudioVoice* voice;
        double position;
    };
    // Gathered before anything is opened, because the silent fallback calls close(), which stops
    // every voice and resets its clock.
    std::vector<Resume> resume;
    for (AudioVoice* v : voices_)
        if (v && v->playing_ && !v->finish_pending_) resume.push_back({v, v->clock_position_});
    bool opened = false;
    if (device) {
        if (make_context(device, false, 0)) {
            mode_ = Mode::Device;
            opened = true;
        } else {
            // make_context did not take the device over, so it is released here before the
            // fallback is tried.
            alcCloseDevice(device);
        }
    }
    if (!opened) {
        // OpenAL Soft picks its backend once per process, so its null backend cannot be chosen
        // after the default one failed; a loopback device mixed at the game's pace does the same.
        auto silent = open_silent();
        log::print(silent ? std::string("audio: no sound device found, the game runs silent")
                          : "audio: no sound device found and no silent device (" + silent.error() +
                                "), the game runs silent");
    }
    for (const Resume& r : resume) {
        AudioVoice& v = *r.voice;
        // A clock at -0.5 with pitch 2 has 0.25 seconds of silence left; voice_play turns that
        // lead back into a clock of -0.5. A pitch of zero or less counts as 1 to keep the division
        // valid.
        const double pitch = v.pitch_scale_ > 0.0f ? v.pitch_scale_ : 1.0;
        // A voice still in its leading silence keeps the rest of it.
        voice_play(v, std::max(r.position, 0.0), true,
                   r.position < 0.0 ? -r.position / pitch : 0.0);
    }
}

Result<bool> AudioServer::open_silent() {
    auto opened = open_loopback(SILENT_RATE);
    if (!opened) return opened;
    // Replaces the Loopback mode just set, so update() drives the mixing from here on and render()
    // hands out only zeros.
    mode_ = Mode::Silent;
    device_name_ = "silent";
    return opened;
}

Result<bool> AudioServer::open_loopback(int sample_rate) {
    close();
    if (sample_rate < 8000 || sample_rate > 192000)
        return Result<bool>::fail("unusable sample rate " + std::to_string(sample_rate));
    // Loopback is an extension that belongs to no device, hence the null device here and in the
    // lookups below.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return Result<bool>::fail("OpenAL has no loopback device");
    auto open =
        reinterpret_cast<LoopbackOpenFn>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<FormatSupportedFn>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render = reinterpret_cast<RenderFn>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !supported || !render) return Result<bool>::fail("OpenAL has no loopback device");
    ALCdevice* device = open(nullptr);
    if (!device) return Result<bool>::fail("cannot open the loopback device");
    // The format asked about must match the attributes make_context passes: stereo floats at this
    // rate.
    if (!supported(device, sample_rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(device);
        return Result<bool>::fail("the loopback device cannot mix stereo floats at " +
                                  std::to_string(sample_rate) + " Hz");
    }
    auto made = make_context(device, true, sample_rate);
    if (!made) {
        alcCloseDevice(device);
        return made;
    }
    // Set after make_context succeeds, so a stored render function implies an open device.
    render_fn_ = reinterpret_cast<void*>(render);
    mode_ = Mode::Loopback;
    device_name_ = "loopback";
    return Result<bool>::ok(true);
}

void AudioServer::close() {
    // get() waits for the opening thread, so closing can block until the system has answered.
    if (pending_device_.valid()) {
        // Closed before the device was taken up: let it go, and say so if there was none.
        if (auto* device = dev(pending_device_.get()))
            alcCloseDevice(device);
        else
            log::print("audio: no sound device found, the game runs silent");
    }
    // Sources go before the buffers, because OpenAL refuses to delete a buffer that is still
    // attached to a source. Voices stay registered and can play again later, but their `finished`
    // callbacks are not called.
    for (AudioVoice* v : voices_) {
        if (!v) continue;
        voice_stop(*v);
        release_sources(*v);
    }
    if (context_) {
        bind();
        for (auto& [id, buffer] : buffers_) alDeleteBuffers(1, &buffer.id);
        // A context must not be current when it is destroyed.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(ctx(context_));
    }
    buffers_.clear();
    preloading_.clear();
    if (device_) alcCloseDevice(dev(device_));
    device_ = nullptr;
    context_ = nullptr;
    render_fn_ = nullptr;
    defer_fn_ = nullptr;
    process_fn_ = nullptr;
    batch_depth_ = 0;
    mode_ = Mode::Headless;
    sample_rate_ = 0;
    silent_backlog_ = 0.0;
    device_name_ = "headless";
}

void AudioServer::render(float* out, int frames) {
    if (frames <= 0) return;
    // Outside loopback mode the caller still gets a fully written buffer of silence, two floats a
    // frame.
    if (mode_ != Mode::Loopback || !render_fn_) {
        std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
        return;
    }
    bind();
    for (AudioVoice* v : voices_)
        if (v) refresh(*v);
    auto render_fn = reinterpret_cast<RenderFn>(render_fn_);
    while (frames > 0) {
        // A request for 2500 frames is mixed as 1024, 1024 and 452, with the streamed voices
        // refilled before each piece.
        int n = std::min(frames, RENDER_CHUNK);
        feed_all();
        render_fn(dev(device_), out, n);
        out += static_cast<size_t>(n) * 2;
        frames -= n;
    }
}

std::vector<float> AudioServer::render(int frames) {
    // A negative count gives an empty vector.
    std::vector<float> out(static_cast<size_t>(std::max(frames, 0)) * 2);
    render(out.data(), frames);
    return out;
}

// The mix is thrown away; it is made so that sources advance, run out and stop as they would on a
// real device.
void AudioServer::render_silent(double delta) {
    // At 48000 Hz a frame of 1/60 second adds 800 samples a channel. Fractions stay in the
    // backlog, so 685.7 mixes 685 now and carries 0.7 over, and the sound does not drift behind
    // the game.
    silent_backlog_ += delta * sample_rate_;
    // A long stall is not worth catching up on: the sounds due in it are over anyway.
    silent_backlog_ = std::min(silent_backlog_, static_cast<double>(sample_rate_));
    auto frames = static_cast<int>(silent_backlog_);
    silent_backlog_ -= frames;
    scratch_.resize(static_cast<size_t>(RENDER_CHUNK) * 2);
    auto render = reinterpret_cast<RenderFn>(render_fn_);
    while (frames > 0) {
        int n = std::min(frames, RENDER_CHUNK);
        feed_all();
        render(dev(device_), scratch_.data(), n);
        frames -= n;
    }
}

// --- buses
// ------------------------------------------------------------------------------------------

bool AudioServer::valid_bus(int bus, const char* what) const {
    if (bus >= 0 && bus < bus_count()) return true;
    log::error(std::string("audio: ") + what + ": there is no bus " + std::to_string(bus));
    return false;
}

int AudioServer::bus_index(const std::string& name) const {
    for (int i = 0; i < bus_count(); ++i)
        if (buses_[i].name == name) return i;
    return -1;
}

const std::string& AudioServer::bus_name(int bus) const {
    // The function returns a reference, so the empty name needs storage that outlives the call.
    static const std::string none;
    return bus >= 0 && bus < bus_count() ? buses_[bus].name : none;
}

void AudioServer::set_bus_volume_db(int bus, float db) {
    // NaN is refused because it would pass through the gain product to every voice on the bus.
    if (!valid_bus(bus, "set_bus_volume_db") || std::isnan(db)) return;
    buses_[bus].volume_db = std::min(db, 24.0f);
    apply_all_gains();
}

float AudioServer::bus_volume_db(int bus) const {
    return bus >= 0 && bus < bus_count() ? buses_[bus].volume_db : 0.0f;
}

void AudioServer::set_bus_mute(int bus, bool mute) {
    if (!valid_bus(bus, "set_bus_mute")) return;
    buses_[bus].mute = mute;
    apply_all_gains();
}

bool AudioServer::is_bus_mute(int bus) const {
    return bus >= 0 && bus < bus_count() && buses_[bus].mute;
}

float AudioServer::bus_gain(int bus) const {
    // Muting leaves volume_db as it was, so unmuting brings the old volume back.
    auto own = [this](int b) { return buses_[b].mute ? 0.0f : db_to_linear(buses_[b].volume_db); };
    // An index out of range falls back to the master gain alone. The master itself also stops
    // here, or its volume would be applied twice.
    if (bus <= MASTER_BUS || bus >= bus_count()) return own(MASTER_BUS);
    return own(bus) * own(MASTER_BUS);
}

void AudioServer::set_listener_2d(Vec2 position, float half_width) {
    has_listener_ = true;
    listener_position_ = position;
    // A zero, negative or non-finite width keeps the last good one, because refresh() divides by
    // it. The new position is heard once the voices are next refreshed.
    if (std::isfinite(half_width) && half_width > 0.0f) listener_half_width_ = half_width;
}

// --- the clock
// --------------------------------------------------------------------------------------

void AudioServer::connect_tree(SceneTree* tree) {
    // audio_server() calls this on each lookup, so the same tree must not be connected twice, or
    // time would advance twice a frame.
    if (tree_ == tree) return;
    if (tree_) tree_->process_frame.disconnect(tree_connection_);
    tree_ = tree;
    if (tree_) tree_connection_ = tree_->process_frame.connect([this](double d) { update(d); });
}

AudioServer& audio_server(SceneTree& tree) {
    auto& server = tree.service<AudioServer>();
    server.connect_tree(&tree);
    return server;
}

size_t AudioServer::voice_count() const {
    // Voices detached during an update leave null slots until the update ends, so the list's size
    // can be too high.
    return static_cast<size_t>(
        std::count_if(voices_.begin(), voices_.end(), [](AudioVoice* v) { return v != nullptr; }));
}

void AudioServer::update(double delta) {
    if (!std::isfinite(delta) || delta < 0.0) delta = 0.0;
    // A handler may call update() again from inside the loop. The device is not taken up then,
    // since that restarts voices the outer loop is still working through.
    if (pending_device_.valid() && !updating_ &&
        pending_device_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        take_pending_device();
    ++updating_;
    bind();
    // Mixing comes before the voices are checked, so a sound that runs out in this step is
    // finished in the same frame.
    if (mode_ == Mode::Silent) render_silent(delta);
    if (!preloading_.empty()) upload_preloaded();
    // Index by index: a `finished` handler may add voices or take any voice away, itself included.
    for (size_t i = 0; i < voices_.size(); ++i) {
        AudioVoice* v = voices_[i];
        if (!v) continue;
        // A voice without an owner node is not affected by the tree's pause.
        bool tree_paused = v->owner_ && !v->owner_->can_process();
        if (tree_paused != v->tree_paused_) {
            v->tree_paused_ = tree_paused;
            voice_sync_pause(*v);
        }
        // Runs for stopped and paused voices too, so their placement and gains are current when
        // they sound again.
        refresh(*v);
        if (!v->playing_) continue;
        // Checked before the pause, so a voice that was started past its end finishes even while
        // paused.
        if (v->finish_pending_) {
            finish(*v);
            continue;
        }
        // Clocked voices have no source to pause, so skipping the clock below is what holds them
        // still.
        if (v->effectively_paused()) continue;
        if (v->clocked_) {
            double len = v->stream_ ? v->stream_->length() : 0.0;
            v->clock_position_ += delta * v->pitch_scale_;
            // A nanosecond of slack, so a second of sixtieths ends on the sixtieth frame.
            if (v->clock_position_ >= len - 1e-9) {
                // The length test keeps fmod from dividing by zero; a looping stream without
                // length finishes instead.
                if (v->looping_ && len > 0.0)
                    v->clock_position_ = std::fmod(v->clock_position_, len);
                else
                    finish(*v);
            }
            continue;
        }
        // Refilling first means a source that ran dry has fresh data queued before it is restarted
        // below.
        feed(*v);
        bool sounding = false;
        std::vector<ALuint> starved;
        for (size_t k = 0; k < v->sources_.size(); ++k) {
            ALint state = source_state(v->sources_[k]);
            // One running or paused layer keeps the whole voice alive, so a voice ends with its
            // last layer.
            if (state == AL_PLAYING || state == AL_PAUSED) sounding = true;
            // A streamed layer that ran dry (a long stall) while its file goes on plays on.
            const AudioStreamFeed* f = k < v->feeds_.size() ? v->feeds_[k].get() : nullptr;
            if (state == AL_STOPPED && f && !f->ended()) starved.push_back(v->sources_[k]);
        }
        if (!starved.empty() && !v->effectively_paused()) {
            alSourcePlayv(static_cast<ALsizei>(starved.size()), starved.data());
            sounding = true;
        }
        // The handler may free the voice, so nothing may touch v after this call.
        if (!sounding) finish(*v);
    }
    // Only the outermost update removes the null slots; removing them earlier would shift the
    // indices of a loop still running.
    if (--updating_ == 0)
        voices_.erase(std::remove(voices_.begin(), voices_.end(), nullptr), voices_.end());
    if (++frames_since_sweep_ >= SWEEP_EVERY) sweep_buffers();
}

void AudioServer::finish(AudioVoice& v) {
    // Stopping comes before the callback, so a handler that plays the voice again is not undone
    // afterwards.
    voice_stop(v);
    auto callback = v.on_finished;  // the handler may replace it, or free the voice
    if (callback) callback();
}

// --- voices
// -----------------------------------------------------------------------------------------

void AudioServer::attach(AudioVoice* v) {
    // Attaching twice keeps one entry, or the voice would be updated twice a frame.
    if (std::find(voices_.begin(), voices_.end(), v) == voices_.end()) voices_.push_back(v);
    v->tree_paused_ = v->owner_ && !v->owner_->can_process();
}

void AudioServer::detach(AudioVoice* v) {
    voice_stop(*v);
    release_sources(*v);
    auto it = std::find(voices_.begin(), voices_.end(), v);
    if (it == voices_.end()) return;
    // Erasing during an update would make the loop skip the next voice, so the slot is emptied and
    // removed at the end.
    if (updating_)
        *it = nullptr;
    else
        voices_.erase(it);
}

// Sources are kept between plays and only the difference is created or deleted. The result is all
// or nothing: if one source cannot be had, the voice gives up the rest and plays by its clock.
bool AudioServer::make_sources(AudioVoice& v, int count) {
    bind();
    while (static_cast<int>(v.sources_.size()) > count) {
        ALuint s = v.sources_.back();
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
        alDeleteSources(1, &s);
        v.sources_.pop_back();
    }
    while (static_cast<int>(v.sources_.size()) < count) {
        // Clears any older error, so the check below sees only what alGenSources did.
        alGetError();
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) {
            log::error("audio: out of OpenAL sources; a sound plays silent");
            release_sources(v);
            return false;
        }
        // Distance must not change the loudness, as refresh() works that out itself. Positions are
        // relative to the listener, so OpenAL's own listener never has to move.
        alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(s, AL_MAX_GAIN, MAX_SOURCE_GAIN);
        v.sources_.push_back(s);
    }
    return true;
}

// Must run while the sources still exist, because each feed clears its own source.
void AudioServer::drop_feeds(AudioVoice& v) {
    if (v.feeds_.empty()) return;
    if (context_) {
        bind();
        for (size_t i = 0; i < v.feeds_.size() && i < v.sources_.size(); ++i)
            if (v.feeds_[i]) v.feeds_[i]->clear(v.sources_[i]);
    }
    v.feeds_.clear();
}

void AudioServer::feed(AudioVoice& v) {
    for (size_t i = 0; i < v.feeds_.size() && i < v.sources_.size(); ++i)
        if (v.feeds_[i]) v.feeds_[i]->refill(v.sources_[i], v.looping_);
}

void AudioServer::feed_all() {
    for (AudioVoice* v : voices_)
        if (v && v->playing_ && !v->feeds_.empty()) feed(*v);
}

void AudioServer::release_sources(AudioVoice& v) {
    drop_feeds(v);
    // Without a context the ids mean nothing any more, so they are only forgotten.
    if (!v.sources_.empty() && context_) {
        bind();
        alSourceStopv(static_cast<ALsizei>(v.sources_.size()), v.sources_.data());
        for (ALuint s : v.sources_) alSourcei(s, AL_BUFFER, 0);
        alDeleteSources(static_cast<ALsizei>(v.sources_.size()), v.sources_.data());
    }
    v.sources_.clear();
    v.layers_.clear();
}

// One OpenAL buffer is shared by all voices playing a sample, found by its id. Zero means there is
// nothing to play, either because the sample holds no data or because OpenAL refused it.
unsigned AudioServer::buffer_for(AudioSample& sample) {
    auto it = buffers_.find(sample.id());
    if (it != buffers_.end()) return it->second.id;
    const auto& pcm = sample.pcm();
    if (pcm.empty()) return 0;
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    alBufferData(id, sample.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), sample.sample_rate());
    if (ALenum err = alGetError(); err != AL_NO_ERROR) {
        log::error("audio: cannot hand " + sample.name() + " to OpenAL: " + alGetString(err));
        alDeleteBuffers(1, &id);
        return 0;
    }
    // The weak reference does not keep the sample alive; sweep_buffers() uses it to see when the
    // buffer can go.
    buffers_[sample.id()] = Buffer{id, sample.weak_from_this()};
    // alBufferData has copied the samples, so the decoded data need not be held twice.
    sample.release_pcm();
    return id;
}

void AudioServer::preload(const std::shared_ptr<AudioStream>& stream) {
    if (!uses_openal()) return;
    for (auto& layer : layers_of(stream)) {
        // Streamed layers never become whole buffers, and a sample already uploaded needs no
        // decoding.
        if (layer->is_placeholder() || layer->streams() || buffers_.count(layer->id())) continue;
        layer->decode_in_background();
        preloading_.push_back(layer);
    }
}

void AudioServer::upload_preloaded() {
    for (size_t i = 0; i < preloading_.size();) {
        // A sample dropped while decoding leaves the list without an upload. After an erase the
        // index stays, since the next entry has moved into its place.
        auto sample = preloading_[i].lock();
        if (sample && !sample->is_decoded()) {
            ++i;
            continue;
        }
        if (sample) buffer_for(*sample);
        preloading_.erase(preloading_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void AudioServer::sweep_buffers() {
    frames_since_sweep_ = 0;
    if (!context_) return;
    bind();
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        // A playing voice holds its samples in layers_, and voice_stop takes the buffers off the
        // sources before clearing that list, so an expired sample has no source using it.
        if (it->second.sample.expired()) {
            alDeleteBuffers(1, &it->second.id);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

// Puts every layer on its source at `from` seconds and starts them together, unless paused.
void AudioServer::voice_play_in_step(AudioVoice& v, const AudioVoice& leader,
                                     double leader_position) {
    // Without a playing leader or a finite target there is nothing to line up with, so the voice
    // starts at once from its beginning.
    if (&v == &leader || !leader.playing_ || !leader.stream_ || !std::isfinite(leader_position)) {
        voice_play(v, 0.0);
        return;
    }
    // Seconds of output until the leader gets there (its pitch plays its stream faster).
    double ahead = (leader_position - voice_position(leader)) / leader.pitch_scale_;
    // With the leader at 10 seconds, pitch 2 and a target of 12, the voice waits 1 second. With a
    // target of 9 the moment passed 0.5 seconds ago, so a voice of pitch 1 starts 0.5 seconds in.
    if (ahead >= 0.0)
        voice_play(v, 0.0, false, ahead);
    else
        voice_play(v, -ahead * v.pitch_scale_);
}

// `from` is in seconds of the stream, `lead` in seconds of output before it starts. An unpaused
// start is assumed unless keep_pause is set, as seeking and the change of device do.
void AudioServer::voice_play(AudioVoice& v, double from, bool keep_pause, double lead) {
    if (!v.stream_) return;
    if (!keep_pause) v.user_paused_ = false;
    if (!std::isfinite(from) || from < 0.0) from = 0.0;
    double len = v.stream_->length();
    voice_stop(v);
    v.playing_ = true;
    if (from >= len) {
        if (!v.looping_ || len <= 0.0) {
            v.finish_pending_ = true;  // ends on the next frame, like any sound that ran out
            return;
        }
        from = std::fmod(from, len);
    }
    if (!std::isfinite(lead) || lead < 0.0) lead = 0.0;
    // A lead makes the clock negative. With a lead of 0.5 and pitch 2 it starts at -1 and, gaining
    // 2 a second, reaches 0 after half a second.
    v.clock_position_ = from - lead * v.pitch_scale_;
    // The clock is the starting assumption; it is given up below once real sources are ready.
    v.clocked_ = true;
    if (!uses_openal()) return;

    bind();
    auto layers = layers_of(v.stream_);
    std::vector<ALuint> buffers;
    bool any = false;
    for (auto& layer : layers) {
        // A streamed layer has no whole buffer and counts as audible through streams() instead.
        ALuint b = layer->is_placeholder() || layer->streams() ? 0 : buffer_for(*layer);
        any = any || b != 0 || layer->streams();
        buffers.push_back(b);
    }
    // Nothing to hear (every file broken): keep time silently so `finished` still comes.
    if (!any || !make_sources(v, static_cast<int>(layers.size()))) return;
    v.clocked_ = false;
    v.layers_ = layers;
    // Layers held whole keep an empty feed, so an index means the same layer in all three lists.
    v.feeds_.resize(layers.size());
    std::vector<ALuint> starting;
    bool streaming = false;
    for (size_t i = 0; i < layers.size(); ++i) {
        ALuint s = v.sources_[i];
        // A source must not be playing when its buffer is changed, so it is rewound first.
        alSourceRewind(s);
        alSourcei(s, AL_BUFFER, 0);
        if (layers[i]->streams()) {
            ALint frame = frame_at(*layers[i], from, v.looping_);
            auto feed = std::make_unique<AudioStreamFeed>(layers[i]);
            alSourcei(s, AL_LOOPING, AL_FALSE);
            // Counted in the layer's own frames, which the pitch speeds up: half a second at 44100
            // Hz and pitch 2 is 44100 frames.
            auto lead_frames = static_cast<int64_t>(
                std::llround(lead * layers[i]->sample_rate() * v.pitch_scale_));
            if (frame >= 0 && feed->start(s, frame, lead_frames, v.looping_)) {
                starting.push_back(s);
                streaming = true;
            } else if (!feed->error().empty()) {
                log::error(feed->error());
            }
            v.feeds_[i] = std::move(feed);
            continue;
        }
        // A layer shorter than `from` gets -1: it has no buffer and is not started, while the
        // longer layers play on.
        ALint frame = buffers[i] ? frame_at(*layers[i], from, v.looping_) : -1;
        alSourcei(s, AL_BUFFER, frame >= 0 ? static_cast<ALint>(buffers[i]) : 0);
        alSourcei(s, AL_LOOPING, v.looping_ ? AL_TRUE : AL_FALSE);
        if (frame >= 0) {
            // The offset applies to the attached buffer, so it has to follow the AL_BUFFER call.
            alSourcei(s, AL_SAMPLE_OFFSET, frame);
            starting.push_back(s);
        }
    }
    // Every streamed file failed: keep time silently, as for broken files held whole.
    if (!streaming &&
        std::none_of(buffers.begin(), buffers.end(), [](ALuint b) { return b != 0; })) {
        release_sources(v);
        v.clocked_ = true;
        return;
    }
    // Reported as the position while the source has not started, as when the voice begins paused.
    v.pending_from_ = from;
    apply_pitch_and_loop(v);
    apply_placement(v);
    // Placement and gains are settled before the start, so the first moment is not heard at an old
    // volume or side.
    refresh(v);
    apply_gains(v);
    if (starting.empty()) {
        v.finish_pending_ = true;
        return;
    }
    // One call starts all layers on the same sample. A paused voice leaves them in the initial
    // state for voice_sync_pause() to start.
    if (!v.effectively_paused())
        alSourcePlayv(static_cast<ALsizei>(starting.size()), starting.data());
}

// Leaves the sources allocated for the next play and calls no callback; finish() adds that for
// sounds that end by themselves.
void AudioServer::voice_stop(AudioVoice& v) {
    drop_feeds(v);
    if (!v.sources_.empty() && context_) {
        bind();
        alSourceStopv(static_cast<ALsizei>(v.sources_.size()), v.sources_.data());
        for (ALuint s : v.sources_) alSourcei(s, AL_BUFFER, 0);
    }
    v.layers_.clear();
    v.playing_ = false;
    v.finish_pending_ = false;
    v.clock_position_ = 0.0;
    v.pending_from_ = 0.0;
    v.clocked_ = true;
}

void AudioServer::voice_seek(AudioVoice& v, double to) {
    if (!v.playing_ || !v.stream_) return;
    // Seeking is a restart at the new place that keeps the user's pause. A stopped voice ignores
    // it.
    voice_play(v, to, true);
}

void AudioServer::voice_sync_pause(AudioVoice& v) {
    if (!v.playing_ || v.clocked_ || v.sources_.empty() || !context_) return;
    bind();
    if (v.effectively_paused()) {
        alSourcePausev(static_cast<ALsizei>(v.sources_.size()), v.sources_.data());
        return;
    }
    // Resume only the layers that were running (or waiting to start): a stopped layer has ended.
    std::vector<ALuint> resume;
    for (size_t i = 0; i < v.sources_.size(); ++i) {
        ALuint s = v.sources_[i];
        ALint state = source_state(s);
        ALint buffer = 0;
        alGetSourcei(s, AL_BUFFER, &buffer);
        bool streamed = i < v.feeds_.size() && v.feeds_[i];
        // The initial state belongs to a voice that was started while paused. A streamed source is
        // recognised by its feed, because its data is queued and not set as one buffer.
        if ((buffer || streamed) && (state == AL_PAUSED || state == AL_INITIAL))
            resume.push_back(s);
    }
    if (!resume.empty()) alSourcePlayv(static_cast<ALsizei>(resume.size()), resume.data());
}

double AudioServer::voice_position(const AudioVoice& v) const {
    if (!v.playing_ || !v.stream_) return 0.0;
    double len = v.stream_->length();
    // A voice waiting to finish already stands at its end.
    if (v.finish_pending_) return len;
    // During a lead the clock is negative, which is reported as 0.
    if (v.clocked_ || v.sources_.empty()) return std::max(v.clock_position_, 0.0);
    bind();
    // Read the longest layer: the others may have ended already.
    size_t longest = 0;
    for (size_t i = 1; i < v.layers_.size(); ++i)
        if (v.layers_[i]->length() > v.layers_[longest]->length()) longest = i;
    if (longest >= v.layers_.size()) return v.clock_position_;
    ALuint s = v.sources_[longest];
    ALint state = source_state(s);
    if (longest < v.feeds_.size() && v.feeds_[longest]) {
        const AudioStreamFeed& f = *v.feeds_[longest];
        // Stopped counts as the end only when the feed is done too; a feed that merely ran dry
        // reports where it stands.
        if (state == AL_STOPPED && f.ended()) return len;
        return static_cast<double>(std::max<int64_t>(f.position(s), 0)) /
               v.layers_[longest]->sample_rate();
    }
    if (state == AL_INITIAL) return v.pending_from_;
    if (state == AL_STOPPED) return len;
    ALint frame = 0;
    alGetSourcei(s, AL_SAMPLE_OFFSET, &frame);
    return static_cast<double>(frame) / v.layers_[longest]->sample_rate();
}

// --- applying settings
// ------------------------------------------------------------------------------

void AudioServer::refresh(AudioVoice& v) {
    if (v.positional_) {
        float gain = 1.0f;
        float pan = 0.0f;
        // Until a listener is set, positional voices play centred at full gain.
        if (has_listener_) {
            Vec2 d = v.positional_->global_position() - listener_position_;
            float dist = d.length();
            // At distance 100 of 400 with attenuation 2 the gain is 0.75 squared, about 0.56. At
            // or beyond max_distance it is 0.
            gain = v.max_distance > 0.0f && dist < v.max_distance
                       ? std::pow(1.0f - dist / v.max_distance, std::max(v.attenuation, 0.0f))
                       : 0.0f;
            // A sound 80 units to the right with a half width of 160 and a strength of 0.5 is
            // panned 0.25.
            pan = std::clamp(d.x / listener_half_width_, -1.0f, 1.0f) *
                  std::clamp(v.panning_strength, 0.0f, 1.0f);
        }
        // OpenAL is called only on a change, as this runs for every voice every frame.
        if (gain != v.positional_gain_ || pan != v.pan_) {
            v.positional_gain_ = gain;
            v.pan_ = pan;
            apply_placement(v);
            apply_gains(v);
        }
    }
    if (auto sync = dynamic_cast<const AudioStreamSynchronized*>(v.stream_.get())) {
        // Layer volumes are set on the stream, which does not know its voices, so each voice
        // compares revision numbers to notice a change.
        if (sync->revision() != v.layer_revision_) {
            v.layer_revision_ = sync->revision();
            apply_gains(v);
        }
    }
}

void AudioServer::apply_all_gains() {
    if (!context_) return;
    bind();
    begin_batch();
    for (AudioVoice* v : voices_)
        if (v) apply_gains(*v);
    end_batch();
}

void AudioServer::apply_gains(AudioVoice& v) {
    if (v.sources_.empty() || !context_) return;
    bind();
    begin_batch();
    // Volumes multiply as linear gains: a voice and its bus at about half each give a quarter,
    // before the place and the layer are counted.
    float gain = db_to_linear(v.volume_db_) * bus_gain(v.bus_) * v.positional_gain_;
    for (size_t i = 0; i < v.sources_.size(); ++i)
        alSourcef(
            v.sources_[i], AL_GAIN,
            std::min(gain * layer_gain(v.stream_.get(), static_cast<int>(i)), MAX_SOURCE_GAIN));
    end_batch();
}

void AudioServer::apply_pitch_and_loop(AudioVoice& v) {
    if (v.sources_.empty() || !context_) return;
    bind();
    begin_batch();
    for (size_t i = 0; i < v.sources_.size(); ++i) {
        // All layers get the same pitch, or they would drift apart.
        ALuint s = v.sources_[i];
        bool streamed = i < v.feeds_.size() && v.feeds_[i];
        alSourcef(s, AL_PITCH, v.pitch_scale_);
        // A streamed source loops by reading its file again, not by replaying its queue.
        alSourcei(s, AL_LOOPING, v.looping_ && !streamed ? AL_TRUE : AL_FALSE);
    }
    end_batch();
}

void AudioServer::apply_placement(AudioVoice& v) {
    if (v.sources_.empty() || !context_) return;
    bind();
    // Pan a positional voice by placing it on a half circle in front of the listener; the others
    // sit on the listener, their stereo channels going straight to the speakers.
    float angle = v.pan_ * 1.5707963f;
    // Pan 0 gives the point (0, 0, -1) straight ahead, pan 1 gives (1, 0, 0) on the right and -1
    // the left. The distance stays 1, so only the direction changes.
    for (ALuint s : v.sources_) {
        if (v.positional_) {
            alSource3f(s, AL_POSITION, std::sin(angle), 0.0f, -std::cos(angle));
            // OpenAL Soft does not place stereo sounds in space by default, so it is asked to.
            // Direct channels would bypass the panning and are turned off.
            if (has_spatialize_) alSourcei(s, AL_SOURCE_SPATIALIZE_SOFT, AL_TRUE);
            if (has_direct_channels_) alSourcei(s, AL_DIRECT_CHANNELS_SOFT, AL_FALSE);
        } else {
            alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
            if (has_direct_channels_) alSourcei(s, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        }
    }
}

}  // namespace sb
