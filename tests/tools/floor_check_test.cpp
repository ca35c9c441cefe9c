// The game's folders stand on floors and the engine knows nothing of the game; tools/check_floors
// holds the tree to that. The shipped tree passes, and each kind of wrong include is named.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs tools/check_floors on a tree and reads its exit status and report. The shipped tree has to
// pass; after that, small trees holding a single source file with a single include show which
// includes are allowed and what is printed for the others. Both tests skip outside the desktop
// flavour.
const fs::path kSource = STAFFBOUND_SOURCE_DIR;

// An unset variable counts as desktop, so a plain run of the binary does not skip.
bool other_flavour() {
    const char* f = std::getenv("SB_FLAVOUR");
    return f != nullptr && std::string(f) != "desktop";
}

struct FloorRun {
    int status;
    std::string output;
};

// The report goes beside the tree, not into it, and is read before it is deleted. Status is -1
// when the command did not exit normally.
FloorRun check_floors(const fs::path& root) {
    const fs::path out =
        fs::temp_directory_path() / ("sb_floors_" + std::to_string(::getpid()) + ".txt");
    const std::string cmd = "/usr/bin/python3 '" + (kSource / "tools" / "check_floors").string() +
                            "' --root '" + root.string() + "' > '" + out.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    fs::remove(out);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ss.str()};
}

void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

}  // namespace

TEST(FloorCheck, TheShippedTreeKeepsItsFloors) {
    if (other_flavour()) GTEST_SKIP() << "the tree is the same in every flavour";
    const FloorRun r = check_floors(kSource);
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST(FloorCheck, NamesEachWrongInclude) {
    if (other_flavour()) GTEST_SKIP() << "the tree is the same in every flavour";
    struct Case {
        const char* file;
        const char* include;
        const char* expected;  // empty: allowed
    };
    // A folder may include itself or a lower floor: flow (8) may use menus (7), but player (3) may
    // not use flow (8). Two different folders on the same floor, menus and cutscenes on 7, may not
    // include each other.
    const Case cases[] = {
        {"game/player/a.cpp", "game/state/global.hpp", ""},
        {"game/player/a.cpp", "game/player/b.hpp", ""},
        {"game/flow/a.cpp", "game/menus/b.hpp", ""},
        {"game/level/a.cpp", "engine/core/node.hpp", ""},
        {"game/player/a.cpp", "game/flow/level_loader.hpp",
         "game/player (floor 3) includes game/flow (floor 8)"},
        {"game/menus/a.cpp", "game/cutscenes/b.hpp",
         "game/menus (floor 7) includes game/cutscenes (floor 7)"},
        {"game/state/a.cpp", "game/persistence/b.hpp",
         "game/state (floor 0) includes game/persistence"},
        {"engine/core/a.cpp", "game/state/global.hpp", "the engine includes the game"},
        {"game/level/a.cpp", "game/nowhere/b.hpp", "no such game folder"},
        {"game/attic/a.cpp", "game/state/global.hpp", "the folder game/attic has no floor"},
    };
    const fs::path root =
        fs::temp_directory_path() / ("sb_floors_tree_" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " -> " + c.include);
        // Clears the previous case's file, whose wrong include would otherwise be reported again
        // and fail an allowed case.
        fs::remove_all(root);
        // The included header is never created; the verdict has to come from the paths alone.
        write(root / c.file, std::string("#include \"") + c.include + "\"\n");
        // Gives a tree that holds only game files an engine folder too; where the case has already
        // made one, this does nothing.
        fs::create_directories(root / "engine");
        const FloorRun r = check_floors(root);
        if (*c.expected == '\0') {
            EXPECT_EQ(r.status, 0) << r.output;
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
        }
    }
    fs::remove_all(root);
}
