// The typed records the save store hands out: each value read from its stored form, checked.
#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include "game/persistence/save_schema.hpp"
#include "game/state/level_loader_rules.hpp"
#include "save_test_support.hpp"

namespace sb::game {
namespace {

// Readers turn loosely typed dictionaries into typed records, and writers put changed records back
// into the dictionary they came from. The tests first feed the readers good, damaged and missing
// values: a number out of range is held at a bound, while a value of the wrong type counts as
// absent. They then check that writing touches just what the record says and keeps unknown keys
// and key order. The last test takes the same path through a started store and compares the files
// on disk after each save.
TEST(StoryRecordReading, EveryFieldComesFromItsKey) {
    Random random(5);
    // The order is drawn by the game's own function from a fixed seed, so it is a form the reader
    // accepts and is the same on each run.
    auto order = draw_random_order(0, random);
    Value good = {{"level", 37},
                  {"random_levels_index", 12},
                  {"random_levels_order", order},
                  {"levels_mirror", std::vector<bool>(102, true)},
                  {"retries", 9},
                  {"time", 12.5},
                  {"speedrun_time", 3.0},
                  {"extra_time", 20},
                  {"used_accessibility", true},
                  {"speedrun_timer", 1},
                  {"speedrun_pausable", 1},
                  {"order", 1},
                  {"mirror", 2},
                  {"swap", 1},
                  {"cutscenes", 1},
                  {"ended", true}};
    StoryRecord r = read_story_record(good);
    EXPECT_EQ(r.level, 37);
    EXPECT_EQ(r.random_levels_index, 12);
    ASSERT_TRUE(r.random_levels_order);
    EXPECT_EQ(*r.random_levels_order, order);
    ASSERT_TRUE(r.levels_mirror);
    // The levels_swap key is left out of the dictionary on purpose: the field stays empty while
    // levels_mirror, stored with 102 flags, is set.
    EXPECT_FALSE(r.levels_swap);
    EXPECT_EQ(r.retries, 9);
    EXPECT_DOUBLE_EQ(r.time, 12.5);
    EXPECT_EQ(r.extra_time, 20);
    EXPECT_TRUE(r.used_accessibility && r.speedrun_timer == 1 && r.speedrun_pausable == 1 &&
                r.ended);
    EXPECT_EQ(r.order, 1);
    EXPECT_EQ(r.mirror, 2);
    EXPECT_EQ(r.swap, 1);
    EXPECT_EQ(r.cutscenes, 1);

    // A bad value reads as absent: the table of hostile files covers each one.
    // A record that is not a dictionary at all reads as a fresh one.
    StoryRecord fresh = read_story_record(Value::array());
    EXPECT_EQ(fresh.level, 0);
    EXPECT_FALSE(fresh.random_levels_order);
}

// A damaged number of the right type is held at its nearest bound (a story saved at "level" 150
// resumes at the final level, not at the tutorial); only a value of another type reads as absent.
TEST(StoryRecordReading, ClampsOutOfRangeNumbersAndDropsOnlyWrongTypes) {
    // Each case replaces one key of an otherwise good record and says what its field must then
    // read as.
    struct Case {
        const char* name;
        const char* key;
        // The stored type is part of the case. A level of 50.0 is a real and reads as 0, although
        // 50 would be in range. The largest unsigned number must give 101; squeezed into a signed
        // integer it would turn into -1 and end at 0. In the same way, 1 << 40 cut to 32 bits
        // would be 0, not the expected 2147483647.
        Value stored;
        std::function<bool(const StoryRecord&)> holds;
    };
    // clang-format off
    const Case cases[] = {
        {"LevelAbove",        "level",             150,    [](auto& r) { return r.level == 101; }},
        {"LevelFarAbove",     "level",             18446744073709551615ull,
                                                           [](auto& r) { return r.level == 101; }},
        {"LevelNegative",     "level",             -4,     [](auto& r) { return r.level == 0; }},
        {"LevelText",         "level",             "150",  [](auto& r) { return r.level == 0; }},
        {"LevelReal",         "level",             50.0,   [](auto& r) { return r.level == 0; }},
        {"RetriesNegative",   "retries",           -3,     [](auto& r) { return r.retries == 0; }},
        {"RetriesHuge",       "retries",           int64_t{1} << 40,
                                                           [](auto& r) { return r.retries == 2147483647; }},
        {"TimeNegative",      "time",              -5.5,   [](auto& r) { return r.time == 0.0; }},
        {"TimeHuge",          "time",              1e300,  [](auto& r) { return r.time == 1e9; }},
        {"TimeFlag",          "time",              true,   [](auto& r) { return r.time == 0.0; }},
        {"ExtraTimeAbove",    "extra_time",        150,    [](auto& r) { return r.extra_time == 100; }},
        {"ExtraTimeNegative", "extra_time",        -10,    [](auto& r) { return r.extra_time == 0; }},
        {"ExtraTimeText",     "extra_time",        "50",   [](auto& r) { return !r.extra_time; }},
        {"IndexAbove",        "random_levels_index", 150,  [](auto& r) { return r.random_levels_index == 101; }},
        {"CutscenesAbove",    "cutscenes",         5,      [](auto& r) { return r.cutscenes == 1; }},
        {"TimerNegative",     "speedrun_timer",    -1,     [](auto& r) { return r.speedrun_timer == 0; }},
        {"PausableAbove",     "speedrun_pausable", 9,      [](auto& r) { return r.speedrun_pausable == 1; }},
        {"OrderAbove",        "order",             3,      [](auto& r) { return r.order == 1; }},
        {"MirrorAbove",       "mirror",            7,      [](auto& r) { return r.mirror == 2; }},
        {"SwapNegative",      "swap",              -2,     [](auto& r) { return r.swap == 0; }},
        {"SwapFlag",          "swap",              true,   [](auto& r) { return r.swap == 0; }},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value record = testing::full_record(37);
        // Set before the case's own key, so that the swap cases can overwrite it. The value 1
        // differs from the 0 that an absent swap reads as, so a swap lost by accident shows up
        // below.
        record["swap"] = 1;
        record[c.key] = c.stored;
        const StoryRecord r = read_story_record(record);
        EXPECT_TRUE(c.holds(r));
        // The other keys are untouched.
        if (std::string_view(c.key) != "level") {
            // 37 is neither the 0 of an absent level nor the upper bound 101, so a level that was
            // reset or clamped by mistake is noticed.
            EXPECT_EQ(r.level, 37);
        }
        if (std::string_view(c.key) != "swap") {
            EXPECT_EQ(r.swap, 1);
        }
    }
    // The save file shown first is held to 1..9 the same way.
    Value data = {{"default_save_file", 12}};
    EXPECT_EQ(read_saved_data(data).default_save_file, 9);
    data["default_save_file"] = "3";
    // The text "3" is not converted: it counts as absent and gives the default 1, whereas the
    // number 12 above was clamped to 9.
    EXPECT_EQ(read_saved_data(data).default_save_file, 1);
}

TEST(VideoSettingsReader, DamagedKeysTakeTheirDefaults) {
    Value video = {{"fullscreen", "yes"},
                   {"window_resolution", {1000, 800}},
                   {"pixel_perfect", true},
                   {"shader_scanlines", false},
                   {"shader_aberration", 1}};
    VideoSettings s = read_video_settings(video);
    // The text "yes" is not understood as true; the field is true because that is the default.
    EXPECT_TRUE(s.fullscreen);
    EXPECT_EQ(s.window_resolution, (Vec2i{1000, 800}));
    EXPECT_TRUE(s.pixel_perfect);
    EXPECT_FALSE(s.shader_scanlines);
    // The aberration is stored as the number 1, which is no flag, and the other two keys are
    // missing, so all three show the default.
    EXPECT_TRUE(s.shader_aberration && s.shader_curvature && s.shader_distortion);
    // A bad size is dropped whole and never clamped: a zero side, a single number, a fraction,
    // text, or sides of 1048576 each leave the field empty.
    for (Value bad :
         {Value::array({0, 800}), Value::array({1000}), Value::array({1e9, 800}),
          Value::array({1000.5, 800}), Value("1000x800"), Value::array({1 << 20, 1 << 20})}) {
        video["window_resolution"] = bad;
        EXPECT_FALSE(read_video_settings(video).window_resolution) << bad.dump();
    }
    EXPECT_TRUE(read_video_settings(Value("garbage")).fullscreen);
}

TEST(StoryRecordWriting, AReadRecordWritesBackToTheSameKeysInTheSameOrder) {
    Value with_note = testing::full_record(37);
    with_note["note"] = "kept";  // a key the game does not know
    // Six keys in an unusual order: writing must neither sort them nor add the keys that are
    // missing.
    Value out_of_order = Value::object();
    out_of_order["swap"] = 1;
    out_of_order["ended"] = false;
    out_of_order["level"] = 5;
    out_of_order["retries"] = 2;
    out_of_order["time"] = 1.5;
    out_of_order["speedrun_time"] = 1.0;
    for (const Value& stored :
         {with_note, SaveLoad::fresh_save_file_record(), out_of_order, testing::full_record(101)}) {
        // The writer updates an existing dictionary, so it starts from a copy of the stored one.
        // That is how the unknown note can survive, as the typed record does not carry it.
        Value written = stored;
        write_story_record(read_story_record(stored), written);
        // Comparing the dumped text makes key order count, and number form too: 1.0 must not come
        // back as 1.
        EXPECT_EQ(written.dump(), stored.dump());
    }
}

TEST(StoryRecordWriting, AChangeWritesItsKeysAndAddsNoDefaults) {
    Value stored = SaveLoad::fresh_save_file_record();
    StoryRecord r = read_story_record(stored);
    EXPECT_EQ(r, StoryRecord{});  // a fresh record reads as the fresh typed record
    r.level = 12;
    r.intro_cutscene = true;
    // Zero is a value of its own here and must be written; an empty extra_time would leave the key
    // out.
    r.extra_time = 0;
    write_story_record(r, stored);
    Value expected = SaveLoad::fresh_save_file_record();
    expected["level"] = 12;
    expected["intro_cutscene"] = true;
    expected["extra_time"] = 0;
    EXPECT_EQ(stored, expected);

    // Presence follows the fields: a cleared position and a lost intro mark leave the record.
    r.intro_cutscene = false;
    r.random_levels_index = 4;
    write_story_record(r, stored);
    // A false mark is stored as no key at all, not as false.
    EXPECT_FALSE(stored.contains("intro_cutscene"));
    EXPECT_EQ(stored["random_levels_index"], 4);
    r.random_levels_index.reset();
    write_story_record(r, stored);
    EXPECT_FALSE(stored.contains("random_levels_index"));
    // After keys were removed, reading must still give the same record, so the reader and the
    // writer agree on what a missing key means.
    EXPECT_EQ(read_story_record(stored), r);
}

TEST(SavedDataReading, EveryKeyTheGameReadsBecomesAField) {
    Value data = Value::object();
    data["default_save_file"] = 4;
    data["save_file_2"] = testing::full_record(37);
    data["save_file_9"] = SaveLoad::fresh_save_file_record();
    data["achievements"] = {{"box", true}, {"symmetrical", true}, {"glass", false}};
    data["last_level"] = true;
    data["speedrun"] = {{"speedrun_mode", true}};
    SavedData s = read_saved_data(data);
    EXPECT_EQ(s.default_save_file, 4);
    ASSERT_NE(s.save_file(2), nullptr);
    EXPECT_EQ(*s.save_file(2), read_story_record(testing::full_record(37)));
    EXPECT_EQ(s.save_file(2)->level, 37);
    ASSERT_NE(s.save_file(9), nullptr);
    // Slot 1 is in range but not stored, and slot 10 lies outside 1..9. Both give null, so a
    // caller must check before using the pointer.
    EXPECT_EQ(s.save_file(1), nullptr);
    EXPECT_EQ(s.save_file(10), nullptr);
    // Held ones only, in the stored order: the order they are handed on in.
    EXPECT_EQ(s.achievements.unlocked, (std::vector<std::string>{"box", "symmetrical"}));
    // Writing the list back gives just the unlocked names, so the stored "glass": false does not
    // return.
    EXPECT_EQ(achievements_value(s.achievements), (Value{{"box", true}, {"symmetrical", true}}));
    EXPECT_TRUE(s.last_level);
    EXPECT_FALSE(s.keyboard_test);
    EXPECT_EQ(s.speedrun, (SpeedrunChoices{true, false}));

    Value settings = {{"language", "fr"},
                      {"audio", {{"master", 30}}},
                      {"controls_bools", {{"controller_controls_overwitten", true}}},
                      {"keyboard_test", true}};
    StoredSettings t = read_settings(settings);
    EXPECT_EQ(t.language, "fr");
    // A missing video section leaves the field empty, unlike audio, where the two missing levels
    // are filled in with 100.
    EXPECT_FALSE(t.video);
    EXPECT_EQ(t.audio, (AudioLevels{30, 100, 100}));
    EXPECT_EQ(t.controls_bools, (ControlsFlags{false, true}));
    EXPECT_TRUE(t.keyboard_test);
}

TEST(SavedDataReading, TheStoreReadsAnOldFileTheSameAndWritesBackOnlyWhatChanged) {
    testing::FlagsScope flags;
    testing::StoreFolders f;
    Value old = Value::object();
    old["default_save_file"] = 2;
    old["save_file_2"] = testing::full_record(37);
    old["save_file_2"]["note"] = "kept";
    old["achievements"] = {{"glass", true}};
    old["video"] = SaveLoad::default_video();
    old["language"] = "en";
    // Both files must be on disk before the store starts, because start is what loads them.
    testing::write_dict(f.portable(), old);
    Value settings = {{"language", "en"}, {"video", SaveLoad::default_video()}};
    settings["video"]["fullscreen"] = false;
    settings["video"]["window_resolution"] = {1280, 720};
    testing::write_dict(f.settings(), settings);

    auto store = f.started();
    // Loading alone must change nothing: no defaults are added to the old data and the unknown
    // note is still there.
    EXPECT_EQ(store->get_loaded_data(), old);
    EXPECT_EQ(store->saved_data(), read_saved_data(old));
    // The save data holds a video entry too, but the settings must come from the settings file,
    // with fullscreen off and 1280 by 720.
    EXPECT_FALSE(store->settings().video->fullscreen);
    EXPECT_EQ(store->settings().video->window_resolution, (Vec2i{1280, 720}));

    // This is a copy, so raising retries from 1234 to 1235 does not reach the store until
    // save_story_record.
    StoryRecord r = *store->saved_data().save_file(2);
    r.retries += 1;
    store->save_story_record(2, r);
    Value expected = old;
    expected["save_file_2"]["retries"] = r.retries;
    // The whole file is compared, so a lost note or an added default would fail here, not just a
    // wrong retries.
    EXPECT_EQ(testing::read_dict(f.portable()), expected);
    EXPECT_EQ(store->saved_data().save_file(2)->retries, r.retries);

    store->save_default_save_file(5);
    Achievements held = store->saved_data().achievements;
    held.add("box");
    store->save_achievements(held);
    // The expected dictionary keeps growing from save to save, so each comparison also proves that
    // the earlier changes are still in the file.
    expected["default_save_file"] = 5;
    expected["achievements"]["box"] = true;
    EXPECT_EQ(testing::read_dict(f.portable()), expected);

    VideoSettings video = *store->settings().video;
    video.fullscreen = true;
    // This save goes to the settings file. Only fullscreen may differ there afterwards; the window
    // size and the language stay as stored.
    store->save_video_settings(video);
    settings["video"]["fullscreen"] = true;
    EXPECT_EQ(testing::read_dict(f.settings()), settings);
    EXPECT_TRUE(store->settings().video->fullscreen);
}

}  // namespace
}  // namespace sb::game
