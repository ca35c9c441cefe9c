// Runs the real game binary headless, as tools and CI do.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct ProcessRun {
    int exit_code;
    std::string output;
};

ProcessRun run_binary(const std::string& args, const std::string& env = "") {
    std::string cmd =
        env + (env.empty() ? "" : " ") + std::string(SB_BINARY_PATH) + " " + args + " 2>&1";
    ProcessRun r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    int status = pclose(p);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(HeadlessApp, RunsFramesAndExitsCleanly) {
    ProcessRun r = run_binary("--headless --frames 30");
    EXPECT_EQ(r.exit_code, 0) << r.output;
}

TEST(HeadlessApp, HelpAndBadOptions) {
    ProcessRun help = run_binary("--help");
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.output.find("--headless"), std::string::npos);
    ProcessRun bad = run_binary("--frames banana");
    EXPECT_EQ(bad.exit_code, 2);
    EXPECT_NE(bad.output.find("--frames needs a whole number"), std::string::npos);
    ProcessRun version = run_binary("--version");
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.output, std::string("staffbound ") + STAFFBOUND_VERSION + "\n");
}

// A data folder without the game's files is an error with one line naming where it looked, and a
// non-zero exit, never a window with no texts, sounds or pictures.
TEST(HeadlessApp, DataFolderWithoutTheGamesFilesIsAnError) {
    ProcessRun r =
        run_binary("--headless --frames 1", "STAFFBOUND_DATA=/nonexistent-staffbound-data");
    EXPECT_NE(r.exit_code, 0);
    EXPECT_NE(r.output.find("/nonexistent-staffbound-data"), std::string::npos) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
}

}  // namespace
