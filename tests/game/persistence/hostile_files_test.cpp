// Broken and hostile values, one key at a time: each takes its fallback (a number of the right
// type out of its range: the nearest bound) and the rest of the file is kept. Nothing in a file can
// make the store crash, hang or grow without bound.
#include <gtest/gtest.h>

#include <optional>

#include "game/persistence/save_schema.hpp"
#include "save_test_support.hpp"

namespace sb::game::testing {
namespace {

using Ptr = Value::json_pointer;

// A valid save that the store must load back unchanged, since each expected result below is this
// dictionary with one key altered. The default file 2 and the language "es" differ from the
// fallbacks 1 and "en", so a fallback can't be mistaken for the old value. "note" is a key the
// game doesn't know and shows that small unknown values stay.
Value base_save() {
    Value d = Value::object();
    d["default_save_file"] = 2;
    d["save_file_2"] = full_record(37);
    d["save_file_5"] = SaveLoad::fresh_save_file_record();
    d["achievements"] = {{"symmetrical", true}, {"box", true}};
    d["last_level"] = true;
    d["speedrun"] = {{"speedrun_mode", true}, {"speedrun_pausable", false}};
    d["keyboard_test"] = true;
    d["video"] = SaveLoad::default_video();
    d["language"] = "es";
    d["note"] = "kept";
    return d;
}

// One code fills both keycode fields, and neither may be missing or text: the EventKeycodeText
// case shows such an event being dropped.
Value key_event(int code) {
    return {{"type", "key"}, {"keycode", code}, {"physical_keycode", code}};
}

// The settings twin of base_save(). The volumes 80, 70 and 60 lie away from the fallback 100, and
// left_l holds two events so that dropping the first must leave the joypad button behind.
Value base_settings() {
    Value d = Value::object();
    d["language"] = "ko";
    d["video"] = SaveLoad::default_video();
    d["audio"] = {{"master", 80}, {"music", 70}, {"sounds", 60}};
    d["controls"] = {
        {"left_l",
         {key_event(65), {{"type", "joypad_button"}, {"device", 0}, {"button_index", 13}}}},
        {"pause", {key_event(27)}}};
    d["controls_bools"] = {{"keyboard_controls_overwitten", true},
                           {"controller_controls_overwitten", false}};
    d["keyboard_test"] = true;
    return d;
}

// Serves both for lists of the wrong length and for lists of the right length with wrong contents:
// many(101, 0) is one entry short for a run order, many(102, 7) is long enough but repeats one
// level.
Value many(size_t n, const Value& item) {
    Value list = Value::array();
    for (size_t i = 0; i < n; ++i) list.push_back(item);
    return list;
}

// The run order of full_record(37) with one entry changed.
Value order_with(size_t at, const Value& entry) {
    // The record is a temporary, so its list is copied here before the record goes away.
    Value order = full_record(37)["random_levels_order"];
    // The index must lie inside the list: on a JSON array, writing past the end through [] grows
    // it instead of failing, and the case would then test the wrong length.
    order[at] = entry;
    return order;
}

// Each pass wraps the value in one more array, so nested(2) is [[1]] and nested(20) has twenty
// arrays around the 1.
Value nested(int depth) {
    Value v = 1;
    for (int i = 0; i < depth; ++i) v = Value::array({v});
    return v;
}

struct HostileCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    bool settings;                // which file
    // A JSON pointer into the base dictionary. It may name a key the base lacks, such as
    // /save_file_10, or a list entry by its index, such as /controls/left_l/0.
    const char* pointer;          // the key changed
    Value bad;                    // its hostile value
    std::optional<Value> result;  // what it reads as; nullopt: absent
    // Keys that are lost together with the bad one. An index means nothing without its order, so a
    // rejected random_levels_order takes random_levels_index with it.
    std::vector<const char*> also_removed = {};
};

// The kind of a value is judged before its range. For default_save_file the integer 10 becomes 9,
// and so does 18446744073709551615, but the real 4.0 is the wrong kind and gives the fallback 1.
// Where a key has no fallback value, the wrong kind removes it: level 102 becomes 101, while level
// "5" or 1e300 disappears. Unknown keys stay when small and are dropped when too long or too deep.
const std::vector<HostileCase>& cases() {
    static const std::vector<HostileCase> all = {
        {"DefaultFileText", false, "/default_save_file", "3", Value(1)},
        {"DefaultFileZero", false, "/default_save_file", 0, Value(1)},
        {"DefaultFileTen", false, "/default_save_file", 10, Value(9)},
        {"DefaultFileReal", false, "/default_save_file", 4.0, Value(1)},
        {"DefaultFileHuge", false, "/default_save_file", 18446744073709551615ull, Value(9)},
        {"LevelAbove", false, "/save_file_2/level", 102, Value(101)},
        {"LevelNegative", false, "/save_file_2/level", -1, Value(0)},
        {"LevelText", false, "/save_file_2/level", "5", std::nullopt},
        {"LevelHugeReal", false, "/save_file_2/level", 1e300, std::nullopt},
        {"RetriesNegative", false, "/save_file_2/retries", -3, Value(0)},
        {"RetriesHuge", false, "/save_file_2/retries", 1e30, std::nullopt},
        {"RetriesText", false, "/save_file_2/retries", "many", std::nullopt},
        {"TimeNegative", false, "/save_file_2/time", -1.0, Value(0.0)},
        {"TimeText", false, "/save_file_2/time", "long", std::nullopt},
        {"TimeHuge", false, "/save_file_2/speedrun_time", 1e300, Value(1e9)},
        {"EndedNumber", false, "/save_file_2/ended", 1, std::nullopt},
        {"ExtraTimeAbove", false, "/save_file_2/extra_time", 101, Value(100)},
        {"ExtraTimeFarAbove", false, "/save_file_2/extra_time", 250, Value(100)},
        {"IndexAbove", false, "/save_file_2/random_levels_index", 102, Value(101)},
        {"IndexFarAbove", false, "/save_file_2/random_levels_index", 150, Value(101)},
        {"IndexText", false, "/save_file_2/random_levels_index", "3", std::nullopt},
        {"OrderShort",
         false,
         "/save_file_2/random_levels_order",
         many(101, 0),
         std::nullopt,
         {"/save_file_2/random_levels_index"}},
        {"OrderRepeats",
         false,
         "/save_file_2/random_levels_order",
         many(102, 7),
         std::nullopt,
         {"/save_file_2/random_levels_index"}},
        {"OrderOutOfRange",
         false,
         "/save_file_2/random_levels_order",
         order_with(4, 500),
         std::nullopt,
         {"/save_file_2/random_levels_index"}},
        {"OrderFinalNotLast",
         false,
         "/save_file_2/random_levels_order",
         order_with(101, 37),
         std::nullopt,
         {"/save_file_2/random_levels_index"}},
        {"OrderText",
         false,
         "/save_file_2/random_levels_order",
         "not a list",
         std::nullopt,
         {"/save_file_2/random_levels_index"}},
        {"MirrorDrawsShort", false, "/save_file_2/levels_mirror", many(5, true), std::nullopt},
        {"MirrorDrawsNumbers", false, "/save_file_2/levels_mirror", many(102, 1), std::nullopt},
        {"SwapDrawsHuge", false, "/save_file_2/levels_swap", many(200000, true), std::nullopt},
        {"MirrorModifier", false, "/save_file_2/mirror", 3, Value(2)},
        {"SwapModifier", false, "/save_file_2/swap", -1, Value(0)},
        {"OrderModifier", false, "/save_file_2/order", 2, Value(1)},
        {"OrderModifierFar", false, "/save_file_2/order", 7, Value(1)},
        {"RecordText", false, "/save_file_2", "text", std::nullopt},
        {"SaveFileZero", false, "/save_file_0", full_record(3), std::nullopt},
        {"SaveFileTen", false, "/save_file_10", full_record(3), std::nullopt},
        {"AchievementsList", false, "/achievements", Value::array({1, 2}), Value::object()},
        {"AchievementUnknown", false, "/achievements/win_everything", true, std::nullopt},
        {"AchievementText", false, "/achievements/box", "yes", std::nullopt},
        {"LastLevelText", false, "/last_level", "yes", std::nullopt},
        {"SpeedrunFlag", false, "/speedrun/speedrun_mode", 1, std::nullopt},
        {"ResolutionShort", false, "/video/window_resolution", Value::array({448}),
         Value::array({448, 256})},
        {"ResolutionZero", false, "/video/window_resolution", Value::array({0, 256}),
         Value::array({448, 256})},
        {"FullscreenText", false, "/video/fullscreen", "no", Value(true)},
        {"SaveLanguageNumber", false, "/language", 42, Value("en")},
        {"UnknownHugeList", false, "/junk", many(100000, 1), std::nullopt},
        {"UnknownDeep", false, "/junk", nested(20), std::nullopt},
        {"UnknownHugeText", false, "/junk", std::string(100000, 'x'), std::nullopt},
        {"UnknownSmallKept", false, "/junk", Value::array({1, "two"}), Value::array({1, "two"})},

        {"LanguageEmpty", true, "/language", "", Value("en")},
        {"LanguagePath", true, "/language", "../../etc", Value("en")},
        {"LanguageList", true, "/language", Value::array({"en"}), Value("en")},
        {"VolumeAbove", true, "/audio/master", 101, Value(100)},
        {"VolumeText", true, "/audio/music", "loud", Value(100)},
        {"AudioText", true, "/audio", "loud", std::nullopt},
        {"EventUnknownKind",
         true,
         "/controls/left_l/0",
         {{"type", "mouse_button"}, {"button_index", 1}},
         std::nullopt},
        {"EventNoKind",
         true,
         "/controls/left_l/0",
         {{"keycode", 65}, {"physical_keycode", 65}},
         std::nullopt},
        {"EventKeycodeText",
         true,
         "/controls/left_l/0",
         {{"type", "key"}, {"keycode", "65"}, {"physical_keycode", 65}},
         std::nullopt},
        {"EventNoDirection",
         true,
         "/controls/left_l/0",
         {{"type", "joypad_motion"}, {"device", 0}, {"axis", 0}, {"axis_value", 0.0}},
         std::nullopt},
        {"EventNoKey",
         true,
         "/controls/left_l/0",
         {{"type", "key"}, {"keycode", 0}, {"physical_keycode", 0}},
         std::nullopt},
        {"EventNegativeButton",
         true,
         "/controls/left_l/0",
         {{"type", "joypad_button"}, {"device", 0}, {"button_index", -4}},
         std::nullopt},
        {"EventList", true, "/controls/left_l/0", Value::array({1, 2}), std::nullopt},
        {"BindingsNotAList", true, "/controls/left_l", 5, std::nullopt},
        {"UnknownAction", true, "/controls/fly", Value::array({key_event(70)}), std::nullopt},
        {"ControlsBoolText", true, "/controls_bools/keyboard_controls_overwitten", "true",
         std::nullopt},
        {"KeyboardTestNumber", true, "/keyboard_test", 1, std::nullopt},
    };
    return all;
}

// Removes the entry that the pointer names. Erasing from a list moves later entries down: without
// /controls/left_l/0, the joypad button becomes entry 0, as it does when the store drops a bad
// event.
void erase_at(Value& dict, const Ptr& p) {
    // Must be a reference, or the erase would only change a copy of the parent.
    Value& parent = dict[p.parent_pointer()];
    // The last part of a pointer is text. A list needs it as a number, because erasing by key
    // works only on objects.
    if (parent.is_array())
        parent.erase(static_cast<size_t>(std::stoul(p.back())));
    else
        parent.erase(p.back());
}

// Carries only the parameter. The plain TESTs below share the suite name but are not built on this
// class and have no GetParam().
class HostileFiles : public ::testing::TestWithParam<HostileCase> {};

// Writes a file with one bad key beside a good file of the other kind, starts the store, and
// compares everything it loaded with a result worked out from the untouched base.
TEST_P(HostileFiles, TheBadKeyFallsBackAndTheRestIsKept) {
    const HostileCase& c = GetParam();
    FlagsScope flags;
    StoreFolders f;
    Value base = c.settings ? base_settings() : base_save();
    Value hostile = base;
    Ptr ptr(c.pointer);
    // Writing through the pointer also creates a key the base doesn't have, which is how
    // /save_file_0 and /junk get into the file.
    hostile[ptr] = c.bad;
    // The other file is valid, so a difference in the result can only come from the one bad key.
    Value other = c.settings ? base_save() : base_settings();
    write_dict(c.settings ? f.settings() : f.portable(), hostile);
    write_dict(c.settings ? f.portable() : f.settings(), other);

    auto store = f.started();
    Value loaded = c.settings ? store->get_loaded_settings() : store->get_loaded_data();
    // Starts from the good base, not the hostile copy. A result replaces the value at the pointer;
    // without one, the entry is erased if the base had it. For a key that was never in the base,
    // such as /controls/fly, there is nothing to erase and the base itself is the expected result.
    Value expected = base;
    if (c.result)
        expected[ptr] = *c.result;
    else if (hostile[ptr.parent_pointer()].is_array() || base.contains(ptr))
        erase_at(expected, ptr);
    for (const char* extra : c.also_removed) erase_at(expected, Ptr(extra));
    // Compares the whole dictionary, so a neighbouring key that was lost, added or changed fails
    // the case too.
    EXPECT_EQ(loaded, expected);
    // The typed records read the hostile file as the one without the bad key.
    if (c.settings)
        EXPECT_EQ(store->settings(), read_settings(expected));
    else
        EXPECT_EQ(store->saved_data(), read_saved_data(expected));
    // A value problem is not a damaged file: nothing is kept aside or replaced.
    EXPECT_FALSE(fs::exists(f.exe / "save.bad"));
    EXPECT_FALSE(fs::exists(f.user / "settings.bad"));
    // Loading corrects the values in memory only; after the start the file still holds the bad
    // key.
    EXPECT_EQ(read_dict(c.settings ? f.settings() : f.portable()), hostile);
}

// The name function makes each case selectable by itself, for example
// OneBadKey/HostileFiles.TheBadKeyFallsBackAndTheRestIsKept/LevelAbove.
INSTANTIATE_TEST_SUITE_P(OneBadKey, HostileFiles, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The bad event comes first in a list of 10000. A result of 32 good events shows that the limit
// counts the events that pass: cutting the list to 32 before checking would leave only 31.
TEST(HostileFiles, BindingsAreCappedAndGoodEventsBesideBadOnesSurvive) {
    FlagsScope flags;
    StoreFolders f;
    Value settings = base_settings();
    Value list = many(10000, key_event(66));
    list[0] = {{"type", "script"}, {"source", "rm -rf /"}};
    settings["controls"]["up_r"] = list;
    write_dict(f.settings(), settings);
    auto store = f.started();
    Value up_r = store->get_loaded_settings()["controls"]["up_r"];
    // Stops the test here on a wrong count, before the entries are compared one by one.
    ASSERT_EQ(up_r.size(), 32u);
    for (const auto& e : up_r) EXPECT_EQ(e, key_event(66));
    EXPECT_EQ(store->get_loaded_settings()["controls"]["left_l"],
              base_settings()["controls"]["left_l"]);
}

TEST(HostileFiles, WholeFilesThatAreNotRecordsAreKeptAside) {
    // The bodies fail at different stages: some are not valid JSON or UTF-8, one has a number too
    // large for a double, and others parse well but lack a dictionary under "data".
    const char* bodies[] = {
        "",
        "null",
        "[1, 2, 3]",
        "{\"data\": 5}",
        "{\"data\": [\"default_save_file\", 1]}",
        "{\"record\": {\"default_save_file\": 1}}",
        "{\"data\": {\"default_save_file\": 1, \"language\": \"\xc3\x28\"}}",  // bad UTF-8
        "{\"data\": {\"default_save_file\": 1e999}}",
        "{\"data\": {\"default_save_file\": 1} trailing",
    };
    FlagsScope flags;
    for (const char* body : bodies) {
        // New folders for each body. With shared ones, the second damaged file would be kept under
        // another name, because an existing save.bad is not replaced, and the check below would
        // read the first body again.
        StoreFolders f;
        write_text(f.portable(), body);
        auto store = f.started();
        EXPECT_EQ(store->get_loaded_data(), store->default_data()) << body;
        // The copy must match byte for byte, including the empty body and the one with broken
        // UTF-8.
        EXPECT_EQ(read_text(f.exe / "save.bad"), body);
    }
    StoreFolders f;
    // The brackets balance, so the text is well formed and only its depth of 200000 is extreme. A
    // reader that calls itself for each level could run out of stack here.
    write_text(f.portable(), std::string(200000, '[') + std::string(200000, ']'));
    auto store = f.started();
    EXPECT_EQ(store->get_loaded_data(), store->default_data());
    EXPECT_TRUE(fs::exists(f.exe / "save.bad"));
}

}  // namespace
}  // namespace sb::game::testing
