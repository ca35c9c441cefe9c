#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/resource/resource_cache.hpp"

namespace sb {
namespace {

namespace fs = std::filesystem;

class ResourceCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ =
            fs::temp_directory_path() /
            ("sb_resources_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "assets");
        fs::create_directories(dir_ / "scenes");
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
    EXPECT_EQ(cache.read_text("assets/hello.txt").value(), "hello");
    cache.clear();
    EXPECT_EQ(cache.read_text("assets/hello.txt").value(), "changed");

    int loads = 0;
    auto loader = [&](const fs::path& p) {
        ++loads;
        return Result<std::shared_ptr<int>>::ok(std::make_shared<int>(int(p.string().size())));
    };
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
    EXPECT_EQ(ResourceCache::find_data_dir(dir_ / "bin"), dir_);
}

// Where the data folder is looked for, in order, and what is said when it is nowhere. The layout
// is a source tree with its build tree inside, an installed prefix and an unpacked archive.
TEST_F(ResourceCacheTest, LocatesTheDataFolderInOrderAndNamesWhereItLooked) {
    auto make_data = [](const fs::path& p) {
        fs::create_directories(p / "assets");
        fs::create_directories(p / "scenes");
    };
    const fs::path source = dir_;  // holds assets/ and scenes/
    const fs::path build = dir_ / "build";
    const fs::path prefix = dir_ / "prefix";
    const fs::path archive = dir_ / "archive";
    const fs::path empty = dir_ / "empty";
    fs::create_directories(build / "tools");
    make_data(prefix / "share" / "staffbound");
    fs::create_directories(prefix / "bin");
    make_data(archive);
    fs::create_directories(archive / "bin");
    fs::create_directories(empty / "bin");
    struct Case {
        const char* name;
        fs::path exe;
        std::string env;
        fs::path expected;  // empty: not found
        bool installed;
    };
    const Case cases[] = {
        {"the environment wins", prefix / "bin", archive.string(), archive, false},
        {"a build run where it was built uses its source tree", build, "", source, false},
        {"a tool deeper in the build tree too", build / "tools", "", source, false},
        {"an installed game finds ../share/staffbound", prefix / "bin", "",
         prefix / "share" / "staffbound", true},
        {"an unpacked archive: beside the executable", archive, "", archive, false},
        {"an unpacked archive: one folder up", archive / "bin", "", archive, false},
        {"no executable folder: the source tree", "", "", source, false},
        {"nothing anywhere", empty / "bin", "", "", false},
        {"an environment without the files is an error", build, empty.string(), "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResourceCache::DataSearch search{c.exe, c.env, source, build};
        if (std::string(c.name) == "nothing anywhere") search.source_dir = empty;
        auto found = ResourceCache::locate_data_dir(search);
        if (c.expected.empty()) {
            ASSERT_FALSE(found);
            if (c.env.empty()) {
                EXPECT_NE(found.error().find("looked in"), std::string::npos) << found.error();
                EXPECT_NE(found.error().find((empty / "bin").string()), std::string::npos)
                    << found.error();
            } else {
                EXPECT_NE(found.error().find("STAFFBOUND_DATA"), std::string::npos)
                    << found.error();
            }
            continue;
        }
        ASSERT_TRUE(found) << found.error();
        EXPECT_EQ(fs::weakly_canonical(found.value().dir), fs::weakly_canonical(c.expected));
        EXPECT_EQ(found.value().installed, c.installed);
    }
}

}  // namespace
}  // namespace sb
