// The file layer's unique files: the write test's file and the temporary file of every crash-safe
// write get a name of their own, made exclusively, so nothing already in the folder is written
// through or removed.
#include <gtest/gtest.h>

#include "save_test_support.hpp"

namespace sb::game::testing {
namespace {

// The first `taken` exclusive creations find their name already there.
class CrowdedFolder : public FileLayer {
  public:
    explicit CrowdedFolder(int taken) : taken_(taken) {}
    // Every name asked for exclusively is kept, refused ones included, so a test can count the
    // attempts and compare the names.
    std::vector<std::string> tried;
    int open(const std::string& path, int flags, mode_t mode) override {
        // Only exclusive creations are counted and refused; other opens go straight to the real
        // layer.
        if (flags & O_EXCL) {
            tried.push_back(path);
            if (taken_ > 0) {
                --taken_;
                // Errors travel as negative errno values in place of a descriptor, which is why
                // callers test for a result of at least 0.
                return -EEXIST;
            }
        }
        return FileLayer::open(path, flags, mode);
    }

  private:
    int taken_;
};

TEST(UniqueFile, EachCallMakesANewFileOfItsOwnName) {
    TempDir dir;
    std::string first, second;
    // The descriptor is the return value and the chosen path comes back through the last argument.
    int a = create_unique_file(posix_file_layer(), dir.path().string(), "save", ".tmp", first);
    int b = create_unique_file(posix_file_layer(), dir.path().string(), "save", ".tmp", second);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ::close(a);
    ::close(b);
    EXPECT_NE(first, second);
    for (const std::string& path : {first, second}) {
        const std::string name = fs::path(path).filename().string();
        EXPECT_EQ(fs::path(path).parent_path(), dir.path());
        EXPECT_EQ(name.rfind("save.", 0), 0u) << name;
        // The name is the stem and a dot, 12 generated characters and the suffix: 5 + 12 + 4 = 21
        // characters for "save.000000000000.tmp".
        EXPECT_EQ(name.size(), std::string("save.").size() + 12 + std::string(".tmp").size())
            << name;
        EXPECT_TRUE(fs::is_regular_file(path));
    }
}

TEST(UniqueFile, ATakenNameIsTriedAgainUnderAnotherAndAFullFolderGivesUp) {
    TempDir dir;
    {
        CrowdedFolder layer(3);
        std::string path;
        int fd = create_unique_file(layer, dir.path().string(), "permissions_check", "", path);
        ASSERT_GE(fd, 0);
        ::close(fd);
        // Three refusals and the creation that succeeds make four attempts; the path returned must
        // be that of the last.
        ASSERT_EQ(layer.tried.size(), 4u);
        EXPECT_EQ(path, layer.tried.back());
        EXPECT_NE(layer.tried[0], layer.tried[1]);
    }
    {
        // With far more refusals than attempts allowed, the call must stop after 8 tries and pass
        // the last error on, not loop for ever.
        CrowdedFolder layer(1000);
        std::string path;
        EXPECT_EQ(create_unique_file(layer, dir.path().string(), "permissions_check", "", path),
                  -EEXIST);
        EXPECT_EQ(layer.tried.size(), 8u);
    }
    EXPECT_EQ(leftovers(dir.path()).size(), 1u);  // only the one that was made
}

TEST(UniqueFile, CrashSafeWritesLeaveWhatWasThereAndNothingOfTheirOwn) {
    TempDir dir;
    const fs::path target = dir / "save";
    write_text(dir / "save.tmp", "an old temporary file");
    // The link points at a file that does not exist. Writing through it would create "elsewhere",
    // which is what the check further down looks for.
    fs::create_symlink(dir / "elsewhere", dir / "save.000000000000.tmp");
    // Two writes, so the second one has to replace a target that already exists.
    for (const char* text : {"first", "second"})
        ASSERT_EQ(write_file_atomic(posix_file_layer(), target.string(), text), 0);
    EXPECT_EQ(read_text(target), "second");
    EXPECT_EQ(read_text(dir / "save.tmp"), "an old temporary file");
    EXPECT_TRUE(fs::is_symlink(dir / "save.000000000000.tmp"));
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));
    // The two are the planted file and the planted link; the target itself is not counted.
    EXPECT_EQ(leftovers(dir.path()).size(), 2u);
}

}  // namespace
}  // namespace sb::game::testing
