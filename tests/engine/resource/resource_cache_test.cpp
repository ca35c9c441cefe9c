/*
 * Checks how ResourceCache finds its data folder, reads files under it, keeps what it has read and
 * words its errors. The tests share a fixture that builds a small data folder on disk, and several
 * rewrite files in it between calls to tell a cached answer from a fresh one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/resource/resource_cache.hpp"

namespace sb {
namespace {

namespace fs = std::filesystem;

class ResourceCacheTest : public ::testing::Test {
  protected:
    // The folder is named after the running test, so tests of this fixture do not share files. It
    // is removed first as well as in TearDown, because an aborted run may have left one behind.
    void SetUp() override {
        dir_ =
            fs::temp_directory_path() /
            ("sb_resources_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "assets");
        fs::create_directories(dir_ / "scenes");
        // The unnamed stream closes at the end of the statement, so the text is on disk before a
        // test reads it.
        std::ofstream(dir_ / "assets/hello.txt") << "hello";
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(ResourceCacheTest, ResolvesAgainstTheDataFolderAndCaches) {
    ResourceCache cache(dir_);
    auto first = cache.read_text("assets/hello.txt");
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(first.value(), "hello");
    std::ofstream(dir_ / "assets/hello.txt") << "changed";
    // The file has changed by now, so the old text can only come from the cache; clear() is what
    // lets the new text in.
    EXPECT_EQ(cache.read_text("assets/hello.txt").value(), "hello");
    cache.clear();
    EXPECT_EQ(cache.read_text("assets/hello.txt").value(), "changed");

    int loads = 0;
    auto loader = [&](const fs::path& p) {
        ++loads;
        return Result<std::shared_ptr<int>>::ok(std::make_shared<int>(int(p.string().size())));
    };
    // The same path was already read as text, yet the loader must still run once for this type.
    // The second call then shares the same object, as the equal pointers show.
    auto a = cache.get<int>("assets/hello.txt", loader);
    auto b = cache.get<int>("assets/hello.txt", loader);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(a.value().get(), b.value().get());
}

TEST_F(ResourceCacheTest, ErrorsNameTheAbsolutePathAndTheReason) {
    ResourceCache cache(dir_);
    auto missing = cache.read_text("assets/nothing.png");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find((dir_ / "assets/nothing.png").string()), std::string::npos);
    EXPECT_NE(missing.error().find("not found"), std::string::npos);
    auto folder = cache.read_text("assets");
    ASSERT_FALSE(folder);
    EXPECT_NE(folder.error().find("folder"), std::string::npos);
    // A failed load is not cached: the file appears, the next try works.
    std::ofstream(dir_ / "assets/nothing.png") << "x";
    EXPECT_TRUE(cache.read_text("assets/nothing.png"));
}

TEST_F(ResourceCacheTest, FindsTheDataFolderBesideOrAboveTheExecutable) {
    fs::create_directories(dir_ / "bin");
    EXPECT_EQ(ResourceCache::find_data_dir(dir_), dir_);
    // bin holds neither assets nor scenes, so the search has to step up to its parent.
    EXPECT_EQ(ResourceCache::find_data_dir(dir_ / "bin"), dir_);
}

}  // namespace
}  // namespace sb
