// A crash (or power cut) at any point of a write leaves the old file or the new one, never a
// broken one. The faulty layer stops the program at the n-th change to the disk, writing half
// of the data first when that change is a write, and loses whatever was never flushed.
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "save_test_support.hpp"

namespace sb::game::testing {
namespace {

enum class Target { SaveData, SaveSettings, DeleteData, UnlockLastLevel };

struct CrashCase {
    const char* name;
    Target target;
};

class CrashSafety : public ::testing::TestWithParam<CrashCase> {};

TEST_P(CrashSafety, EveryCrashPointLeavesTheOldOrTheNewFile) {
    FlagsScope flags;
    const Value old_record = full_record(20);
    const Value new_record = full_record(21);
    const Value old_audio = {{"master", 10}, {"music", 20}, {"sounds", 30}};
    const Value new_audio = {{"master", 90}, {"music", 80}, {"sounds", 70}};
    int crash_points = 0;
    for (long k = 1; k < 500; ++k) {
        StoreFolders f;
        {
            auto store = f.started();
            store->save_data("save_file_1", old_record);
            store->save_data("keyboard_test", true);
            store->save_settings("audio", old_audio);
        }
        FaultyFileLayer layer;
        bool completed = false;
        {
            auto store = f.started(&layer);
            layer.changes = 0;
            layer.crash_at = k;
            try {
                switch (GetParam().target) {
                    case Target::SaveData:
                        store->save_data("save_file_1", new_record);
                        break;
                    case Target::SaveSettings:
                        store->save_settings("audio", new_audio);
                        break;
                    case Target::DeleteData:
                        store->delete_data("keyboard_test");
                        break;
                    case Target::UnlockLastLevel:
                        store->unlock_last_level();
                        break;
                }
                completed = true;
            } catch (const FaultyFileLayer::Crash&) {
                ++crash_points;
            }
        }

        log::Capture cap;
        auto reloaded = f.started();
        Value data = reloaded->get_loaded_data();
        EXPECT_TRUE(data["save_file_1"] == old_record || data["save_file_1"] == new_record) << k;
        Value shared = read_dict(f.shared());
        EXPECT_TRUE(shared["save_file_1"] == old_record || shared["save_file_1"] == new_record)
            << k;
        Value audio = reloaded->get_loaded_settings()["audio"];
        EXPECT_TRUE(audio == old_audio || audio == new_audio) << k;
        EXPECT_TRUE(data.contains("keyboard_test") || GetParam().target == Target::DeleteData) << k;
        EXPECT_FALSE(fs::exists(f.exe / "save.bad")) << "crash point " << k;
        EXPECT_FALSE(fs::exists(f.user / "settings.bad")) << "crash point " << k;
        EXPECT_FALSE(cap.contains("Error loading")) << cap.text();
        if (completed) {
            if (GetParam().target == Target::SaveData) {
                EXPECT_EQ(data["save_file_1"], new_record);
            }
            if (GetParam().target == Target::SaveSettings) {
                EXPECT_EQ(audio, new_audio);
            }
            if (GetParam().target == Target::UnlockLastLevel) {
                EXPECT_TRUE(reloaded->is_last_level_unlocked());
            }
            break;
        }
    }
    // Every step of the write was visited: open, write, flush, rename and folder flush, for both
    // files where a save writes two.
    EXPECT_GE(crash_points, 5);
}

INSTANTIATE_TEST_SUITE_P(Writes, CrashSafety,
                         ::testing::Values(CrashCase{"SaveData", Target::SaveData},
                                           CrashCase{"SaveSettings", Target::SaveSettings},
                                           CrashCase{"DeleteData", Target::DeleteData},
                                           CrashCase{"UnlockLastLevel", Target::UnlockLastLevel}),
                         [](const auto& info) { return std::string(info.param.name); });

// The crash model itself: a rename of data that was never flushed loses that data, which is the
// fault the flush before the rename prevents.
TEST(CrashSafetyModel, UnflushedDataIsLostAtACrash) {
    StoreFolders f;
    FaultyFileLayer layer;
    const std::string path = (f.exe / "file").string();
    int fd = layer.open(path + ".tmp", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(layer.write(fd, "hello", 5), 5);
    layer.close(fd);
    ASSERT_EQ(layer.rename(path + ".tmp", path), 0);
    layer.crash_at = layer.changes + 1;
    EXPECT_THROW(layer.mkdir((f.exe / "x").string(), 0755), FaultyFileLayer::Crash);
    EXPECT_EQ(fs::file_size(path), 0u);
}

}  // namespace
}  // namespace sb::game::testing
