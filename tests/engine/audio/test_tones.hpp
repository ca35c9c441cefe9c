// Sound files made on the spot for audio tests: sine tones written with libsndfile into a
// temporary folder that is removed afterwards.
#pragma once

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace sb::test {

struct Tone {
    double frequency = 440.0;
    double seconds = 1.0;
    int sample_rate = 44100;
    int channels = 1;
    double amplitude = 0.25;
    // Per channel, so a layer can sit in one ear only; empty means every channel.
    std::vector<double> channel_gain;
};

inline std::vector<float> tone_frames(const Tone& t) {
    auto frames = static_cast<int64_t>(std::llround(t.seconds * t.sample_rate));
    std::vector<float> out(static_cast<size_t>(frames) * t.channels);
    for (int64_t i = 0; i < frames; ++i) {
        double v = t.amplitude * std::sin(2.0 * M_PI * t.frequency * i / t.sample_rate);
        for (int c = 0; c < t.channels; ++c) {
            double g = c < static_cast<int>(t.channel_gain.size()) ? t.channel_gain[c] : 1.0;
            out[i * t.channels + c] = static_cast<float>(v * g);
        }
    }
    return out;
}

// Writes `frames` (interleaved) as 16-bit WAV, or as OGG Vorbis when the name ends in ".ogg".
inline bool write_sound(const std::filesystem::path& path, const std::vector<float>& frames,
                        int channels, int sample_rate) {
    SF_INFO info{};
    info.samplerate = sample_rate;
    info.channels = channels;
    info.format = path.extension() == ".ogg" ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS)
                                             : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    sf_count_t n = static_cast<sf_count_t>(frames.size() / channels);
    bool ok = sf_writef_float(f, frames.data(), n) == n;
    sf_close(f);
    return ok;
}

inline bool write_tone(const std::filesystem::path& path, const Tone& t) {
    return write_sound(path, tone_frames(t), t.channels, t.sample_rate);
}

class TempDir {
  public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("sb_audio_" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

}  // namespace sb::test
