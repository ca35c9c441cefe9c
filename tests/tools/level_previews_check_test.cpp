// The committed level previews are what the levels look like now: tools/make_previews --check
// renders every level with a map through the game and compares each picture with the committed one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

TEST(LevelPreviewsCheck, CommittedPicturesMatchTheLevels) {
    const char* flavour = std::getenv("SB_FLAVOUR");
    if (flavour && std::string(flavour) != "desktop")
        GTEST_SKIP() << "pictures do not depend on the flavour";
    const std::filesystem::path source = STAFFBOUND_SOURCE_DIR;
    const std::filesystem::path build = std::filesystem::path(SB_BINARY_PATH).parent_path();
    const std::filesystem::path out = std::filesystem::temp_directory_path() /
                                      ("sb_previews_check_" + std::to_string(::getpid()));
    const std::string cmd = "'" + (source / "tools" / "make_previews").string() + "' --check '" +
                            build.string() + "' > '" + out.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text.str();
    EXPECT_NE(text.str().find("match their levels"), std::string::npos) << text.str();
}

}  // namespace
