// What a hostile or unlucky disk can hold at the store's paths: files that cannot be read for a
// moment, named pipes and folders, things planted at temporary names, a hundred damaged copies,
// records of tens of thousands of keys. Each case ends with the old data whole and the store
// working.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>

#include "engine/core/log.hpp"
#include "game/persistence/save_schema.hpp"
#include "save_test_support.hpp"

namespace sb::game::testing {
namespace {

// The default file number doubles as a mark: tests give different numbers and read them back to
// tell which copy the data came from.
Value good_save(int default_file = 4) {
    Value d = Value::object();
    d["default_save_file"] = default_file;
    d["save_file_4"] = full_record(55);
    d["language"] = "en";
    return d;
}

// The language "de" and the other chosen values make it visible whether these settings were read
// or something else took their place.
Value good_settings() {
    Value d = Value::object();
    d["language"] = "de";
    d["video"] = SaveLoad::default_video();
    d["video"]["fullscreen"] = false;
    d["audio"] = {{"master", 30}, {"music", 40}, {"sounds", 50}};
    return d;
}

// Makes a file's times lie `seconds` in the past.
void age(const fs::path& p, int seconds) {
    // The last write time separates a stale temporary file from a fresh one: below, a leftover
    // aged by 3600 seconds is cleared and the same leftover without ageing stays.
    fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
}

// --- a file that cannot be read is not a damaged file
// ---------------------------------------------

struct UnreadableCase {
    const char* name;
    // Chooses where the save lives: on a phone only the shared copy is written, on a desktop the
    // portable file and the shared copy both are.
    bool mobile;
    bool settings;  // the settings file cannot be read; else the save file
    // Runs after the good files are written and before the store starts, so it can either add a
    // fault to the layer or swap the file for something else.
    std::function<void(StoreFolders&, FaultyFileLayer&)> arrange;
    int error;              // the errno the line names
    bool from_shared_copy;  // the save data comes from the shared copy for this run
};

// An unreadable file may be whole, so it must be neither replaced nor renamed as damaged. Each
// case starts the store over such a file, changes settings and save data, and then checks that
// memory has the changes while the disk has the old state.
TEST(UnreadableFiles, AreLeftWhereTheyAreAndTheRunKeepsItsChangesInMemory) {
    // clang-format off
    const UnreadableCase cases[] = {
        {"SettingsReadFails", false, true,
         [](StoreFolders&, FaultyFileLayer& l) { l.rules.push_back({"read", "user/settings", EIO}); },
         EIO, false},
        {"SettingsOpenRefused", false, true,
         [](StoreFolders&, FaultyFileLayer& l) { l.rules.push_back({"open", "user/settings", EACCES}); },
         EACCES, false},
        {"SettingsAreANamedPipe", false, true,
         [](StoreFolders& f, FaultyFileLayer&) { fs::remove(f.settings());
             // A plain blocking open for reading waits on a pipe until a writer comes, so the
             // store has to turn it down with EINVAL instead of hanging. An ASSERT that fails here
             // leaves only the lambda.
             ASSERT_EQ(mkfifo(f.settings().c_str(), 0644), 0); },
         EINVAL, false},
        {"SettingsAreAFolder", false, true,
         [](StoreFolders& f, FaultyFileLayer&) { fs::remove(f.settings());
             // A folder at the settings path counts as not being a regular file, and gives the
             // same error number as the pipe.
             fs::create_directories(f.settings()); },
         EINVAL, false},
        {"SaveReadFailsDesktop", false, false,
         [](StoreFolders&, FaultyFileLayer& l) { l.rules.push_back({"read", "program/save", EIO}); },
         EIO, true},
        {"SaveIsANamedPipeDesktop", false, false,
         [](StoreFolders& f, FaultyFileLayer&) { fs::remove(f.portable());
             ASSERT_EQ(mkfifo(f.portable().c_str(), 0644), 0); },
         EINVAL, true},
        {"SaveLockedOnAPhone", true, false,
         [](StoreFolders&, FaultyFileLayer& l) {
             // The refused open stands for a lock held for a moment. On a phone there is no second
             // copy to turn to, so this run works from defaults.
             l.rules.push_back({"open", "shared_save_files/save", EAGAIN});
         },
         EAGAIN, false},
        {"SaveIsANamedPipeOnAPhone", true, false,
         [](StoreFolders& f, FaultyFileLayer&) { fs::remove(f.shared());
             ASSERT_EQ(mkfifo(f.shared().c_str(), 0644), 0); },
         EINVAL, false},
    };
    // clang-format on
    for (const UnreadableCase& c : cases) {
        SCOPED_TRACE(c.name);
        FlagsScope flags(c.mobile);
        StoreFolders f;
        write_dict(f.settings(), good_settings());
        write_dict(c.mobile ? f.shared() : f.portable(), good_save(4));
        // The desktop gets a readable shared copy as well, the source the store falls back on when
        // the portable file cannot be read.
        if (!c.mobile) write_dict(f.shared(), good_save(4));
        FaultyFileLayer layer;
        c.arrange(f, layer);
        const fs::path held = c.settings ? f.settings() : c.mobile ? f.shared() : f.portable();
        // Only a regular file has its text compared; reading a pipe here would block the test
        // itself.
        const bool regular = fs::is_regular_file(held);
        const std::string before = regular ? read_text(held) : "";
        // On a phone the shared copy is the held file, already covered by the text above, so
        // nothing more is remembered.
        const std::string shared_before = c.mobile ? "" : read_text(f.shared());

        log::Capture cap;
        auto store = f.started(&layer);
        ASSERT_EQ(c.settings, store->settings_held());
        // Exactly one of the two files is held in each case; trouble with one must not stop the
        // other from being saved.
        ASSERT_EQ(!c.settings, store->save_data_held());
        const std::string line =
            std::string(c.settings ? "Error reading settings: " : "Error reading data: ") +
            std::to_string(c.error) + ". Left untouched; " +
            (c.from_shared_copy ? "using the shared copy" : "using defaults") +
            " and saving nothing this run. Path: " + held.string();
        // Counted, not just searched for, so the message must appear once however often the file
        // is tried.
        EXPECT_EQ(cap.count(line), 1u) << cap.text();
        EXPECT_EQ(cap.count("Kept the damaged file aside"), 0u) << cap.text();

        if (c.settings) {
            EXPECT_EQ(store->get_loaded_settings(), store->default_settings());
            EXPECT_EQ(store->get_loaded_data()["default_save_file"], 4);  // the other file reads
        } else {
            // 4 is the number in the shared copy, used on a desktop; 1 is the default, which a
            // phone falls back to.
            EXPECT_EQ(store->get_loaded_data()["default_save_file"], c.from_shared_copy ? 4 : 1);
            EXPECT_EQ(store->get_loaded_settings()["language"], "de");
        }

        // The player changes things: kept for this run, nothing written over the file.
        store->save_settings("language", "fr");
        // The result tells whether the change reached the disk, so it is true only in the cases
        // where the settings are the held file. In the save cases the change lives in memory
        // alone.
        EXPECT_EQ(store->save_data("keyboard_test", true), c.settings);  // reached the disk
        store->delete_save_file(4);
        EXPECT_EQ(store->get_loaded_settings()["language"], "fr");
        EXPECT_EQ(store->get_loaded_data()["keyboard_test"], true);
        // Save file 4 sits at index 3. The check stops the test before the next line would read an
        // empty optional.
        ASSERT_TRUE(store->saved_data().save_files[3].has_value());
        // The file on disk held a record made with 55, so level 0 shows that the delete took
        // effect in memory.
        EXPECT_EQ(store->saved_data().save_files[3]->level, 0);

        EXPECT_FALSE(fs::exists(held.string() + ".bad"));
        if (regular) {
            EXPECT_EQ(read_text(held), before);
        } else {
            EXPECT_FALSE(fs::is_regular_file(held));  // still the pipe or the folder
        }
        // The shared copy supplied this run's data, yet it must not take the changes either;
        // writing to it would leave the two copies telling different stories.
        if (!c.settings && !c.mobile) {
            EXPECT_EQ(read_text(f.shared()), shared_before);
        }
        EXPECT_TRUE(leftovers(f.user).empty());
        EXPECT_TRUE(leftovers(f.exe).empty());
    }
}

// Here both copies fail in different ways: the portable file reads but is damaged, the shared one
// returns a read error. Only the damaged one may be renamed; the shared copy still holds a good
// save.
TEST(UnreadableFiles, AnUnreadableSharedCopyIsNotKeptAside) {
    FlagsScope flags;
    StoreFolders f;
    write_text(f.portable(), "damaged");
    write_dict(f.shared(), good_save(6));
    const std::string shared = read_text(f.shared());
    FaultyFileLayer layer;
    layer.rules.push_back({"read", "shared_save_files/save", EIO});
    log::Capture cap;
    auto store = f.started(&layer);
    EXPECT_EQ(read_text(f.exe / "save.bad"), "damaged");
    EXPECT_FALSE(fs::exists(f.shared().string() + ".bad"));
    // The 5 in the message is the number of EIO, the error given in the rule above.
    EXPECT_TRUE(cap.contains("Error reading the shared save: 5. Leaving it untouched. Path: " +
                             f.shared().string()));
    // The damaged file was kept aside and defaults took its place; the shared copy is whole.
    EXPECT_EQ(store->get_loaded_data(), store->default_data());
    EXPECT_EQ(read_text(f.shared()), shared);
}

// --- records of many keys ------------------------------------------------------------------------

std::string many_keys_save(size_t keys, const std::string& tail) {
    // Every generated entry ends in a comma, so the tail must start with an entry of its own: one
    // key and the tail "a":2 give {"data":{"k0":1,"a":2}}. Without a tail the text would end in a
    // stray comma, which the parser refuses.
    std::string text = "{\"data\":{";
    for (size_t i = 0; i < keys; ++i) text += "\"k" + std::to_string(i) + "\":" + "1,";
    return text + tail + "}}";
}

struct ParseCase {
    const char* name;
    std::string text;
    std::function<void(const Value&)> check;
};

// The parser limits what it keeps from unknown keys but must still find the known ones, wherever
// they stand. Each case is a text and a check on the record read from it.
TEST(RecordParser, KeepsKnownKeysPastTheBoundAndReadsLikeTheLibrary) {
    const ParseCase cases[] = {
        {"ManyKeysKnownAfterThem",
         many_keys_save(40000, "\"default_save_file\":3,\"save_file_2\":{\"level\":9}"),
         [](const Value& d) {
             // Unknown keys fill the bound and the two known ones come on top of it. The earliest
             // unknown keys win, so k0 is kept and k39999 is not.
             EXPECT_EQ(d.size(), MAX_RECORD_OBJECT_KEYS + 2);
             EXPECT_EQ(d["default_save_file"], 3);
             EXPECT_EQ(d["save_file_2"]["level"], 9);
             EXPECT_TRUE(d.contains("k0"));
             EXPECT_FALSE(d.contains("k39999"));
         }},
        {"SkippedValuesOfEveryShape",
         many_keys_save(MAX_RECORD_OBJECT_KEYS,
                        "\"x\":{\"a\":[1,{\"b\":[[]]}],\"c\":{}},\"y\":[{},[1]],\"z\":\"s\","
                        "\"language\":\"es\""),
         [](const Value& d) {
             // The bound is already full when x, y and z arrive. Their values have to be skipped
             // whole, nested lists and objects included, or the parser would lose its place before
             // "language".
             EXPECT_EQ(d.size(), MAX_RECORD_OBJECT_KEYS + 1);
             EXPECT_FALSE(d.contains("x"));
             EXPECT_FALSE(d.contains("z"));
             EXPECT_EQ(d["language"], "es");
         }},
        {"PastTheValueBudget",
         [] {
             std::string text = "{\"data\":{";
             // Twenty entries of 4000 zeros each make 80000 values spread over very few keys, so
             // it is the budget for values, not the bound on keys, that is reached.
             for (int i = 0; i < 20; ++i) {
                 // The list is wrapped in a second one, so a cut in the middle would show as a
                 // shorter inner list.
                 text += "\"n" + std::to_string(i) + "\":[[0";
                 for (int k = 1; k < 4000; ++k) text += ",0";
                 text += "]],";
             }
             return text + "\"default_save_file\":3,\"z\":1}}";
         }(),
         [](const Value& d) {
             EXPECT_EQ(d["default_save_file"], 3);  // a known plain value is still read
             EXPECT_FALSE(d.contains("z"));
             // Fewer than 20 entries, the default file included, means that some of the lists were
             // dropped.
             EXPECT_LT(d.size(), 20u);
             for (const auto& [key, list] : d.items())  // nothing kept in part
                 if (key != "default_save_file") {
                     // A list is either absent or has all its 4000 values; one cut short would
                     // pass for real data.
                     EXPECT_EQ(list[0].size(), 4000u) << key;
                 }
         }},
        {"TwiceGivenKeyKeepsFirstPlaceLastValue",
         "{\"data\":{\"a\":1,\"b\":{\"c\":2,\"c\":[3]},\"a\":4}}",
         [](const Value& d) { EXPECT_EQ(d.dump(), "{\"a\":4,\"b\":{\"c\":[3]}}"); }},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = parse_record(c.text);
        ASSERT_TRUE(d.has_value());
        c.check(*d);
    }
    // A real record reads exactly as the library's own parser reads it, order included.
    Value full = good_save();
    full["video"] = SaveLoad::default_video();
    // One of each kind of value, whole number, fraction, text, null, boolean and empty object, so
    // the comparison covers them all.
    full["note"] = {{"a", {1, 2.5, "three", nullptr, false}}, {"b", Value::object()}};
    const std::string text = dump_record(full);
    // The parser returns what is inside "data", so the library's result is narrowed to the same
    // part before comparing.
    EXPECT_EQ(parse_record(text), Value::parse(text)["data"]);
    // Refused texts include a comma before the closing brace, characters after the end, a list
    // where an object belongs, and a byte that is not valid UTF-8.
    for (const char* bad : {"{\"data\":{\"a\":1,}}", "{\"data\":{}} x", "{\"data\":[]}", "[]", "",
                            "{\"data\":{\"a\":\"\xff\"}}"})
        EXPECT_FALSE(parse_record(bad).has_value()) << bad;
}

TEST(RecordParser, ASaveOfFortyThousandKeysLoadsAtOnceAndIsNotDamaged) {
    FlagsScope flags;
    StoreFolders f;
    write_text(f.portable(), many_keys_save(40000, "\"default_save_file\":5"));
    // Makes sure the text really is large, as the time limit would mean little on a small file;
    // 40000 entries come to about 429000 bytes.
    ASSERT_GT(fs::file_size(f.portable()), 300000u);
    log::Capture quiet;
    // A steady clock is used because a change of the system time during the load must not affect
    // the measurement.
    const auto start = std::chrono::steady_clock::now();
    auto store = f.started();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(fs::exists(f.exe / "save.bad"));
    EXPECT_EQ(store->get_loaded_data()["default_save_file"], 5);
    // It took seconds when each key was found by a scan of those before it.
    EXPECT_LT(took, std::chrono::seconds(1));
}

// --- temporary files -----------------------------------------------------------------------------

struct PlantedCase {
    const char* name;
    // Plants something in the program folder; `victim` is a file outside the store's own.
    std::function<void(const fs::path& folder, const fs::path& victim)> plant;
    const char* planted;  // the planted name, still there afterwards; "" when it should go
    bool removed;         // the planted name is cleared as a stale file of our own
};

// A name of the crash-safe write's own pattern.
constexpr const char* OURS = "save.0123456789ab.tmp";

// Three saves are made with something already at a temporary name. What goes is decided by
// pattern, age and kind together: an hour-old plain file of the pattern is cleared, while an
// equally old hard link, a folder, a symbolic link or a fresh file is left alone.
TEST(TemporaryFiles, NothingPlantedAtATemporaryNameIsWrittenThroughOrBlocksASave) {
    // clang-format off
    const PlantedCase cases[] = {
        {"HardLinkAtTheOldFixedName",
         [](const fs::path& d, const fs::path& v) { fs::create_hard_link(v, d / "save.tmp"); },
         "save.tmp", false},
        {"HardLinkAtOurPattern",
         [](const fs::path& d, const fs::path& v) { fs::create_hard_link(v, d / OURS); age(d / OURS, 3600); },
         OURS, false},
        {"FolderAtTheOldFixedName",
         [](const fs::path& d, const fs::path&) { fs::create_directories(d / "save.tmp" / "x"); },
         "save.tmp", false},
        {"FolderAtOurPattern",
         [](const fs::path& d, const fs::path&) { fs::create_directories(d / OURS); },
         OURS, false},
        {"LinkAtOurPattern",
         [](const fs::path& d, const fs::path& v) { fs::create_symlink(v, d / OURS); },
         OURS, false},
        {"StaleTemporaryFileOfACrash",
         [](const fs::path& d, const fs::path&) { write_text(d / OURS, "{\"da"); age(d / OURS, 3600); },
         OURS, true},
        {"FreshTemporaryFileOfAnotherCopy",
         [](const fs::path& d, const fs::path&) { write_text(d / OURS, "{\"da"); },
         OURS, false},
        {"NotQuiteOurPattern",
         [](const fs::path& d, const fs::path&) {
             // Capital letters fall outside the pattern, so this file stays although it is as old
             // as the stale one.
             write_text(d / "save.0123456789AB.tmp", "x");
             age(d / "save.0123456789AB.tmp", 3600);
         },
         "save.0123456789AB.tmp", false},
    };
    // clang-format on
    for (const PlantedCase& c : cases) {
        SCOPED_TRACE(c.name);
        FlagsScope flags;
        StoreFolders f;
        const fs::path victim = f.root / "victim";
        write_text(victim, "the victim's own bytes");
        write_dict(f.portable(), good_save(2));
        // Planted before the store starts, so that both the start and the saves after it meet the
        // planted thing.
        c.plant(f.exe, victim);
        log::Capture cap;
        auto store = f.started();
        // The values written are true, false, true: each save changes the record, and the last one
        // is what the file must show.
        for (int n = 0; n < 3; ++n) ASSERT_TRUE(store->save_data("keyboard_test", n % 2 == 0));
        EXPECT_EQ(read_dict(f.portable())["keyboard_test"], true);
        EXPECT_EQ(read_dict(f.portable())["default_save_file"], 2);
        // The links lead to the victim, so a write through either kind would show up in its bytes.
        EXPECT_EQ(read_text(victim), "the victim's own bytes");
        const fs::path planted = f.exe / c.planted;
        // The status is that of the link itself; a plain existence check would follow it to the
        // victim and say nothing about the planted name.
        EXPECT_EQ(fs::exists(fs::symlink_status(planted)), !c.removed);
        EXPECT_EQ(cap.contains("temporary file(s) left by an interrupted save"), c.removed);
        // Only the planted name remains beside the save; our own temporary files are gone.
        for (const std::string& name : leftovers(f.exe)) EXPECT_EQ(name, c.planted);
    }
}

// --- kept-aside copies ---------------------------------------------------------------------------

struct KeptAsideCase {
    const char* name;
    int present;          // save.bad, save.bad.2 ... save.bad.<present> exist
    bool rename_fails;    // keeping the new one aside fails
    const char* kept_as;  // where the damaged file goes ("" when it stays)
    bool oldest_removed;
};

// At most 100 damaged copies are kept. The new one is renamed first and only then is the oldest
// removed, so a failed rename costs no copy.
TEST(KeptAsideCopies, AreNeverOverwrittenAndTheOldestGoesOnlyOnceTheNewOneIsSafe) {
    const KeptAsideCase cases[] = {
        {"NinetyNinePresent", 99, false, "save.bad.100", false},
        {"HundredPresent", 100, false, "save.bad.101", true},
        {"HundredPresentRenameFails", 100, true, "", false},
    };
    for (const KeptAsideCase& c : cases) {
        SCOPED_TRACE(c.name);
        FlagsScope flags;
        StoreFolders f;
        auto copy = [&](int n) {
            // The first copy has no number: 1 gives "save.bad", 2 gives "save.bad.2".
            return f.exe / (n == 1 ? std::string("save.bad") : "save.bad." + std::to_string(n));
        };
        for (int n = 1; n <= c.present; ++n)
            write_text(copy(n), "damaged copy " + std::to_string(n));
        write_text(f.portable(), "the newest damage");
        FaultyFileLayer layer;
        // Only the next free name, 101, is refused, so the failure hits the keeping aside and
        // nothing else.
        if (c.rename_fails) layer.rules.push_back({"rename", "program/save.bad.101", EACCES});
        log::Capture cap;
        auto store = f.started(&layer);
        EXPECT_EQ(store->get_loaded_data(), store->default_data());
        // An empty name marks the case where the damaged file has to stay in its place.
        if (*c.kept_as) {
            EXPECT_EQ(read_text(f.exe / c.kept_as), "the newest damage");
            EXPECT_TRUE(cap.contains("Kept the damaged file aside. Path: " + f.portable().string() +
                                     " . Kept as: " + (f.exe / c.kept_as).string()));
        } else {
            EXPECT_EQ(read_text(f.portable()), "the newest damage");  // left, not written over
        }
        // 99 copies and the new one make 100, within the limit, so nothing goes. 100 and the new
        // one make 101, so the first goes. When the rename fails the count stays at 100 and the
        // first copy stays too.
        EXPECT_EQ(fs::exists(copy(1)), !c.oldest_removed);
        EXPECT_EQ(cap.contains("Removed the oldest damaged copy, keeping the newest 100. Path: " +
                               copy(1).string()),
                  c.oldest_removed);
        // The first copy was dealt with above. The others must each still hold their own number's
        // text, which shows that the new copy landed on none of them.
        for (int n = 2; n <= c.present; ++n)
            EXPECT_EQ(read_text(copy(n)), "damaged copy " + std::to_string(n)) << n;
    }
}

}  // namespace
}  // namespace sb::game::testing
