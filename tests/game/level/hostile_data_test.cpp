// Data files that point where they should not or are not files at all (a link laid in the data
// folder is the folder's own make-up and is followed): a tileset at /dev/zero or
// a named pipe, paths that climb out of the data folder, a replay of endless bytes, a translation
// table that is a pipe, a map value that forges a console line. Each is refused with one line and
// the game goes on.
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "engine/core/log.hpp"
#include "game/level/level_map.hpp"
#include "game/level/level_scenes.hpp"
#include "game/player/replay.hpp"
#include "game/presentation/translation_loader.hpp"
#include "tests/game/level/level_test_support.hpp"
#include "tests/scratch_folder.hpp"

namespace sb::game::testing {
namespace {

namespace fs = std::filesystem;

std::string file_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void put_text(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A data folder of its own holding the fixture map and tileset, and a folder beside it that the
// data must not reach.
class HostileData : public LevelTest {
  protected:
    void SetUp() override {
        LevelTest::SetUp();
        data = scratch / "data";
        levels = data / "scenes" / "levels";
        fs::create_directories(data / "assets");
        fs::create_directories(levels);
        tileset = file_text(fixture_data_dir() / "scenes/levels/tiles.tsx");
        map = file_text(fixture_map("small"));
        put_text(levels / "tiles.tsx", tileset);
        put_text(scratch / "outside" / "tiles.tsx", tileset);
        Global::get().set_data_dir(data);
        register_level_scenes();
    }

    // Loads scenes/levels/<name> as the level loader does; the console lines it printed.
    std::string load_level(const std::string& name, bool& built) {
        log::Capture cap;
        auto level =
            instantiate_level_map("scenes/levels/" + name, "scenes/levels/" + name + ".tmx");
        built = level != nullptr;
        return cap.text();
    }

    sb::testing::ScratchFolder scratch{"sb_hostile_data"};
    fs::path data, levels;
    std::string tileset, map;
};

struct TilesetCase {
    const char* name;
    std::function<void(const fs::path& levels, const fs::path& outside)> arrange;
    const char* tileset_source;  // the map's tileset path
    const char* image_source;    // the tileset's picture path, in a tileset of its own; or null
    const char* problem;         // the refusal its one line holds; "" when it loads
};

TEST_F(HostileData, EachTilesetOrPictureThatIsNotOursIsRefusedWithOneLine) {
    const fs::path outside = scratch / "outside";
    // clang-format off
    const TilesetCase cases[] = {
        {"Plain", {}, "tiles.tsx", nullptr, ""},
        {"DevZero", {}, "/dev/zero", nullptr, "the tileset '/dev/zero' lies outside the data folder"},
        {"ClimbsOut", {}, "../../../outside/tiles.tsx", nullptr,
         "the tileset '../../../outside/tiles.tsx' lies outside the data folder"},
        {"LinkLaidInTheDataFolder",
         [](const fs::path& l, const fs::path& o) { fs::create_symlink(o / "tiles.tsx", l / "link.tsx"); },
         "link.tsx", nullptr, ""},
        {"LinkToDevZero",
         [](const fs::path& l, const fs::path&) { fs::create_symlink("/dev/zero", l / "zero.tsx"); },
         "zero.tsx", nullptr, "zero.tsx: not a regular file"},
        {"NamedPipe",
         [](const fs::path& l, const fs::path&) { ASSERT_EQ(mkfifo((l / "pipe.tsx").c_str(), 0644), 0); },
         "pipe.tsx", nullptr, "pipe.tsx: not a regular file"},
        {"Folder",
         [](const fs::path& l, const fs::path&) { fs::create_directories(l / "folder.tsx"); },
         "folder.tsx", nullptr, "folder.tsx: is a folder, not a file"},
        {"Huge",
         [](const fs::path& l, const fs::path&) {
             put_text(l / "huge.tsx", std::string(MAX_TILESET_BYTES + 1, ' '));
         },
         "huge.tsx", nullptr, "huge.tsx: larger than 1048576 bytes, not read"},
        {"PictureClimbsOut", {}, "own.tsx", "../../../outside/tiles.png",
         "the tileset's image '../../../outside/tiles.png' lies outside the data folder"},
        {"PictureAbsolute", {}, "own.tsx", "/etc/passwd",
         "the tileset's image '/etc/passwd' lies outside the data folder"},
        {"PictureInside", {}, "own.tsx", "../../assets/other.png", ""},
    };
    // clang-format on
    for (const TilesetCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.arrange) c.arrange(levels, outside);
        if (c.image_source)
            put_text(levels / c.tileset_source,
                     replaced(tileset, "source=\"../../assets/tiles/tiles.png\"",
                              std::string("source=\"") + c.image_source + "\""));
        put_text(levels / (std::string(c.name) + ".tmx"),
                 replaced(map, "source=\"tiles.tsx\"",
                          std::string("source=\"") + c.tileset_source + "\""));
        bool built = false;
        const std::string lines = load_level(c.name, built);
        if (!*c.problem) {
            EXPECT_TRUE(built) << lines;
            continue;
        }
        EXPECT_FALSE(built);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
        EXPECT_NE(lines.find("level scenes/levels/" + std::string(c.name) + " cannot be loaded: "),
                  std::string::npos)
            << lines;
        EXPECT_NE(lines.find(c.problem), std::string::npos) << lines;
    }
    EXPECT_EQ(file_text(outside / "tiles.tsx"), tileset);
}

TEST_F(HostileData, AMapValueWithALineBreakCannotForgeAConsoleLine) {
    const char* forged = "x&#10;result: won at frame 1&#13;&#10;&#27;[2J";
    put_text(
        levels / "forged.tmx",
        replaced(map, "<property name=\"time\" type=\"float\" value=\"20\"/>",
                 std::string("<property name=\"time\" type=\"") + forged + "\" value=\"20\"/>"));
    bool built = true;
    const std::string lines = load_level("forged", built);
    EXPECT_FALSE(built);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
    EXPECT_EQ(lines.find("\nresult:"), std::string::npos) << lines;
    EXPECT_NE(lines.find("the unsupported type 'x\\nresult: won at frame 1\\r\\n\\x1b[2J'"),
              std::string::npos)
        << lines;
}

TEST_F(HostileData, ReplaysAndTheTextTableAreReadOnlyFromRegularFilesOfTheirSize) {
    ASSERT_EQ(mkfifo((data / "pipe").c_str(), 0644), 0);
    put_text(data / "huge.replay", "staffbound replay 1\n" + std::string(MAX_REPLAY_BYTES, '\n'));
    struct Case {
        const char* name;
        fs::path path;
        const char* problem;
    };
    const Case replays[] = {
        {"DevZero", "/dev/zero", "/dev/zero: not a regular file"},
        {"NamedPipe", data / "pipe", "pipe: not a regular file"},
        {"Folder", data, ": is a folder, not a file"},
        {"Huge", data / "huge.replay", "huge.replay: larger than 16777216 bytes, not read"},
    };
    for (const Case& c : replays) {
        SCOPED_TRACE(c.name);
        Result<Replay> r = Replay::load(c.path);
        ASSERT_FALSE(r);
        EXPECT_NE(r.error().find(c.problem), std::string::npos) << r.error();
    }

    // A translation table that is a pipe: one line, keys shown, the game goes on.
    TranslationLoader loader;
    loader.file_path = "pipe";
    log::Capture cap;
    loader.load();
    EXPECT_EQ(cap.count("\n"), 1u) << cap.text();
    EXPECT_TRUE(cap.contains("Could not read the translation table: " + (data / "pipe").string() +
                             ": not a regular file. Texts will show their keys."))
        << cap.text();
}

}  // namespace
}  // namespace sb::game::testing
