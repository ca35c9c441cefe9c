/*
 * Streams one sample's sound file through an OpenAL source in small 16-bit chunks. start() opens
 * the file and queues the first chunks, refill() takes back played buffers and decodes new audio
 * into them, and position() turns the source's offset into a file frame. Buffers move between
 * spare_ and queued_, and queued_ mirrors the order of the source's own queue. The feed does not
 * remember its source, so the same one must be passed from start() through to clear().
 */
#include "engine/audio/audio_stream_feed.hpp"

#include <AL/al.h>
#include <sndfile.h>

#include <algorithm>

#include "engine/audio/audio_stream.hpp"

namespace sb {

namespace {
// Chunks queued before the first mix, and the least kept queued before decoding more than one
// chunk in a refill.
constexpr size_t FEED_START_CHUNKS = 3;
}  // namespace

struct AudioStreamFeed::File {
    SNDFILE* handle = nullptr;
    SF_INFO info{};
    ~File() {
        if (handle) sf_close(handle);
    }
};

AudioStreamFeed::AudioStreamFeed(std::shared_ptr<AudioSample> sample)
    : sample_(std::move(sample)) {}

AudioStreamFeed::~AudioStreamFeed() {
    // OpenAL will not delete a buffer still attached to a source, and one refusal leaves the whole
    // batch undeleted, so clear() has to run before destruction.
    std::vector<ALuint> all(spare_.begin(), spare_.end());
    for (const Chunk& c : queued_) all.push_back(c.buffer);
    if (!all.empty()) alDeleteBuffers(static_cast<ALsizei>(all.size()), all.data());
}

bool AudioStreamFeed::start(unsigned source, int64_t frame, int64_t lead_frames, bool looping) {
    clear(source);
    file_ = std::make_unique<File>();
    file_->handle = sf_open(sample_->path().c_str(), SFM_READ, &file_->info);
    if (!file_->handle) {
        error_ = "audio: cannot stream " + sample_->path().string() + ": " + sf_strerror(nullptr);
        file_.reset();
        ended_ = true;
        return false;
    }
    // Buffer sizes and the upload format come from sample_, so reading a file with more channels
    // would run past the end of scratch_.
    if (file_->info.channels != sample_->channels() ||
        file_->info.samplerate != sample_->sample_rate()) {
        error_ = "audio: cannot stream " + sample_->path().string() +
                 ": the file changed since it was first read";
        file_.reset();
        ended_ = true;
        return false;
    }
    // Buffers are generated once; a restart reuses the ones clear() moved back to spare_.
    if (spare_.empty() && queued_.empty()) {
        spare_.resize(CHUNK_COUNT);
        alGenBuffers(CHUNK_COUNT, spare_.data());
    }
    frame = std::clamp<int64_t>(frame, 0, sample_->frames());
    if (frame > 0) sf_seek(file_->handle, frame, SEEK_SET);
    next_frame_ = frame;
    silence_left_ = std::max<int64_t>(lead_frames, 0);
    ended_ = false;
    error_.clear();
    // A short piece stops this early: 5000 frames without looping give chunks of 4096 and 904,
    // then queue_one() returns false.
    while (queued_.size() < FEED_START_CHUNKS && queue_one(source, looping)) {
    }
    return !queued_.empty();
}

bool AudioStreamFeed::queue_one(unsigned source, bool looping) {
    if (spare_.empty() || !file_) return false;
    const int channels = sample_->channels();
    scratch_.resize(static_cast<size_t>(CHUNK_FRAMES) * channels);
    Chunk chunk;
    if (silence_left_ > 0) {
        chunk.frames = static_cast<int>(std::min<int64_t>(silence_left_, CHUNK_FRAMES));
        // Silence counts up towards zero: a lead of 5000 frames gives chunks starting at -5000 and
        // -904.
        chunk.start = -silence_left_;
        silence_left_ -= chunk.frames;
        std::fill(scratch_.begin(), scratch_.end(), int16_t{0});
    } else {
        if (ended_) return false;
        const int64_t total = sample_->frames();
        if (next_frame_ >= total) {
            if (!looping || total <= 0) {
                ended_ = true;
                return false;
            }
            sf_seek(file_->handle, 0, SEEK_SET);
            next_frame_ = 0;
        }
        auto want = static_cast<sf_count_t>(std::min<int64_t>(CHUNK_FRAMES, total - next_frame_));
        sf_count_t got = sf_readf_short(file_->handle, scratch_.data(), want);
        if (got <= 0) {
            // Cut short since it was first read: end here rather than spin on it.
            ended_ = true;
            return false;
        }
        chunk.start = next_frame_;
        chunk.frames = static_cast<int>(got);
        next_frame_ += got;
        // A short read counts as the end of the file, so a looping feed wraps on the next call.
        if (got < want) next_frame_ = total;
        // Set as the last chunk is queued, so ended_ can be true while that chunk is still to be
        // heard.
        if (!looping && next_frame_ >= total) ended_ = true;
    }
    chunk.buffer = spare_.back();
    spare_.pop_back();
    ALuint buffer = chunk.buffer;
    alBufferData(
        buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, scratch_.data(),
        static_cast<ALsizei>(static_cast<size_t>(chunk.frames) * channels * sizeof(int16_t)),
        sample_->sample_rate());
    alSourceQueueBuffers(source, 1, &buffer);
    queued_.push_back(chunk);
    return true;
}

int AudioStreamFeed::processed(unsigned source) const {
    ALint n = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &n);
    return n;
}

void AudioStreamFeed::refill(unsigned source, bool looping) {
    // OpenAL hands buffers back in the order they were queued, so each one matches the front of
    // queued_.
    for (int n = processed(source); n > 0 && !queued_.empty(); --n) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        queued_.pop_front();
        spare_.push_back(buffer);
    }
    // A piece that was told to loop after its last chunk was read carries on.
    if (ended_ && looping && file_ && silence_left_ == 0) ended_ = false;
    int added = 0;
    while (queued_.size() < CHUNK_COUNT) {
        // With one chunk left this adds two, reaching FEED_START_CHUNKS; with three or more left
        // it adds one.
        if (added > 0 && queued_.size() >= FEED_START_CHUNKS) break;
        if (!queue_one(source, looping)) break;
        ++added;
    }
}

int64_t AudioStreamFeed::position(unsigned source) const {
    if (queued_.empty()) return next_frame_;
    ALint offset = 0;
    alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
    int64_t left = offset;
    // The offset counts from the start of the source's queue. If the first chunk holds 4096 frames
    // and the second starts at 12288, offset 5000 is file frame 12288 + 904 = 13192.
    for (const Chunk& c : queued_) {
        if (left < c.frames) return c.start + left;
        left -= c.frames;
    }
    return queued_.back().start + queued_.back().frames;
}

void AudioStreamFeed::clear(unsigned source) {
    if (!queued_.empty()) {
        // The source must be stopped first: OpenAL rejects changing AL_BUFFER on a playing or
        // paused source.
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        for (const Chunk& c : queued_) spare_.push_back(c.buffer);
        queued_.clear();
    }
    file_.reset();
    silence_left_ = 0;
    ended_ = false;
}

}  // namespace sb
