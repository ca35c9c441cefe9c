/*
 * Reads sound files through libsndfile in two steps: the header at once, for channels, rate and
 * length, and the 16-bit frames when `pcm` is first called or a worker is started for them.
 * Headers can also be read ahead on worker threads into one process-wide table, where
 * `AudioSample::open` looks before touching the file itself. Workers hand back results and error
 * text; decode errors are logged by the thread that calls `pcm`. The cache loaders at the end turn
 * a file that cannot be opened into a silent placeholder, so layered pieces keep their layer
 * count.
 */
#include "engine/audio/audio_stream.hpp"

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/log.hpp"
#include "engine/resource/resource_cache.hpp"

namespace sb {

namespace fs = std::filesystem;

namespace {

// An hour of stereo at 48 kHz: anything longer is a broken header, not a sound of ours.
constexpr int64_t MAX_FRAMES = int64_t{48000} * 3600;

// Atomic because samples may be made on several threads. Counting starts at 1, so the field's
// default of 0 is not handed out.
uint64_t next_sample_id() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

// Closes the handle on every way out, including when `open_sound` rejects a file it has already
// opened.
struct SndFile {
    SNDFILE* file = nullptr;
    SF_INFO info{};
    ~SndFile() {
        if (file) sf_close(file);
    }
};

// Opens `path` and checks that it is a sound we can play; the error is the reason alone.
Result<bool> open_sound(const fs::path& path, SndFile& out) {
    std::error_code ec;
    // The `error_code` overloads report trouble by returning false instead of throwing, so a path
    // that can't be examined also ends as "file not found".
    if (!fs::exists(path, ec)) return Result<bool>::fail("file not found");
    if (fs::is_directory(path, ec)) return Result<bool>::fail("is a folder, not a file");
    out.file = sf_open(path.c_str(), SFM_READ, &out.info);
    if (!out.file) return Result<bool>::fail(sf_strerror(nullptr));
    if (out.info.channels < 1 || out.info.channels > 2)
        return Result<bool>::fail("has " + std::to_string(out.info.channels) +
                                  " channels; only mono and stereo are played");
    if (out.info.samplerate < 1000 || out.info.samplerate > 192000)
        return Result<bool>::fail("unusable sample rate " + std::to_string(out.info.samplerate));
    // The cap counts frames, not time: 172,800,000 frames last an hour at 48 kHz but only 15
    // minutes at 192 kHz.
    if (out.info.frames < 0 || out.info.frames > MAX_FRAMES)
        return Result<bool>::fail("implausible length of " + std::to_string(out.info.frames) +
                                  " frames");
    return Result<bool>::ok(true);
}

// Headers read ahead on a worker thread, each taken once by the first `AudioSample::open` of its
// file. Setting up the decoder is most of a header's cost (a millisecond or more for an OGG).
struct PrefetchedHeader {
    std::string error;  // empty when the file opened
    SF_INFO info{};
};

// A key sits in `queued` while its header is being read, then moves to `done` under the same lock,
// so a waiter never finds it in neither. The destructor joins the workers before the members they
// use are destroyed; destroying a joinable thread would end the program.
struct AudioHeaderPrefetch {
    std::mutex mutex;
    std::condition_variable ready;
    std::unordered_set<std::string> queued;
    std::unordered_map<std::string, PrefetchedHeader> done;
    std::vector<std::thread> workers;
    ~AudioHeaderPrefetch() {
        for (std::thread& t : workers)
            if (t.joinable()) t.join();
    }
};

AudioHeaderPrefetch& audio_header_prefetch() {
    static AudioHeaderPrefetch prefetch;
    return prefetch;
}

// Returns at once with nothing for a key that was not prefetched, and the caller then reads the
// file itself. The entry is erased when taken, so a second open of the same file reads it afresh.
std::optional<PrefetchedHeader> take_prefetched_header(const std::string& key) {
    AudioHeaderPrefetch& p = audio_header_prefetch();
    std::unique_lock lock(p.mutex);
    p.ready.wait(lock, [&] { return !p.queued.count(key); });
    auto it = p.done.find(key);
    if (it == p.done.end()) return std::nullopt;
    PrefetchedHeader header = std::move(it->second);
    p.done.erase(it);
    return header;
}

}  // namespace

void prefetch_audio_headers(std::vector<fs::path> paths) {
    AudioHeaderPrefetch& p = audio_header_prefetch();
    std::vector<std::string> keys;
    {
        std::lock_guard lock(p.mutex);
        for (const fs::path& path : paths) {
            // Must be built as `AudioSample::open` builds its key. `absolute` does not resolve
            // links or "..", so two spellings of one file are two keys.
            std::string key = fs::absolute(path).string();
            // Queued before the worker starts, so an open right after this call waits for the
            // header. A path repeated in the list, or still being read for an earlier call, is
            // skipped.
            if (p.queued.insert(key).second) keys.push_back(std::move(key));
        }
    }
    if (keys.empty()) return;
    p.workers.emplace_back([keys = std::move(keys), &p] {
        for (const std::string& key : keys) {
            PrefetchedHeader header;
            {
                // This scope closes the file before the lock is taken, so openers of other files
                // are not held up by the slow part.
                SndFile snd;
                auto ok = open_sound(key, snd);
                if (!ok) header.error = ok.error();
                header.info = snd.info;
            }
            std::lock_guard lock(p.mutex);
            p.done[key] = std::move(header);
            p.queued.erase(key);
            // Waiters may want different keys; waking just one could pick a thread whose file is
            // still queued.
            p.ready.notify_all();
        }
    });
}

AudioSample::AudioSample() : id_(next_sample_id()) {}

Result<std::shared_ptr<AudioSample>> AudioSample::open(const fs::path& path) {
    fs::path abs = fs::absolute(path);
    SF_INFO info{};
    if (auto header = take_prefetched_header(abs.string())) {
        if (!header->error.empty())
            return Result<std::shared_ptr<AudioSample>>::fail(abs.string() + ": " + header->error);
        info = header->info;
    } else {
        SndFile snd;
        auto ok = open_sound(abs, snd);
        if (!ok)
            return Result<std::shared_ptr<AudioSample>>::fail(abs.string() + ": " + ok.error());
        info = snd.info;
    }
    std::shared_ptr<AudioSample> s(new AudioSample());
    s->name_ = abs.string();
    s->path_ = abs;
    s->channels_ = info.channels;
    s->sample_rate_ = info.samplerate;
    s->frames_ = info.frames;
    return Result<std::shared_ptr<AudioSample>>::ok(std::move(s));
}

std::shared_ptr<AudioSample> AudioSample::from_pcm(std::vector<int16_t> interleaved, int channels,
                                                   int sample_rate, std::string name) {
    std::shared_ptr<AudioSample> s(new AudioSample());
    s->channels_ = std::clamp(channels, 1, 2);
    s->sample_rate_ = std::max(sample_rate, 1);
    // Drops a trailing partial frame: 7 stereo values become 6, which is 3 frames.
    interleaved.resize(interleaved.size() - interleaved.size() % s->channels_);
    s->frames_ = static_cast<int64_t>(interleaved.size()) / s->channels_;
    s->pcm_ = std::move(interleaved);
    s->decoded_ = true;
    s->name_ = std::move(name);
    return s;
}

std::shared_ptr<AudioSample> AudioSample::placeholder(std::string name) {
    std::shared_ptr<AudioSample> s(new AudioSample());
    s->name_ = std::move(name);
    s->decoded_ = true;
    s->placeholder_ = true;
    return s;
}

double AudioSample::length() const {
    return static_cast<double>(frames_) / sample_rate_;
}

// Static and fed by value from `decode_in_background`, so the worker touches no member of the
// sample.
AudioSample::Decoded AudioSample::decode(const fs::path& path, int channels, int sample_rate,
                                         int64_t expected_frames) {
    Decoded out;
    SndFile snd;
    auto ok = open_sound(path, snd);
    if (!ok) {
        out.error = "audio: cannot load " + path.string() + ": " + ok.error();
        return out;
    }
    if (snd.info.channels != channels || snd.info.samplerate != sample_rate) {
        out.error =
            "audio: cannot load " + path.string() + ": the file changed since it was first read";
        return out;
    }
    out.pcm.resize(static_cast<size_t>(snd.info.frames) * channels);
    sf_count_t got =
        std::max<sf_count_t>(sf_readf_short(snd.file, out.pcm.data(), snd.info.frames), 0);
    // Cuts the buffer to what was really decoded: a stereo header promising 48000 frames with
    // 30000 readable goes from 96000 values to 60000. A truncated file keeps those frames and
    // still plays.
    out.pcm.resize(static_cast<size_t>(got) * channels);
    // Judged against the length first read, so a file cut short since then is reported too.
    int64_t expected = std::max<int64_t>(expected_frames, snd.info.frames);
    if (got == 0 && expected > 0) {
        std::string why = sf_error(snd.file) ? sf_strerror(snd.file) : "the file holds no frames";
        out.error = "audio: cannot load " + path.string() + ": no audio could be decoded: " + why;
    } else if (got < expected) {
        out.error = "audio: " + path.string() + ": truncated, " + std::to_string(got) + " of " +
                    std::to_string(expected) + " frames decoded";
    }
    return out;
}

void AudioSample::decode_in_background() {
    if (decoded_ || pending_.valid()) return;
    // `launch::async` forces a real thread. A deferred task would never report ready to
    // `is_decoded`, and would run inside `pcm` after all.
    pending_ = std::async(std::launch::async, &AudioSample::decode, path_, channels_, sample_rate_,
                          frames_);
}

bool AudioSample::is_decoded() const {
    if (decoded_) return true;
    return pending_.valid() &&
           pending_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// `get` empties the future, so after `release_pcm` a new background decode can start. The returned
// reference holds good until the frames are released.
const std::vector<int16_t>& AudioSample::pcm() {
    if (decoded_) return pcm_;
    Decoded d = pending_.valid() ? pending_.get() : decode(path_, channels_, sample_rate_, frames_);
    decoded_ = true;
    // Printed here, on the caller's thread, even when a worker did the decoding.
    if (!d.error.empty()) log::error(d.error);
    pcm_ = std::move(d.pcm);
    // The true count replaces the header's, so `length` can shrink here: a file announced as 10 s
    // with 3 s readable now reports 3 s, and `streams` turns false.
    frames_ = static_cast<int64_t>(pcm_.size()) / channels_;
    // As a placeholder the sample is skipped by `release_pcm` and stays decoded, so a bad file is
    // neither tried nor logged again.
    if (pcm_.empty()) placeholder_ = true;
    return pcm_;
}

void AudioSample::release_pcm() {
    if (path_.empty() || placeholder_) return;
    pcm_.clear();
    // `clear` alone would keep the memory allocated.
    pcm_.shrink_to_fit();
    decoded_ = false;
}

// --- layered pieces ------------------------------------------------------------------------------

AudioStreamSynchronized::AudioStreamSynchronized(std::vector<std::shared_ptr<AudioSample>> layers)
    : layers_(std::move(layers)) {
    // Null layers are replaced so that the other methods can dereference each layer unchecked.
    for (auto& l : layers_)
        if (!l) l = AudioSample::placeholder("missing layer");
    volumes_db_.assign(layers_.size(), 0.0f);
}

std::shared_ptr<AudioStreamSynchronized> AudioStreamSynchronized::clone() const {
    // The copy has its own volumes and revision but shares the samples, so no audio is duplicated.
    return std::make_shared<AudioStreamSynchronized>(*this);
}

double AudioStreamSynchronized::length() const {
    double longest = 0.0;
    for (const auto& l : layers_) longest = std::max(longest, l->length());
    return longest;
}

void AudioStreamSynchronized::set_layer_volume_db(int index, float db) {
    // NaN is refused, but -infinity passes, as it means silence.
    if (index < 0 || index >= layer_count() || std::isnan(db)) return;
    volumes_db_[index] = db;
    ++revision_;
}

float AudioStreamSynchronized::layer_volume_db(int index) const {
    if (index < 0 || index >= layer_count()) return -std::numeric_limits<float>::infinity();
    return volumes_db_[index];
}

// --- loading through the cache -------------------------------------------------------------------

std::shared_ptr<AudioSample> load_audio_sample(ResourceCache& cache, const std::string& relative) {
    auto loaded = cache.get<AudioSample>(
        relative, [](const fs::path& path) -> Result<std::shared_ptr<AudioSample>> {
            auto r = AudioSample::open(path);
            if (r) return r;
            log::error("audio: cannot load " + r.error());
            // Reported as success so that the cache keeps the placeholder like any other sample.
            return Result<std::shared_ptr<AudioSample>>::ok(
                AudioSample::placeholder(fs::absolute(path).string()));
        });
    return loaded.value();
}

std::shared_ptr<AudioStreamSynchronized> load_audio_layers(
    ResourceCache& cache, const std::vector<std::string>& relatives) {
    std::vector<std::shared_ptr<AudioSample>> layers;
    layers.reserve(relatives.size());
    for (const auto& r : relatives) layers.push_back(load_audio_sample(cache, r));
    return std::make_shared<AudioStreamSynchronized>(std::move(layers));
}

}  // namespace sb
