// Every console line of the save store, provoked for real and compared character for character.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/log.hpp"
#include "save_test_support.hpp"

namespace sb::game::testing {
namespace {

using Folders = StoreFolders;
using Layer = FaultyFileLayer;

// A table drives one parameterized test: each row sets a scene in real temporary folders, starts
// the store, may make one call on it, and names the console line that must appear. Faults in the
// file layer are either armed from the beginning, to hit start itself, or armed by the row's call,
// to hit a later save or delete. A last test leaves the table and checks what a failed write does
// to memory, to the save file and to its shared copy.
struct MessageCase {
    const char* name;
    bool mobile = false;
    bool steam = false;
    std::function<void(Folders&, Layer&)> before;  // sets the scene before the store starts
    std::function<void(SaveLoad&, Layer&)> act;    // then this runs (may be empty)
    // A function, not a string, because the messages contain paths under a temporary folder whose
    // name differs from run to run.
    std::function<std::string(Folders&)> expected;
};

std::string s(const fs::path& p) {
    return p.string();
}

// A fault that starts once the store has started.
void later(Layer& l, const char* op, const char* path_end, int error) {
    // The final false leaves the rule disarmed, so start can use the same file; it has no effect
    // until the row calls arm_all.
    l.rules.push_back({op, path_end, error, false});
}

Value marked() {
    return Value{{"default_save_file", 2}};
}

const MessageCase CASES[] = {
    {"SteamFolder",
     false,
     true,
     [](Folders& f, Layer&) { write_text(f.user / "steam_save_files", "a file in the way"); },
     {},
     [](Folders& f) {
         // A plain file stands where the folder should be, and the number is 20, ENOTDIR on Linux,
         // not the 17 of EEXIST.
         return "Error creating steam dir. Error: 20. Failed path: " +
                s(f.user / "steam_save_files");
     }},
    {"SharedFolderPhone",
     true,
     false,
     [](Folders& f, Layer&) { write_text(f.user / "shared_save_files", "a file in the way"); },
     {},
     [](Folders& f) {
         return "Error creating shared dir for mobile. Error: 20. Failed path: " +
                s(f.user / "shared_save_files");
     }},
    {"SharedFolderDesktop",
     false,
     false,
     [](Folders& f, Layer&) { write_text(f.user / "shared_save_files", "a file in the way"); },
     {},
     [](Folders& f) {
         return "Error creating shared dir. Error: 20. Failed path: " +
                s(f.user / "shared_save_files");
     }},
    {"WriteTest",
     false,
     false,
     [](Folders&, Layer& l) {
         // A rule built without its last fields is armed at once, so it fires inside start. The
         // path is matched by its ending, which avoids spelling out the temporary folder.
         l.rules.push_back({"write", "program/permissions_check", ENOSPC});
     },
     {},
     [](Folders& f) {
         return "Write test failed. Using persistent path. Failed path: " +
                s(f.exe / "permissions_check") + " . Changed to path: " + s(f.persistent());
     }},
    {"ReadTest",
     false,
     false,
     [](Folders&, Layer& l) {
         l.rules.push_back({"lstat", "program/permissions_check", ENOENT});
     },
     {},
     [](Folders& f) {
         return "Read test failed. Using persistent path. Failed path: " +
                s(f.exe / "permissions_check") + " . Changed to path: " + s(f.persistent());
     }},
    {"DeleteTest",
     false,
     false,
     [](Folders& f, Layer& l) {
         // The fault is on opening the folder itself, not a file in it. With exact the whole path
         // must be equal; armed is spelled out only because exact comes after it.
         l.rules.push_back({"open", s(f.exe), EACCES, true, /*exact=*/true});
     },
     {},
     [](Folders& f) {
         return "Delete test failed. Error: 13. Path: " + s(f.exe / "permissions_check");
     }},
    {"TestsPass",
     false,
     false,
     {},
     {},
     [](Folders& f) {
         return "Read/write tests successful. Using portable path. Path: " + s(f.portable());
     }},
    {"CopyOfSharedFails",
     false,
     false,
     [](Folders& f, Layer& l) {
         write_dict(f.shared(), marked());
         l.rules.push_back({"open", "program/save.tmp", EROFS});
     },
     {},
     [](Folders& f) {
         return "Error saving the copy of shared save: 30. Shared path: " + s(f.shared()) +
                " . Destination path: " + s(f.portable());
     }},
    {"CopyOfShared",
     false,
     false,
     [](Folders& f, Layer&) { write_dict(f.shared(), marked()); },
     {},
     [](Folders& f) {
         // No dot stands before the destination here, unlike in the failure line above, and the
         // comparison is exact, so the two wordings must stay different.
         return "Copied save file from shared path to destination path. Shared path: " +
                s(f.shared()) + " Destination path: " + s(f.portable());
     }},
    {"SaveData", false, false,
     [](Folders&, Layer& l) { later(l, "open", "program/save.tmp", EACCES); },
     [](SaveLoad& store, Layer& l) {
         // Start writes the default data through the same program/save.tmp, as the DefaultData row
         // shows, so arming must wait until start is over.
         l.arm_all();
         store.save_data("keyboard_test", true);
     },
     [](Folders& f) { return "Error saving: 13. Path: " + s(f.portable()); }},
    {"SaveDataSharedCopy", false, false,
     [](Folders&, Layer& l) { later(l, "write", "shared_save_files/save.tmp", ENOSPC); },
     [](SaveLoad& store, Layer& l) {
         // Only the shared copy's temporary file matches the rule, so the line must name the
         // shared path and not the portable one.
         l.arm_all();
         store.save_data("keyboard_test", true);
     },
     [](Folders& f) { return "Error saving: 28. Path: " + s(f.shared()); }},
    {"SaveSettings", false, false,
     [](Folders&, Layer& l) { later(l, "fsync", "user/settings.tmp", EIO); },
     [](SaveLoad& store, Layer& l) {
         l.arm_all();
         store.save_settings("keyboard_test", true);
     },
     [](Folders& f) { return "Error saving settings: 5. Path: " + s(f.settings()); }},
    {"DeleteData", false, false,
     [](Folders&, Layer& l) { later(l, "rename", "program/save", EACCES); },
     [](SaveLoad& store, Layer& l) {
         // A rename is matched by its destination, so the rule names program/save and not the
         // temporary file.
         l.arm_all();
         store.delete_data("achievements");
     },
     [](Folders& f) { return "Error saving deleted data: 13. Path: " + s(f.portable()); }},
    {"DeleteSettings", false, false,
     [](Folders&, Layer& l) { later(l, "open", "user/settings.tmp", ENOSPC); },
     [](SaveLoad& store, Layer& l) {
         l.arm_all();
         store.delete_settings("video");
     },
     [](Folders& f) { return "Error saving deleted settings data: 28. Path: " + s(f.settings()); }},
    {"LoadData",
     false,
     false,
     [](Folders& f, Layer&) { write_text(f.portable(), "\xff\xfe garbage"); },
     {},
     [](Folders& f) { return "Error loading data.. Path: " + s(f.portable()); }},
    {"LoadSettings",
     false,
     false,
     [](Folders& f, Layer&) { write_text(f.settings(), "{\"data\": ["); },
     {},
     [](Folders& f) { return "Error loading settings.. Path: " + s(f.settings()); }},
    {"DefaultData",
     false,
     false,
     [](Folders&, Layer& l) {
         // Same call, file and error as SaveData, but armed from the beginning: this write happens
         // during start and has its own wording.
         l.rules.push_back({"open", "program/save.tmp", EACCES});
     },
     {},
     [](Folders& f) { return "Error saving default data: 13. Path: " + s(f.portable()); }},
    {"DefaultSettings",
     false,
     false,
     [](Folders&, Layer& l) {
         l.rules.push_back({"open", "user/settings.tmp", EACCES});
     },
     {},
     [](Folders& f) { return "Error saving default settings data: 13. Path: " + s(f.settings()); }},
    {"UnlockLastLevel", false, false,
     [](Folders&, Layer& l) { later(l, "write", "program/save.tmp", ENOSPC); },
     [](SaveLoad& store, Layer& l) {
         l.arm_all();
         store.unlock_last_level();
     },
     [](Folders& f) { return "Error saving last level unlock: 28. Path: " + s(f.portable()); }},
};

class SaveMessages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(SaveMessages, IsPrintedExactlyAsOneLine) {
    const MessageCase& c = GetParam();
    FlagsScope flags(c.mobile, c.steam);
    Folders f;
    Layer layer;
    if (c.before) c.before(f, layer);
    // The capture must be open before start, since many rows expect a line that start itself
    // prints.
    log::Capture cap;
    // The store gets a raw pointer to the layer and a callback into the folders, so it is declared
    // after both and destroyed before them.
    auto store = f.started(&layer);
    if (c.act) c.act(*store, layer);
    const std::string line = c.expected(f) + "\n";
    // The line ends in its newline, so text added after the message fails, and so does a message
    // printed twice. Other lines may surround it.
    EXPECT_EQ(cap.count(line), 1u) << "expected line:\n" << line << "got:\n" << cap.text();
    // Whole lines only: nothing added before the message either.
    EXPECT_TRUE(cap.text().rfind(line, 0) == 0 || cap.contains("\n" + line)) << cap.text();
}

// The prefix registers the rows as EveryLine/SaveMessages, apart from the plain SaveMessages test
// below.
INSTANTIATE_TEST_SUITE_P(EveryLine, SaveMessages, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SaveMessages, AFailedWriteLeavesTheChangeInMemoryAndTheOldFileWhole) {
    FlagsScope flags;
    Folders f;
    Layer layer;
    later(layer, "write", "program/save.tmp", ENOSPC);
    auto store = f.started(&layer);
    // Read after start, because start is what creates this file with the default data.
    const std::string before = read_text(f.portable());
    layer.arm_all();
    store->save_data("keyboard_test", true);
    EXPECT_EQ(read_text(f.portable()), before);
    EXPECT_FALSE(fs::exists(f.exe / "save.tmp"));
    EXPECT_EQ(store->get_loaded_data()["keyboard_test"], true);
    EXPECT_EQ(read_dict(f.shared())["keyboard_test"], true);  // the shared copy still follows
}

}  // namespace
}  // namespace sb::game::testing
