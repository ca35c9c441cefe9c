/*
 * Renders a loopback audio server's mix into a 16-bit stereo WAV file. Both public functions share
 * one write loop and give it a callback that mixes the next block, or returns -1 once the
 * requested length is reached. One callback only pulls audio from the server, while the other also
 * steps the scene tree before each block. Samples pass through as interleaved floats, two per
 * frame, and libsndfile converts them on writing.
 */
#include "engine/audio/mix_recorder.hpp"

#include <sndfile.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/audio/audio_server.hpp"
#include "engine/core/scene_tree.hpp"

namespace sb {

namespace {

// Opens `file` for 16-bit stereo and runs `fill` until it returns -1; otherwise `fill` mixes into
// the buffer it is given and returns how many frames it produced.
Result<int64_t> write_wav(const std::filesystem::path& file, int sample_rate,
                          const std::function<int(std::vector<float>&)>& fill) {
    SF_INFO info{};
    info.samplerate = sample_rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!out)
        return Result<int64_t>::fail("cannot write " + std::filesystem::absolute(file).string() +
                                     ": " + sf_strerror(nullptr));
    sf_command(out, SFC_SET_CLIPPING, nullptr, SF_TRUE);  // clip loud peaks instead of wrapping
    std::vector<float> buffer;
    int64_t total = 0;
    bool failed = false;
    for (;;) {
        int n = fill(buffer);
        // Only a negative count ends the loop; a block of zero frames writes nothing and carries
        // on.
        if (n < 0) break;
        if (sf_writef_float(out, buffer.data(), n) != n) {
            failed = true;
            break;
        }
        total += n;
    }
    // The error text belongs to the open handle, so it is copied before sf_close() frees it.
    std::string reason = failed ? sf_strerror(out) : "";
    sf_close(out);
    if (failed)
        return Result<int64_t>::fail("cannot write " + std::filesystem::absolute(file).string() +
                                     ": " + reason);
    return Result<int64_t>::ok(total);
}

Result<int64_t> not_loopback() {
    return Result<int64_t>::fail(
        "the audio server is not in loopback mode: call open_loopback first");
}

}  // namespace

Result<int64_t> render_mix_to_wav(AudioServer& server, double seconds,
                                  const std::filesystem::path& file) {
    if (server.mode() != AudioServer::Mode::Loopback) return not_loopback();
    // A negative or non-finite length becomes zero, which still creates a WAV file, with no frames
    // in it.
    if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
    auto remaining = static_cast<int64_t>(std::llround(seconds * server.sample_rate()));
    return write_wav(file, server.sample_rate(), [&](std::vector<float>& buffer) {
        if (remaining <= 0) return -1;
        // At 48000 Hz, 1.5 seconds is 72000 frames: 17 blocks of 4096 and a last one of 2368.
        int n = static_cast<int>(std::min<int64_t>(remaining, 4096));
        buffer.resize(static_cast<size_t>(n) * 2);
        server.render(buffer.data(), n);
        remaining -= n;
        return n;
    });
}

Result<int64_t> render_tree_audio_to_wav(SceneTree& tree, double seconds,
                                         const std::filesystem::path& file, double frame_delta) {
    AudioServer& server = audio_server(tree);
    if (server.mode() != AudioServer::Mode::Loopback) return not_loopback();
    if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
    if (!std::isfinite(frame_delta) || frame_delta <= 0.0) frame_delta = 1.0 / 60.0;
    const int rate = server.sample_rate();
    const auto total = static_cast<int64_t>(std::llround(seconds * rate));
    int64_t frame = 0;
    int64_t written = 0;
    return write_wav(file, rate, [&](std::vector<float>& buffer) {
        if (written >= total) return -1;
        // The tree steps before mixing, so sounds started in this frame are already in its slice
        // of audio.
        tree.iteration(frame_delta);
        ++frame;
        // Round the running total, not each frame, so the file keeps pace with the tree exactly.
        auto due = std::min(total, static_cast<int64_t>(std::llround(frame * frame_delta * rate)));
        // At 48000 Hz with a delta of 1/144 the running totals are 333, 667 and 1000, so the
        // slices are 333, 334 and 333 frames. A very small delta can give a slice of zero.
        int n = static_cast<int>(due - written);
        buffer.resize(static_cast<size_t>(n) * 2);
        server.render(buffer.data(), n);
        written = due;
        return n;
    });
}

}  // namespace sb
