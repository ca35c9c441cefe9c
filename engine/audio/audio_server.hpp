// The audio output of one scene tree: the device, the buses and the voices of the players.
//
// A tree gets its server on first use (`audio_server(tree)`), in headless mode: no
// OpenAL at all, and every playing voice keeps time with the tree's per-frame clock, so logic that
// waits for `finished` runs the same without a sound card. The app then opens a device:
//
//   Headless  no output; positions advance with the tree clock (the default, and --headless)
//   Device    the system's default output through OpenAL Soft
//   Silent    no sound card was found: an OpenAL loopback device that the server mixes at the
//             tree's pace and throws away, so the game runs the same, only silent
//   Loopback  the caller pulls the mix with `render` (tests, writing the mix to a file)
//
// Buses are gain groups: 0 master, 1 music, 2 and 3 effects. Every other bus feeds the master.
// Switching the device stops every player.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_voice.hpp"
#include "engine/core/math.hpp"
#include "engine/core/result.hpp"
#include "engine/core/signal.hpp"

namespace sb {

class SceneTree;

class AudioServer {
  public:
    enum class Mode { Headless, Device, Silent, Loopback };
    static constexpr int MASTER_BUS = 0;
    static constexpr int MUSIC_BUS = 1;

    AudioServer();
    ~AudioServer();
    AudioServer(const AudioServer&) = delete;
    AudioServer& operator=(const AudioServer&) = delete;

    // --- the device ---------------------------------------------------------------------------
    // Opens the default output; when there is none, prints one console line and goes Silent.
    // Returns the mode it ended in.
    Mode open_device();
    // The same, found on a worker thread: looking for the system's output can take a tenth of a
    // second, which the first frame should not wait for. The server stays headless until the
    // device is ready (seen on a later `update`); the sounds started meanwhile carry on on it
    // from where their clocks are.
    void open_device_in_background();
    bool device_pending() const { return pending_device_.valid(); }
    // Waits for a device being opened in the background and takes it up (tests).
    Mode wait_for_device();
    // A device that plays nothing: mixed at the tree's pace and thrown away.
    Result<bool> open_silent();
    // A loopback device that mixes only when `render` asks, at `sample_rate`, stereo.
    Result<bool> open_loopback(int sample_rate = 48000);
    // Back to headless.
    void close();
    Mode mode() const { return mode_; }
    // Frames per second of the mix; 0 when headless.
    int sample_rate() const { return sample_rate_; }

    // Loopback only: mixes `frames` stereo frames into `out` (interleaved floats); outside
    // loopback mode it writes silence.
    void render(float* out, int frames);
    std::vector<float> render(int frames);

    // Decodes the stream's files on a worker thread and hands them to the device when ready, so
    // that starting them later does not stall a frame (decoding a minute of music takes about a
    // tenth of a second). Does nothing headless, where nothing is ever decoded.
    void preload(const std::shared_ptr<AudioStream>& stream);

    // Seconds since the mixer last ran. The mixer's updates are short next to anything the game
    // times by ear, so this reads 0; it is here so that timing code states its intent.
    double time_since_last_mix() const { return 0.0; }

    // --- buses --------------------------------------------------------------------------------
    int bus_count() const { return static_cast<int>(buses_.size()); }
    // The index of a bus by name ("Master", "Music", "Effects", "Effects2"), or -1.
    int bus_index(const std::string& name) const;
    const std::string& bus_name(int bus) const;
    // Volumes in decibels; -infinity is silence. Bad indexes print a console line.
    void set_bus_volume_db(int bus, float db);
    float bus_volume_db(int bus) const;
    void set_bus_mute(int bus, bool mute);
    bool is_bus_mute(int bus) const;
    // The linear gain a voice on `bus` gets from the bus chain (an unknown bus counts as master).
    float bus_gain(int bus) const;

    // --- the 2D listener ----------------------------------------------------------------------
    // Positional players are heard relative to this point (the camera's centre); a player
    // `half_width` to the side is panned fully. With no listener they play centred at full volume.
    void set_listener_2d(Vec2 position, float half_width);
    void clear_listener_2d() { has_listener_ = false; }
    bool has_listener_2d() const { return has_listener_; }
    Vec2 listener_position() const { return listener_position_; }
    float listener_half_width() const { return listener_half_width_; }

    // --- the clock ----------------------------------------------------------------------------
    // One frame: pauses voices whose nodes stopped processing, advances the clocks, mixes the
    // silent device and emits `finished`. Runs on the tree's process_frame.
    void update(double delta);
    // Hooks `update` to the tree's frames (once).
    void connect_tree(SceneTree* tree);

    size_t voice_count() const;
    const std::string& device_name() const { return device_name_; }

  private:
    friend class AudioVoice;
    struct Bus {
        std::string name;
        float volume_db = 0.0f;
        bool mute = false;
    };
    struct Buffer {
        unsigned id = 0;
        std::weak_ptr<AudioSample> sample;
    };

    bool uses_openal() const { return mode_ != Mode::Headless; }
    // Sets up the device found in the background (or the silent one when there was none) and
    // moves the playing voices onto it.
    void take_pending_device();
    void bind() const;
    // Changes made between these reach the mixer together (a layered voice's sources must not
    // differ in pitch for even one mix, or they drift apart).
    void begin_batch();
    void end_batch();
    Result<bool> make_context(void* device, bool loopback, int sample_rate);
    void render_silent(double delta);
    void refresh(AudioVoice& v);
    void apply_gains(AudioVoice& v);
    void apply_all_gains();
    void apply_pitch_and_loop(AudioVoice& v);
    void apply_placement(AudioVoice& v);
    void finish(AudioVoice& v);
    unsigned buffer_for(AudioSample& sample);
    void sweep_buffers();
    void upload_preloaded();
    bool valid_bus(int bus, const char* what) const;

    // Voices call these.
    void attach(AudioVoice* v);
    void detach(AudioVoice* v);
    // `lead` seconds of silence (at the voice's pitch) come before `from`.
    void voice_play(AudioVoice& v, double from, bool keep_pause = false, double lead = 0.0);
    void voice_play_in_step(AudioVoice& v, const AudioVoice& leader, double leader_position);
    void feed_all();
    void feed(AudioVoice& v);
    void drop_feeds(AudioVoice& v);
    void voice_stop(AudioVoice& v);
    void voice_seek(AudioVoice& v, double to);
    void voice_sync_pause(AudioVoice& v);
    double voice_position(const AudioVoice& v) const;
    void release_sources(AudioVoice& v);
    bool make_sources(AudioVoice& v, int count);

    Mode mode_ = Mode::Headless;
    std::future<void*> pending_device_;  // ALCdevice being opened on a worker thread
    void* device_ = nullptr;      // ALCdevice (its declaration differs between OpenAL versions)
    void* context_ = nullptr;     // ALCcontext
    void* render_fn_ = nullptr;   // alcRenderSamplesSOFT
    void* defer_fn_ = nullptr;    // alDeferUpdatesSOFT
    void* process_fn_ = nullptr;  // alProcessUpdatesSOFT
    int batch_depth_ = 0;
    bool has_spatialize_ = false;
    bool has_direct_channels_ = false;
    int sample_rate_ = 0;
    double silent_backlog_ = 0.0;  // frames owed to the silent device
    std::vector<float> scratch_;
    std::string device_name_ = "headless";

    std::vector<Bus> buses_;
    std::vector<AudioVoice*> voices_;
    int updating_ = 0;
    std::unordered_map<uint64_t, Buffer> buffers_;
    std::vector<std::weak_ptr<AudioSample>> preloading_;
    uint64_t frames_since_sweep_ = 0;

    bool has_listener_ = false;
    Vec2 listener_position_;
    float listener_half_width_ = 256.0f;

    SceneTree* tree_ = nullptr;
    Connection tree_connection_ = 0;
};

// The server of `tree`, made on first use and updated on each of the tree's frames.
AudioServer& audio_server(SceneTree& tree);

}  // namespace sb
