// Sound resources. An AudioSample is one decoded sound (16-bit PCM, mono or stereo) read from a
// WAV or OGG file with libsndfile; an AudioStreamSynchronized holds several samples that play as
// layers of one piece, in step, each with its own volume.
//
// A sample loaded from a file reads only the header at once (so its length is known) and decodes
// the audio the first time a device needs it; headless runs never decode anything. A long file
// (music) is never decoded whole for playing: each player streams it in small chunks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/result.hpp"

namespace sb {

class ResourceCache;

class AudioStream {
  public:
    virtual ~AudioStream() = default;
    // Seconds, at pitch 1.
    virtual double length() const = 0;
};

class AudioSample : public AudioStream, public std::enable_shared_from_this<AudioSample> {
  public:
    // Reads the header of a WAV or OGG file; the error names the absolute path and the reason.
    static Result<std::shared_ptr<AudioSample>> open(const std::filesystem::path& path);
    // A sample from interleaved 16-bit frames already in memory (generated sounds, tests).
    static std::shared_ptr<AudioSample> from_pcm(std::vector<int16_t> interleaved, int channels,
                                                 int sample_rate, std::string name = "");
    // A silent stand-in of no length, for a file that could not be loaded.
    static std::shared_ptr<AudioSample> placeholder(std::string name);

    double length() const override;
    int channels() const { return channels_; }
    int sample_rate() const { return sample_rate_; }
    int64_t frames() const { return frames_; }
    // The file it came from, or the name it was given.
    const std::string& name() const { return name_; }
    bool is_placeholder() const { return placeholder_; }
    // Unique for the program's run; devices key their uploaded buffers by it.
    uint64_t id() const { return id_; }
    // Files at least this long play by streaming: a stereo minute is about 10 MB decoded.
    static constexpr double STREAM_MIN_SECONDS = 4.0;
    // Played from its file in chunks rather than held decoded.
    bool streams() const {
        return !path_.empty() && !placeholder_ && length() >= STREAM_MIN_SECONDS;
    }
    // The file it came from; empty for in-memory samples.
    const std::filesystem::path& path() const { return path_; }

    // The interleaved frames, decoded now if need be. A file that fails to decode prints one
    // console line and becomes silent and empty.
    const std::vector<int16_t>& pcm();
    // Frees the decoded frames of a file-backed sample once a device holds its own copy; they are
    // decoded again if another device asks.
    void release_pcm();
    // Starts decoding on a worker thread, so that a long piece of music does not stall a frame
    // when it starts; `pcm` then waits for the worker instead of decoding again.
    void decode_in_background();
    // The frames are ready (or a background decode has finished).
    bool is_decoded() const;

  private:
    struct Decoded {
        std::vector<int16_t> pcm;
        std::string error;  // the console line to print, if any
    };
    static Decoded decode(const std::filesystem::path& path, int channels, int sample_rate,
                          int64_t expected_frames);

    AudioSample();
    std::future<Decoded> pending_;
    std::string name_;
    std::filesystem::path path_;  // empty for in-memory samples
    std::vector<int16_t> pcm_;
    bool decoded_ = false;
    bool placeholder_ = false;
    int channels_ = 1;
    int sample_rate_ = 44100;
    int64_t frames_ = 0;
    uint64_t id_ = 0;
};

// Layers of one piece that start on the same sample and stay in step. The volumes live on this
// object, so two players that need their own layer mix each hold their own copy (`clone`).
class AudioStreamSynchronized : public AudioStream {
  public:
    explicit AudioStreamSynchronized(std::vector<std::shared_ptr<AudioSample>> layers);

    std::shared_ptr<AudioStreamSynchronized> clone() const;

    // The longest layer.
    double length() const override;
    int layer_count() const { return static_cast<int>(layers_.size()); }
    const std::shared_ptr<AudioSample>& layer(int index) const { return layers_.at(index); }
    // Out-of-range layers are ignored (reads give -infinity, silence).
    void set_layer_volume_db(int index, float db);
    float layer_volume_db(int index) const;
    // Bumped on every volume change, so players know to refresh their gains.
    uint64_t revision() const { return revision_; }

  private:
    std::vector<std::shared_ptr<AudioSample>> layers_;
    std::vector<float> volumes_db_;
    uint64_t revision_ = 0;
};

// Reads the headers of these files on a worker thread, so that opening them later (the music, as
// the game starts) does not wait for each decoder's set-up; the first `AudioSample::open` of each
// takes its header from there, waiting for it if it is still being read.
void prefetch_audio_headers(std::vector<std::filesystem::path> paths);

// The sample at `relative` in the game's data folder, cached. A missing or broken file prints one
// console line naming the file and the reason and gives a silent placeholder (also cached, so the
// line is printed once).
std::shared_ptr<AudioSample> load_audio_sample(ResourceCache& cache, const std::string& relative);

// A layered piece from one file per layer, every layer heard at 0 dB.
std::shared_ptr<AudioStreamSynchronized> load_audio_layers(
    ResourceCache& cache, const std::vector<std::string>& relatives);

}  // namespace sb
