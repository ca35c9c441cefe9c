// Runs the real game binary headless, as tools and CI do.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// An exit_code of -1 means the program could not be started or did not exit by itself.
struct ProcessRun {
    int exit_code;
    std::string output;
};

ProcessRun run_binary(const std::string& args) {
    // popen() pipes standard output alone, so errors are merged into it for the tests to read.
    std::string cmd = std::string(SB_BINARY_PATH) + " " + args + " 2>&1";
    ProcessRun r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    int status = pclose(p);
    // pclose() returns a wait status, not the exit code; a run killed by a signal becomes -1 and
    // cannot match an expected 0 or 2.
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
}

}  // namespace
