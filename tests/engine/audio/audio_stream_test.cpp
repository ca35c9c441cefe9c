/*
 * Checks audio samples from opening a file to decoding it, and the layered stream built on top of
 * them. Files are written into a temporary folder, opened directly or through a ResourceCache, and
 * compared with the generated tone or with the expected silence. The file tests for good and bad
 * input run twice, with and without prefetch_audio_headers(), because reading ahead must not
 * change the result. Failures are judged by what log::Capture collects, so a capture has to exist
 * before the call that may print.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/audio_stream.hpp"
#include "engine/core/log.hpp"
#include "engine/resource/resource_cache.hpp"
#include "tests/engine/audio/test_tones.hpp"

namespace sb {
namespace {

using test::TempDir;
using test::Tone;

TEST(AudioSample, OpensWavAndOggReadingOnlyTheHeaderAndDecodesOnDemand) {
    struct Row {
        std::string file;
        Tone tone;
    };
    const Row rows[] = {
        {"mono.wav", {440.0, 1.0, 44100, 1, 0.25, {}}},
        {"stereo.wav", {220.0, 0.25, 22050, 2, 0.5, {1.0, 0.5}}},
        {"stereo.ogg", {330.0, 0.5, 48000, 2, 0.25, {}}},
    };
    TempDir dir;
    // The same whether the header is read on opening or read ahead on a worker thread.
    for (const bool ahead : {false, true})
        for (const Row& row : rows) {
            SCOPED_TRACE(row.file + (ahead ? ", read ahead" : ""));
            ASSERT_TRUE(test::write_tone(dir / row.file, row.tone));
            if (ahead) prefetch_audio_headers({dir / row.file});
            auto opened = AudioSample::open(dir / row.file);
            ASSERT_TRUE(opened) << opened.error();
            auto& s = *opened.value();
            EXPECT_EQ(s.channels(), row.tone.channels);
            EXPECT_EQ(s.sample_rate(), row.tone.sample_rate);
            EXPECT_NEAR(s.length(), row.tone.seconds, 1e-4);
            EXPECT_FALSE(s.is_placeholder());

            const auto& pcm = s.pcm();
            // pcm() is interleaved, so its size is frames times channels.
            ASSERT_EQ(pcm.size(), static_cast<size_t>(s.frames()) * s.channels());
            // WAV holds the samples exactly (to 16 bits); Vorbis is lossy but keeps the peak level.
            auto expected = test::tone_frames(row.tone);
            double worst = 0.0, peak = 0.0;
            for (size_t i = 0; i < pcm.size(); ++i) {
                worst = std::max(worst, std::abs(pcm[i] / 32767.0 - expected[i]));
                peak = std::max(peak, std::abs(pcm[i] / 32767.0));
            }
            if (row.file.ends_with(".wav")) {
                // The limit is about two steps of a 16-bit sample, room for rounding and nothing
                // more; the Ogg row is held to its peak alone.
                EXPECT_LT(worst, 1.0 / 16000);
            }
            EXPECT_NEAR(peak, row.tone.amplitude, 0.03);

            // Once a device holds its own copy the frames go, and come back when asked for again.
            size_t size = pcm.size();
            s.release_pcm();
            // The size was copied beforehand because pcm is a reference to data that release_pcm()
            // may discard.
            EXPECT_EQ(s.pcm().size(), size);
        }
}

// Five values in two channels make two whole frames, and the fifth value is dropped. Such a sample
// has no file behind it, so releasing must not lose the data.
TEST(AudioSample, InMemorySamplesDropAPartialFrameAndKeepTheirData) {
    auto s = AudioSample::from_pcm({1, 2, 3, 4, 5}, 2, 8000, "generated");
    EXPECT_EQ(s->frames(), 2);
    EXPECT_DOUBLE_EQ(s->length(), 2.0 / 8000);
    s->release_pcm();  // nothing to decode it from again, so it stays
    EXPECT_EQ(s->pcm(), (std::vector<int16_t>{1, 2, 3, 4}));
}

TEST(AudioSample, BadFilesPrintOneLineNamingTheFileAndPlayAsSilence) {
    TempDir dir;
    std::filesystem::create_directories(dir / "folder.wav");
    std::ofstream(dir / "garbage.wav", std::ios::binary) << "RIFF\x10\0\0\0WAVEjunkjunkjunk";
    // Opening the stream and letting it go at once leaves a file of zero bytes.
    std::ofstream(dir / "empty.ogg", std::ios::binary);
    {
        Tone six;
        six.channels = 6;
        six.seconds = 0.01;
        ASSERT_TRUE(test::write_tone(dir / "surround.wav", six));
    }
    struct Row {
        std::string file;
        std::string reason;
    };
    const Row rows[] = {
        {"missing.wav", "file not found"},
        {"folder.wav", "is a folder"},
        {"garbage.wav", ""},
        {"empty.ogg", ""},
        {"surround.wav", "6 channels"},
    };
    for (const bool ahead : {false, true}) {
        // Each pass gets a new cache; with a shared one the second pass would be handed the
        // silence stored by the first and print nothing.
        ResourceCache cache(dir.path());
        if (ahead) {
            std::vector<std::filesystem::path> files;
            for (const Row& row : rows) files.push_back(dir / row.file);
            prefetch_audio_headers(files);
        }
        for (const Row& row : rows) {
            SCOPED_TRACE(row.file + (ahead ? ", read ahead" : ""));
            // A capture per row keeps the line count to one file.
            log::Capture capture;
            auto s = load_audio_sample(cache, row.file);
            ASSERT_TRUE(s);
            EXPECT_TRUE(s->is_placeholder());
            EXPECT_EQ(s->length(), 0.0);
            EXPECT_TRUE(s->pcm().empty());
            EXPECT_EQ(capture.count("\n"), 1u) << capture.text();
            EXPECT_TRUE(capture.contains("audio: cannot load " + (dir / row.file).string() + ": "))
                << capture.text();
            EXPECT_TRUE(capture.contains(row.reason)) << capture.text();
            // Asking again gives the same silence without another line.
            EXPECT_EQ(load_audio_sample(cache, row.file), s);
            EXPECT_EQ(capture.count("\n"), 1u);
        }
    }
}

TEST(AudioSample, AFileThatBreaksAfterOpeningDecodesToSilenceWithOneLine) {
    TempDir dir;
    ASSERT_TRUE(test::write_tone(dir / "tone.wav", Tone{}));
    auto s = AudioSample::open(dir / "tone.wav");
    ASSERT_TRUE(s);
    // Opening read just the header, so the samples are still needed from the file when it
    // disappears. The failure shows at the first pcm() call, which turns the sample into a
    // placeholder and its length into 0.
    std::filesystem::remove(dir / "tone.wav");
    log::Capture capture;
    EXPECT_TRUE(s.value()->pcm().empty());
    EXPECT_TRUE(s.value()->is_placeholder());
    EXPECT_EQ(s.value()->length(), 0.0);
    EXPECT_EQ(capture.count("audio: cannot load"), 1u) << capture.text();
}

TEST(AudioStreamSynchronized, VolumesBelongToEachCopyAndBadLayersAreIgnored) {
    auto short_layer = AudioSample::from_pcm(std::vector<int16_t>(100), 1, 100);
    auto long_layer = AudioSample::from_pcm(std::vector<int16_t>(250), 1, 100);
    AudioStreamSynchronized a({short_layer, long_layer, nullptr});
    EXPECT_EQ(a.layer_count(), 3);
    // The longest layer sets the length: 250 frames at 100 per second are 2.5 s. The null layer
    // becomes a placeholder instead of shifting the indexes.
    EXPECT_DOUBLE_EQ(a.length(), 2.5);
    EXPECT_TRUE(a.layer(2)->is_placeholder());

    auto b = a.clone();
    // The copy was made before this change and must keep its own 0 dB.
    a.set_layer_volume_db(1, -60.0f);
    EXPECT_EQ(a.layer_volume_db(1), -60.0f);
    EXPECT_EQ(b->layer_volume_db(1), 0.0f);

    uint64_t rev = a.revision();
    a.set_layer_volume_db(7, -6.0f);
    a.set_layer_volume_db(-1, -6.0f);
    a.set_layer_volume_db(0, std::nanf(""));
    // Rejected calls must not raise the revision, since nothing changed.
    EXPECT_EQ(a.revision(), rev);
    EXPECT_EQ(a.layer_volume_db(0), 0.0f);
    // Reading a layer that does not exist gives an infinite value, which cannot be mistaken for a
    // real setting such as 0 dB.
    EXPECT_TRUE(std::isinf(a.layer_volume_db(7)));
}

}  // namespace
}  // namespace sb
