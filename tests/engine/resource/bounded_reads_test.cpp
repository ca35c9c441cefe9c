// Whole-file reads: regular files only, opened without blocking, never past their cap.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/resource/resource_cache.hpp"
#include "tests/scratch_folder.hpp"

namespace sb {
namespace {

namespace fs = std::filesystem;

// Walks a table of paths through read_file, each with its own cap, then repeats the cap check
// through ResourceCache.
TEST(BoundedReads, OnlyRegularFilesUpToTheirCapAreRead) {
    testing::ScratchFolder dir("sb_bounded_reads");
    // Nothing ever writes to this pipe, so a plain blocking open for reading would hang the test
    // here.
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
    // The two sizes sit on either side of a 100 byte cap: the cap itself is still allowed, and one
    // byte more is refused.
    std::ofstream(dir / "at_cap", std::ios::binary) << std::string(100, 'a');
    std::ofstream(dir / "past_cap", std::ios::binary) << std::string(101, 'a');
    fs::create_directories(dir / "folder");
    // A link is judged by what it points to. This one leads to a device that never ends, while
    // good_link leads to a regular file and must read normally.
    fs::create_symlink("/dev/zero", dir / "zero_link");
    fs::create_symlink(dir / "at_cap", dir / "good_link");
    struct Case {
        const char* name;
        fs::path path;
        size_t cap;
        const char* problem;  // "" when it reads
        size_t size;
    };
    // The kind of file counts as well as the size: /dev/null is refused although it holds no bytes
    // and so would fit a cap of 0.
    const Case cases[] = {
        {"AtTheCap", dir / "at_cap", 100, "", 100},
        {"LinkToAFile", dir / "good_link", 100, "", 100},
        {"DevNull", "/dev/null", 0, ": not a regular file", 0},
        {"PastTheCap", dir / "past_cap", 100, "past_cap: larger than 100 bytes, not read", 0},
        {"DevZero", "/dev/zero", MAX_FILE_BYTES, "/dev/zero: not a regular file", 0},
        {"LinkToDevZero", dir / "zero_link", MAX_FILE_BYTES, "zero_link: not a regular file", 0},
        {"NamedPipe", dir / "pipe", MAX_FILE_BYTES, "pipe: not a regular file", 0},
        {"Folder", dir / "folder", MAX_FILE_BYTES, "folder: is a folder, not a file", 0},
        {"Missing", dir / "none", MAX_FILE_BYTES, "none: file not found", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = read_file(c.path, c.cap);
        if (!*c.problem) {
            ASSERT_TRUE(r) << r.error();
            EXPECT_EQ(r->size(), c.size);
            continue;
        }
        ASSERT_FALSE(r);
        EXPECT_NE(r.error().find(c.problem), std::string::npos) << r.error();
    }
    // Through the cache, with the cap of the kind of file.
    ResourceCache cache(dir.path());
    // The refused read comes first, so the second also shows that a refusal under a smaller cap
    // does not stick to the path.
    EXPECT_FALSE(cache.read_text("past_cap", 100));
    EXPECT_TRUE(cache.read_text("past_cap", 101));
}

}  // namespace
}  // namespace sb
