// The save store against real folders: where the save file goes, what survives, what the
// defaults are, and how every value kind comes back.
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "game/level/general_level_controller.hpp"
#include "game/persistence/save_schema.hpp"
#include "save_test_support.hpp"

namespace sb::game::testing {
namespace {

// The smallest save these tests use as a good one. default_save_file marks it as a save, and a
// number other than the default 1 lets a test tell a restored copy from fresh defaults.
Value valid_save(int default_file = 1) {
    Value d = Value::object();
    d["default_save_file"] = default_file;
    d["save_file_2"] = full_record(37);
    Value ach = Value::object();
    ach["symmetrical"] = true;
    d["achievements"] = ach;
    return d;
}

// Covers the normal desktop start: the store tries out the program's folder, chooses it, writes
// both default files, and from then on each save_data() updates the portable and the shared file
// together.
TEST(SaveLoadPlace, WritableProgramFolderGivesThePortableSaveAndTheSharedCopyFollowsEverySave) {
    FlagsScope flags;
    StoreFolders f;
    // Capturing must begin before the store starts, because the line checked below is logged
    // during the start.
    log::Capture cap;
    auto store = f.started();
    EXPECT_EQ(store->selected_save_path(), f.portable().string());
    // The file used to test writing has to be gone again once the start is over.
    EXPECT_TRUE(leftovers(f.exe).empty());
    EXPECT_TRUE(cap.contains("Read/write tests successful. Using portable path. Path: " +
                             f.portable().string()));
    EXPECT_TRUE(fs::exists(f.portable()));
    EXPECT_TRUE(fs::exists(f.settings()));

    store->save_data("save_file_4", full_record(12));
    EXPECT_EQ(read_dict(f.portable())["save_file_4"], full_record(12));
    // Compares the complete dictionaries, so the shared file must hold the whole save and not just
    // the key written last.
    EXPECT_EQ(read_dict(f.shared()), read_dict(f.portable()));
    // No temporary file is left behind.
    EXPECT_TRUE(leftovers(f.exe).empty());
    EXPECT_TRUE(leftovers(f.user / "shared_save_files").empty());
}

TEST(SaveLoadPlace, AChosenDataFolderTakesTheSaveEvenBesideAWritableProgram) {
    FlagsScope flags;
    StoreFolders f;
    // The configuration is changed before the store is built from it, so this test makes its own
    // SaveLoad instead of using f.started().
    SaveLoadConfig c = f.config();
    c.portable_allowed = false;
    log::Capture cap;
    SaveLoad store(c);
    store.start();
    EXPECT_EQ(store.selected_save_path(), f.persistent().string());
    EXPECT_FALSE(fs::exists(f.portable()));
    EXPECT_FALSE(cap.contains("Using portable path"));
    // A chosen folder alone turns the portable place off. With an empty folder name it stays
    // allowed, unless the game's data is installed, as the next lines show.
    EXPECT_FALSE(
        SaveLoadConfig::from_platform((f.root / "chosen").string(), nullptr).portable_allowed);
    EXPECT_TRUE(SaveLoadConfig::from_platform("", nullptr).portable_allowed);
    // An installed game (its data under <exe>/../share/staffbound) never saves beside itself.
    Global::get().data_installed = true;
    EXPECT_FALSE(SaveLoadConfig::from_platform("", nullptr).portable_allowed);
    // Global outlives this test, so the flag is cleared again by hand.
    Global::get().data_installed = false;
}

// The shared copy holds 5 as its default file. Finding 5 in the persistent save proves that it was
// restored, since newly made defaults would hold 1.
TEST(SaveLoadPlace, UnwritableProgramFolderGivesThePersistentSaveRestoredFromTheSharedCopy) {
    FlagsScope flags;
    StoreFolders f;
    write_dict(f.shared(), valid_save(5));
    FaultyFileLayer layer;
    // Only opening the store's own test file is refused, and only through this layer; the folder
    // on disk stays writable. The later check that no portable save exists therefore shows a
    // decision of the store and not a failed write.
    layer.rules.push_back({"open", "program/permissions_check.*", EACCES});
    log::Capture cap;
    auto store = f.started(&layer);
    EXPECT_EQ(store->selected_save_path(), f.persistent().string());
    EXPECT_EQ(read_dict(f.persistent())["default_save_file"], 5);
    EXPECT_EQ(store->get_loaded_data()["save_file_2"], full_record(37));
    EXPECT_TRUE(
        cap.contains("Copied save file from shared path to destination path. Shared path: " +
                     f.shared().string() + " Destination path: " + f.persistent().string()));
    EXPECT_FALSE(fs::exists(f.portable()));
}

// A file, a link or an earlier test's leftover by the test file's name (a crash during the test,
// an older version of the game) neither moves the save away from the program's folder nor is
// touched; the test removes its own file and only that.
TEST(SaveLoadPlace, TheWriteTestNeverTouchesAFileOrLinkThatWasThere) {
    // Each name is one the write test might pick or start with, given once as a plain file and
    // otherwise as a link or with an ending. Each case gets its own folders, so nothing carries
    // over.
    FlagsScope flags;
    const struct {
        const char* name;
        bool link;
    } cases[] = {{"permissions_check", false},
                 {"permissions_check", true},
                 {"permissions_check.000000000000", false},
                 {"permissions_check.tmp", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.link ? " (link)" : ""));
        StoreFolders f;
        const fs::path there = f.exe / c.name;
        // This target is never created, so the link points at nothing. Opening the link for
        // writing would create the target, which the check below would notice.
        const fs::path target = f.root / "elsewhere";
        if (c.link)
            fs::create_symlink(target, there);
        else
            write_text(there, "someone else's");
        auto store = f.started();
        EXPECT_EQ(store->selected_save_path(), f.portable().string());
        // An exact list covers both sides: the foreign entry is still there, and the store's own
        // test file is not.
        EXPECT_EQ(leftovers(f.exe), std::vector<std::string>{c.name});
        if (c.link) {
            // Asks about the link itself. fs::exists() follows links and would report false for
            // this one even though it is still in place.
            EXPECT_TRUE(fs::is_symlink(there));
            EXPECT_FALSE(fs::exists(target));
        } else {
            EXPECT_EQ(read_text(there), "someone else's");
        }
    }
}

// The blocks keep the two builds apart: the first FlagsScope ends before the second sets its own
// flags. With the Steam flag the save goes to the Steam place alone; with the mobile flag the
// shared path is itself the selected save.
TEST(SaveLoadPlace, SteamAndPhoneBuildsHaveTheirOwnPlaces) {
    {
        FlagsScope flags(false, true);
        StoreFolders f;
        auto store = f.started();
        EXPECT_EQ(store->selected_save_path(), f.steam().string());
        store->save_data("keyboard_test", true);
        EXPECT_EQ(read_dict(f.steam())["keyboard_test"], true);
        EXPECT_FALSE(fs::exists(f.shared()));  // Steam builds never use the shared copy
        EXPECT_FALSE(fs::exists(f.portable()));
    }
    {
        FlagsScope flags(true, false);
        StoreFolders f;
        auto store = f.started();
        EXPECT_EQ(store->selected_save_path(), f.shared().string());
        store->save_data("keyboard_test", true);
        EXPECT_EQ(read_dict(f.shared())["keyboard_test"], true);
        EXPECT_FALSE(fs::exists(f.portable()));
    }
}

TEST(SaveLoadLocale, CatalanAndBasqueGiveSpanishAndEverythingElseEnglish) {
    // Upper and lower case don't matter ("ES" gives "es"), and region and encoding are ignored
    // ("es_MX.UTF-8" gives "es"). The three-letter codes "cat" and "eus" are known but "spa" is
    // not, so it gives English like the empty locale and "C".
    const std::pair<const char*, const char*> cases[] = {
        {"ca_ES.UTF-8", "es"}, {"ca", "es"},          {"cat", "es"}, {"eu_ES", "es"},
        {"eus", "es"},         {"es_MX.UTF-8", "es"}, {"ES", "es"},  {"en_GB", "en"},
        {"fr_FR", "en"},       {"ja-JP", "en"},       {"", "en"},    {"C", "en"},
        {"spa", "en"},
    };
    for (auto [locale, expected] : cases)
        EXPECT_EQ(language_from_locale(locale), expected) << locale;

    FlagsScope flags;
    StoreFolders f;
    // Has to be set before the start, which is when a missing file gets its language from the
    // locale.
    f.locale = "eu_ES.UTF-8";
    auto store = f.started();
    EXPECT_EQ(Global::get().language, "es");
    EXPECT_EQ(store->get_loaded_settings()["language"], "es");
    EXPECT_EQ(store->get_loaded_data()["language"], "es");
}

// Only the settings file exists here. Its "fr" must win over the "en" that the new save data
// carries, both at the start and when create_default_data() runs again later.
TEST(SaveLoadLocale, MissingSaveFileKeepsTheLanguageTheSettingsHold) {
    FlagsScope flags;
    StoreFolders f;
    Value settings = Value::object();
    settings["language"] = "fr";
    write_dict(f.settings(), settings);
    auto store = f.started();
    EXPECT_EQ(Global::get().language, "fr");
    EXPECT_EQ(store->get_loaded_data()["language"],
              "en");  // the save data's copy is only a default
    store->create_default_data();
    EXPECT_EQ(Global::get().language, "fr");
}

TEST(SaveLoadDefaults, DefaultsAreWrittenAndResetTheRunChoices) {
    FlagsScope flags;
    StoreFolders f;
    // These are set before the start so that the zeros and falses checked at the end can only come
    // from the store's defaults.
    Global::get().extra_time = 50;
    Global::get().speedrun_mode = true;
    Global::get().speedrun_pausable = true;
    auto store = f.started();
    Value data = store->get_loaded_data();
    EXPECT_EQ(data["default_save_file"], 1);
    EXPECT_EQ(data["video"], SaveLoad::default_video());
    EXPECT_EQ(data["achievements"], Value::object());
    // The defaults are on disk as well as in memory, before any save_data() call.
    EXPECT_EQ(read_dict(f.portable()), data);
    Value settings = store->get_loaded_settings();
    EXPECT_EQ(settings["video"]["window_resolution"], Value::array({448, 256}));
    EXPECT_EQ(read_dict(f.settings()), settings);
    EXPECT_EQ(Global::get().extra_time, 0);
    EXPECT_FALSE(Global::get().speedrun_mode);
    EXPECT_FALSE(Global::get().speedrun_pausable);
}

// Making default data normally resets the run choices, but current_level_layout being set means a
// level is running and they must stay. The same fallback is run twice, first with a level and then
// without one.
TEST(SaveLoadDefaults, AFallbackWhileALevelIsPlayedKeepsTheRunsExtraTimeAndSpeedrunChoices) {
    FlagsScope flags;
    StoreFolders f;
    auto store = f.started();
    Global& g = Global::get();
    auto set_run = [&g] {
        g.extra_time = 50;
        g.speedrun_mode = true;
        g.speedrun_pausable = true;
    };
    GeneralLevelController live_level;
    g.current_level_layout = &live_level;
    // Follows the start on purpose: the start made default data with no level set and would have
    // reset these values.
    set_run();
    write_text(f.portable(), "{ damaged");
    // The shared copy must be damaged too, or the load would restore the save from it and never
    // reach the defaults.
    write_text(f.shared(), "{ damaged");
    store->load_data();
    EXPECT_EQ(store->get_loaded_data()["default_save_file"], 1);  // the defaults took over
    EXPECT_EQ(g.extra_time, 50);
    EXPECT_TRUE(g.speedrun_mode);
    EXPECT_TRUE(g.speedrun_pausable);

    // Away from a level (the title screen, a start) the defaults reset them.
    g.current_level_layout.reset();
    // The first damaged file has been moved aside, so another is needed to force a second
    // fallback. The run choices still hold 50 and true from before, which lets the reset show.
    write_text(f.portable(), "{ damaged");
    store->load_data();
    EXPECT_EQ(g.extra_time, 0);
    EXPECT_FALSE(g.speedrun_mode);
    EXPECT_FALSE(g.speedrun_pausable);
}

// All but the marking key is valid, yet the file counts as damaged. The 7 then found in memory and
// on disk comes from the shared copy, as the defaults would give 1.
TEST(SaveLoadDamage, SaveWithoutItsMarkIsKeptAsideAndRestoredFromTheSharedCopy) {
    FlagsScope flags;
    StoreFolders f;
    Value unmarked = valid_save();
    unmarked.erase("default_save_file");
    write_dict(f.portable(), unmarked);
    // Read before the start, because the start moves this file away and puts another in its place.
    const std::string original = read_text(f.portable());
    write_dict(f.shared(), valid_save(7));
    log::Capture cap;
    auto store = f.started();
    EXPECT_EQ(read_text(f.exe / "save.bad"), original);  // the old progress survives
    EXPECT_EQ(store->get_loaded_data()["default_save_file"], 7);
    EXPECT_EQ(read_dict(f.portable())["default_save_file"], 7);
    EXPECT_TRUE(cap.contains("Kept the damaged file aside. Path: " + f.portable().string()));
}

// Both copies are unusable, and each is kept aside in its own folder before the defaults take
// over.
TEST(SaveLoadDamage, WithoutAValidSharedCopyTheDefaultsReplaceItButTheOldFileSurvives) {
    FlagsScope flags;
    StoreFolders f;
    write_text(f.portable(), "{\"data\": {\"save_file_1\": {\"level\": 40}");  // cut short
    write_text(f.shared(), "not a record");
    const std::string original = read_text(f.portable());
    log::Capture cap;
    auto store = f.started();
    EXPECT_EQ(read_text(f.exe / "save.bad"), original);
    EXPECT_EQ(read_text(f.user / "shared_save_files" / "save.bad"), "not a record");
    EXPECT_EQ(store->get_loaded_data(), store->default_data());
    EXPECT_TRUE(cap.contains("Error loading data.. Path: " + f.portable().string()));

    // A second damaged file does not replace the first one kept aside.
    write_text(f.portable(), "[]");
    // Loading again on a running store goes through the same checks as the start. Since save.bad
    // is taken, the new file becomes save.bad.2 and the older progress stays readable.
    store->load_data();
    EXPECT_EQ(read_text(f.exe / "save.bad"), original);
    EXPECT_EQ(read_text(f.exe / "save.bad.2"), "[]");
}

// For settings the language is the marking key. Without it even valid bindings and volumes are not
// taken over, but settings.bad still holds them all.
TEST(SaveLoadDamage, SettingsWithoutALanguageAreKeptAsideWithTheirBindings) {
    FlagsScope flags;
    StoreFolders f;
    Value settings = Value::object();
    settings["controls"] = {
        {"left_l", {{{"type", "key"}, {"keycode", 65}, {"physical_keycode", 65}}}}};
    settings["audio"] = {{"master", 30}, {"music", 40}, {"sounds", 50}};
    write_dict(f.settings(), settings);
    auto store = f.started();
    EXPECT_EQ(read_dict(f.user / "settings.bad"), settings);
    EXPECT_EQ(store->get_loaded_settings(), store->default_settings());
}

TEST(SaveLoadDamage, AFileThatCannotBeMovedAsideIsNeverWrittenOver) {
    FlagsScope flags;
    StoreFolders f;
    write_text(f.portable(), "garbage");
    FaultyFileLayer layer;
    // Makes the move to save.bad fail. The store then has to work from defaults in memory and
    // leave the damaged file where it is, since writing there would destroy the only copy.
    layer.rules.push_back({"rename", "program/save.bad", EACCES});
    auto store = f.started(&layer);
    EXPECT_EQ(read_text(f.portable()), "garbage");
    EXPECT_EQ(store->get_loaded_data(), store->default_data());
}

// Nothing exists at first, so the store writes a default file and then fails to read it back.
// Treating that as one more reason to write defaults and read again would never end; the store
// instead holds back saving for this run.
TEST(SaveLoadDamage, ADefaultFileThatDoesNotReadBackIsReadBackOnlyOnce) {
    FlagsScope flags;
    StoreFolders f;
    FaultyFileLayer layer;
    // Only reads through the layer fail. Writing works, and read_dict() at the end goes to the
    // file directly, which is how the test can see that complete defaults were written.
    layer.rules.push_back({"read", "program/save", EIO});
    log::Capture cap;
    auto store = f.started(&layer);
    // The 5 in the text is the value of EIO, the error injected above.
    const std::string line =
        "Error reading data: 5. Left untouched; using defaults and saving "
        "nothing this run. Path: " +
        f.portable().string();
    EXPECT_EQ(cap.count(line), 1u);
    EXPECT_EQ(store->get_loaded_data(), store->default_data());
    EXPECT_TRUE(store->save_data_held());
    store->load_data();  // no further attempt this run, no loop
    EXPECT_EQ(cap.count(line), 1u);
    EXPECT_EQ(read_dict(f.portable()), store->default_data());
}

// The first store writes each kind of value and is destroyed at the end of its block. A second
// store on the same folders then has only the files to read from, so nothing can pass by having
// stayed in memory.
TEST(SaveLoadOperations, EveryValueKindRoundTripsWithoutLoss) {
    FlagsScope flags;
    StoreFolders f;
    Value settings_extra = Value::object();
    Value controls = Value::object();
    controls["up_l"] = Value::array({
        {{"type", "key"}, {"keycode", 1073741906}, {"physical_keycode", 82}},
        {{"type", "joypad_button"}, {"device", -1}, {"button_index", 11}},
        {{"type", "joypad_motion"}, {"device", 0}, {"axis", 1}, {"axis_value", -1.0}},
        {{"type", "screen_touch"}, {"index", 2}},
    });
    Value video = SaveLoad::default_video();
    video["window_resolution"] = Value::array({1920, 1080});
    video["fullscreen"] = false;
    // Reads as {"a": {"b": [1, 2.5, "three", false, null]}}: objects, a list and the simple kinds
    // under one unknown key.
    Value nested = {{"a", {{"b", {1, 2.5, "three", false, nullptr}}}}};
    {
        auto store = f.started();
        // The numbers run from 11 to 99, so all nine records differ and a mix-up between files
        // would show.
        for (int n = 1; n <= 9; ++n)
            store->save_data(SaveLoad::save_file_key(n), full_record(n * 11));
        store->save_data("mod_notes", nested);
        store->save_data("greeting", "¡Hola! 日本語 \"quoted\"\nnew line");
        store->save_data("tiny", 0.1);
        store->save_data("whole", 3.0);
        store->save_settings("controls", controls);
        store->save_settings("video", video);
        store->save_settings("audio", {{"master", 0}, {"music", 100}, {"sounds", 55}});
    }
    auto store = f.started();
    Value data = store->get_loaded_data();
    for (int n = 1; n <= 9; ++n) EXPECT_EQ(data[SaveLoad::save_file_key(n)], full_record(n * 11));
    EXPECT_EQ(data["mod_notes"], nested);
    EXPECT_EQ(data["greeting"], "¡Hola! 日本語 \"quoted\"\nnew line");
    EXPECT_EQ(data["tiny"].get<double>(), 0.1);
    // 3.0 must not come back as the integer 3. The kind matters when loading: a real in place of
    // an integer is rejected even when it is a whole number.
    EXPECT_TRUE(data["whole"].is_number_float());
    EXPECT_TRUE(data["save_file_1"]["retries"].is_number_integer());
    Value settings = store->get_loaded_settings();
    EXPECT_EQ(settings["controls"], controls);
    EXPECT_EQ(settings["video"], video);
    EXPECT_EQ(settings["audio"]["sounds"], 55);
}

// Sets ended, extra_time and used_accessibility to values that stand out, so both what is cleared
// and what is kept can be seen. The expected record is the old one with only the listed changes,
// which means every other field has to survive.
TEST(SaveLoadOperations, RestartingASaveFileKeepsModifiersAndClearsProgress) {
    FlagsScope flags;
    StoreFolders f;
    auto store = f.started();
    Value record = full_record(64);
    record["ended"] = true;
    record["extra_time"] = 25;
    record["used_accessibility"] = true;
    store->save_data("save_file_3", record);
    store->delete_save_file_preserving_modifiers(3);

    Value expected = record;
    expected["level"] = 0;
    expected["retries"] = 0;
    expected["time"] = 0.0;
    expected["speedrun_time"] = 0.0;
    expected["ended"] = false;
    expected.erase("intro_cutscene");       // the intro plays again
    // Only the index goes; the old random_levels_order is still in the expected record.
    expected.erase("random_levels_index");  // a new order is drawn
    EXPECT_EQ(store->get_loaded_data()["save_file_3"], expected);
    EXPECT_EQ(read_dict(f.portable())["save_file_3"], expected);
    EXPECT_EQ(read_dict(f.shared())["save_file_3"], expected);
}

// Deleting doesn't remove the key: save file 9 stays in the dictionary and on disk with a fresh
// record in place of the old one.
TEST(SaveLoadOperations, DeletingASaveFileWritesAFreshRecord) {
    FlagsScope flags;
    StoreFolders f;
    auto store = f.started();
    store->save_data("save_file_9", full_record(80));
    store->delete_save_file(9);
    EXPECT_EQ(store->get_loaded_data()["save_file_9"], SaveLoad::fresh_save_file_record());
    EXPECT_EQ(read_dict(f.portable())["save_file_9"], SaveLoad::fresh_save_file_record());
}

// The choice changes in memory alone and reaches the disk with the next save_data(), whichever key
// that call writes.
TEST(SaveLoadOperations, UpdatingTheDefaultSaveFileAloneWritesNothing) {
    FlagsScope flags;
    StoreFolders f;
    auto store = f.started();
    const std::string before = read_text(f.portable());
    const std::string shared_before = read_text(f.shared());
    store->update_default_save_file(6);
    EXPECT_EQ(store->get_loaded_data()["default_save_file"], 6);
    EXPECT_EQ(read_text(f.portable()), before);
    EXPECT_EQ(read_text(f.shared()), shared_before);
    // A call with 12 is ignored and leaves 6 in place. This differs from loading a file, where a
    // number above the range becomes 9.
    store->update_default_save_file(12);  // not a save file: ignored
    EXPECT_EQ(store->get_loaded_data()["default_save_file"], 6);
    store->save_data("keyboard_test", true);  // the next write stores it
    EXPECT_EQ(read_dict(f.portable())["default_save_file"], 6);
}

TEST(SaveLoadOperations, LastLevelAndDeletionsWriteOnlyTheSelectedFile) {
    FlagsScope flags;
    StoreFolders f;
    auto store = f.started();
    // Creates a shared copy that contains keyboard_test. After the deletion below, the portable
    // file lacks the key while the shared one still has it, so the two may differ until a later
    // save_data().
    store->save_data("keyboard_test", true);
    const std::string shared_before = read_text(f.shared());
    EXPECT_FALSE(store->is_last_level_unlocked());
    store->unlock_last_level();
    EXPECT_TRUE(store->is_last_level_unlocked());
    EXPECT_EQ(read_dict(f.portable())["last_level"], true);
    store->delete_data("keyboard_test");
    EXPECT_FALSE(read_dict(f.portable()).contains("keyboard_test"));
    EXPECT_EQ(read_text(f.shared()), shared_before);

    store->save_settings("keyboard_test", true);
    EXPECT_EQ(read_dict(f.settings())["keyboard_test"], true);
    store->delete_settings("keyboard_test");
    EXPECT_FALSE(read_dict(f.settings()).contains("keyboard_test"));
}

// Changing a returned dictionary must not reach the store, or callers could get around its checks
// and its writing to disk.
TEST(SaveLoadOperations, LoadedDictionariesAreCopies) {
    FlagsScope flags;
    StoreFolders f;
    auto store = f.started();
    Value data = store->get_loaded_data();
    data["default_save_file"] = 9;
    Value settings = store->get_loaded_settings();
    settings["language"] = "xx";
    EXPECT_EQ(store->get_loaded_data()["default_save_file"], 1);
    EXPECT_EQ(store->get_loaded_settings()["language"], "en");
}

TEST(SaveLoadOperations, DataDirOverrideIsThePerUserFolder) {
    TempDir d;
    SaveLoadConfig c = SaveLoadConfig::from_platform((d / "custom").string(), nullptr);
    EXPECT_EQ(c.user_data_dir, d / "custom");
    EXPECT_FALSE(c.executable_dir.empty());

    // Without the flag: the platform's own per-user folder, which follows XDG_DATA_HOME.
    const char* old = getenv("XDG_DATA_HOME");
    // The text is copied before setenv(), which may make the pointer from getenv() invalid. After
    // that, the pointer is only compared with null.
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", d.path().c_str(), 1);
    SaveLoadConfig platform = SaveLoadConfig::from_platform("", nullptr);
    // A variable that was not set is removed again, because an empty one is not the same as none.
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    // Normalising works on the text alone, so the folder need not exist. It evens out doubled
    // separators but keeps the final slash, which is why the expected path ends in one.
    EXPECT_EQ(fs::path(platform.user_data_dir).lexically_normal(),
              (d / "staffbound/").lexically_normal());
}

}  // namespace
}  // namespace sb::game::testing
