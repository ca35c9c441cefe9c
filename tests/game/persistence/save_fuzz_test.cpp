// Thousands of mutated and truncated save and settings files: the store never crashes or hangs,
// and whatever it holds afterwards is checked data with its marking keys.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "engine/core/log.hpp"
#include "game/persistence/save_schema.hpp"
#include "save_test_support.hpp"

namespace sb::game::testing {
namespace {

std::string full_save_text() {
    Value d = Value::object();
    d["default_save_file"] = 3;
    for (int n = 1; n <= 3; ++n) d[SaveLoad::save_file_key(n)] = full_record(n * 30);
    d["achievements"] = {{"symmetrical", true}, {"glass", true}};
    d["speedrun"] = {{"speedrun_mode", true}, {"speedrun_pausable", true}};
    d["video"] = SaveLoad::default_video();
    d["language"] = "en";
    return dump_record(d);
}

std::string full_settings_text() {
    Value d = Value::object();
    d["language"] = "de";
    d["video"] = SaveLoad::default_video();
    d["audio"] = {{"master", 80}, {"music", 70}, {"sounds", 60}};
    d["controls"] = {
        {"left_l", {{{"type", "key"}, {"keycode", 97}, {"physical_keycode", 4}}}},
        {"up_r", {{{"type", "joypad_motion"}, {"device", 0}, {"axis", 1}, {"axis_value", -1.0}}}},
        {"pause",
         {{{"type", "joypad_button"}, {"device", 1}, {"button_index", 6}},
          {{"type", "screen_touch"}, {"index", 0}}}}};
    d["controls_bools"] = {{"keyboard_controls_overwitten", true}};
    d["keyboard_test"] = true;
    return dump_record(d);
}

std::string mutate(std::string text, std::mt19937& rng) {
    auto pick = [&](size_t n) {
        return n == 0 ? size_t{0} : std::uniform_int_distribution<size_t>(0, n - 1)(rng);
    };
    static const char* chunks[] = {
        "\xc3\x28",
        "\xff",
        "\xed\xa0\x80",
        "\"",
        "{",
        "[",
        "}",
        "]",
        ",",
        ":",
        "1e999",
        "-99999999999999999999999",
        "18446744073709551616",
        "null",
        "true",
        "\"text\"",
        "{}",
        "[]",
        "0.5",
        "-1",
        "\\u0000",
        "\\ud800",
        "\x00",
        "102",
        "\"save_file_1\":",
        "\"type\":\"gun\"",
    };
    int edits = 1 + static_cast<int>(pick(4));
    for (int e = 0; e < edits; ++e) {
        switch (pick(6)) {
            case 0:  // flip bytes
                for (int i = 0; i < 1 + static_cast<int>(pick(8)) && !text.empty(); ++i)
                    text[pick(text.size())] = static_cast<char>(pick(256));
                break;
            case 1:  // truncate
                text.resize(pick(text.size() + 1));
                break;
            case 2: {  // insert a troublesome chunk
                const char* c = chunks[pick(std::size(chunks))];
                text.insert(pick(text.size() + 1), std::string(c, c[0] ? std::strlen(c) : 1));
                break;
            }
            case 3: {  // swap one value for another kind
                size_t colon = text.find(':', pick(text.size() + 1));
                if (colon != std::string::npos) {
                    size_t end = text.find_first_of(",}\n", colon + 1);
                    if (end == std::string::npos) end = text.size();
                    const char* c = chunks[pick(std::size(chunks))];
                    text.replace(colon + 1, end - colon - 1, c);
                }
                break;
            }
            case 4: {  // deep nesting somewhere
                size_t depth = 1 + pick(100);
                text.insert(pick(text.size() + 1), std::string(depth, pick(2) ? '[' : '{'));
                break;
            }
            default:  // cut a piece out
                if (!text.empty()) {
                    size_t at = pick(text.size());
                    text.erase(at, pick(64));
                }
                break;
        }
    }
    return text;
}

TEST(SaveFuzz, MutatedFilesNeverBreakTheStore) {
    // The store runs the same code under every flavour's test binary once FlagsScope has set the
    // flags, so one run of this long test is enough.
    if (build_flags().mobile || build_flags().steam) GTEST_SKIP();
    FlagsScope flags;
    const std::string save_text = full_save_text();
    const std::string settings_text = full_settings_text();
    std::mt19937 rng(20250611);
    FaultyFileLayer layer;
    layer.no_sync = true;  // flushing thousands of files adds nothing here
    log::Capture quiet;
    StoreFolders f;
    for (int i = 0; i < 3000; ++i) {
        fs::remove_all(f.exe);
        fs::remove_all(f.user);
        fs::create_directories(f.exe);
        fs::create_directories(f.user);
        bool settings = i % 2 == 1;
        std::string body = mutate(settings ? settings_text : save_text, rng);
        write_text(settings ? f.settings() : f.portable(), body);
        write_text(settings ? f.portable() : f.settings(), settings ? save_text : settings_text);
        if (i % 5 == 0) write_text(f.shared(), mutate(save_text, rng));

        auto store = f.started(&layer);
        Value data = store->get_loaded_data();
        Value prefs = store->get_loaded_settings();
        ASSERT_TRUE(data["default_save_file"].is_number_integer()) << body;
        int file = data["default_save_file"].get<int>();
        ASSERT_TRUE(file >= 1 && file <= 9) << body;
        ASSERT_TRUE(is_language_code(prefs["language"])) << body;
        ASSERT_FALSE(Global::get().language.empty());
        // What the store holds is already checked: checking it again changes nothing.
        ASSERT_EQ(sanitize_save_data(data, "en"), data) << body;
        ASSERT_EQ(sanitize_settings(prefs, "en"), prefs) << body;
        // Whatever was in the file is still somewhere: the file itself or its damaged copy.
        fs::path original = settings ? f.settings() : f.portable();
        ASSERT_TRUE(read_text(original) == body || read_text(original.string() + ".bad") == body);
        quiet.clear();
    }
}

}  // namespace
}  // namespace sb::game::testing
