// One OpenAL source fed from a file a few chunks at a time, so a long piece of music costs a few
// hundred kilobytes while it plays instead of its whole decoded length. The server keeps the queue
// topped up on every frame and between the slices of a loopback or silent mix.
//
// A feed may begin with silence, so a piece can start a chosen number of frames after the next
// mix: that is how one player starts on the exact sample where another reaches a given point.
// Only the server uses it, with the source's context current.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace sb {

class AudioSample;

class AudioStreamFeed {
  public:
    // Frames decoded per chunk, and chunks kept queued: about half a second at 44.1 kHz.
    static constexpr int CHUNK_FRAMES = 4096;
    static constexpr int CHUNK_COUNT = 6;

    explicit AudioStreamFeed(std::shared_ptr<AudioSample> sample);
    ~AudioStreamFeed();
    AudioStreamFeed(const AudioStreamFeed&) = delete;
    AudioStreamFeed& operator=(const AudioStreamFeed&) = delete;

    // Opens the file and queues the first chunks on `source` from `frame`, after `lead_frames` of
    // silence. False, with the reason in `error()`, when the file cannot be read.
    bool start(unsigned source, int64_t frame, int64_t lead_frames, bool looping);
    // Takes back the chunks the source has played and queues new ones (a looping feed wraps to
    // the start of the file). Queues at most one new chunk unless the queue runs low, so the
    // decoding spreads over the frames.
    void refill(unsigned source, bool looping);
    // The frame of the file now being heard; negative during the leading silence.
    int64_t position(unsigned source) const;
    // Nothing is left to queue: a piece that does not loop has been read to its end.
    bool ended() const { return ended_; }
    const std::string& error() const { return error_; }
    // Unqueues everything from the (stopped) source.
    void clear(unsigned source);

  private:
    struct Chunk {
        unsigned buffer = 0;
        int64_t start = 0;  // file frame of the chunk's first frame; negative for the silence
        int frames = 0;
    };
    bool queue_one(unsigned source, bool looping);
    int processed(unsigned source) const;

    std::shared_ptr<AudioSample> sample_;
    struct File;
    std::unique_ptr<File> file_;
    std::deque<Chunk> queued_;
    std::vector<unsigned> spare_;
    std::vector<int16_t> scratch_;
    int64_t next_frame_ = 0;
    int64_t silence_left_ = 0;
    bool ended_ = false;
    std::string error_;
};

}  // namespace sb
