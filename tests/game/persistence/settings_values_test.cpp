// Settings values read from disk that are out of range or of the wrong type: each is put right for
// that key alone (clamped into its range, or its default) with one console line, the rest kept.
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "save_test_support.hpp"

namespace sb::game::testing {
namespace {

struct BadSetting {
    const char* name;
    const char* pointer;  // where in the settings dictionary
    Value stored;
    Value read;        // what the store holds afterwards
    const char* line;  // the console line's middle part
};

TEST(SettingsValues, OutOfRangeIsClampedWrongTypeDefaultedEachWithOneLine) {
    // clang-format off
    const BadSetting cases[] = {
        {"master above", "/audio/master", 150, 100, "audio/master: out of range, clamped to 100"},
        {"music below", "/audio/music", -3, 0, "audio/music: out of range, clamped to 0"},
        {"huge", "/audio/sounds", Value(uint64_t{18446744073709551615u}), 100,
         "audio/sounds: out of range, clamped to 100"},
        {"text level", "/audio/sounds", "loud", 100, "audio/sounds: wrong type, default 100"},
        {"real level", "/audio/master", 55.5, 100, "audio/master: wrong type, default 100"},
        {"text flag", "/video/shader_scanlines", "no", true,
         "video/shader_scanlines: wrong type, default true"},
        {"number flag", "/video/pixel_perfect", 1, false,
         "video/pixel_perfect: wrong type, default false"},
        {"tiny window", "/video/window_resolution", Value::array({10, 5000}),
         Value::array({448, 5000}), "video/window_resolution: out of range, clamped to 448"},
        {"window of texts", "/video/window_resolution", Value::array({"a", "b"}),
         Value::array({448, 256}), "video/window_resolution: wrong type, default 448x256"},
    };
    // clang-format on
    for (const BadSetting& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFolders f;
        Value settings = {{"language", "jp"},
                          {"audio", {{"master", 80}, {"music", 70}, {"sounds", 60}}},
                          {"video", SaveLoad::default_video()}};
        settings[Value::json_pointer(c.pointer)] = c.stored;
        write_dict(f.settings(), settings);
        sb::log::Capture capture;
        auto store = f.started();
        EXPECT_EQ(store->get_loaded_settings()[Value::json_pointer(c.pointer)], c.read);
        EXPECT_EQ(capture.count(std::string("Settings value put right: ") + c.line +
                                ". Path: " + f.settings().string()),
                  1u);
        EXPECT_EQ(capture.count("Settings value put right"), 1u);
        // The rest is kept.
        EXPECT_EQ(store->settings().language, "jp");
        if (std::string(c.pointer) != "/audio/music") {
            EXPECT_EQ(store->settings().audio->music, 70);
        }
    }
}

}  // namespace
}  // namespace sb::game::testing
