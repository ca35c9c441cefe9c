// The shipped levels: each of the first sixteen loads and enters play without a console line, the
// maps are what their sketches make, and the level check passes on them and catches the faults it
// is there for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/resource/resource_cache.hpp"
#include "game/player/player_chara.hpp"
#include "game/state/global.hpp"
#include "game/state/level_loader_rules.hpp"
#include "game/state/scenes.hpp"

namespace sb::game {
namespace {

namespace fs = std::filesystem;

const fs::path SOURCE = STAFFBOUND_SOURCE_DIR;
constexpr int AUTHORED_LEVELS = 16;  // the tutorial and levels 1 to 15

// The maps do not depend on the build flavour: the tools run in the desktop test run only.
bool other_flavour() {
    const char* f = std::getenv("SB_FLAVOUR");
    return f != nullptr && std::string(f) != "desktop";
}

struct ToolRun {
    int status;
    std::string output;
};

ToolRun run_tool(const std::string& tool, const std::string& args) {
    const fs::path out =
        fs::temp_directory_path() / ("sb_levels_tool_" + std::to_string(::getpid()) + ".txt");
    const std::string cmd = "/usr/bin/python3 '" + (SOURCE / "tools" / tool).string() + "' " +
                            args + " > '" + out.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    fs::remove(out);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ss.str()};
}

TEST(AuthoredLevels, EachLoadsAndEntersPlayWithoutAConsoleLine) {
    Global& global = Global::get();
    global.set_data_dir(SOURCE);
    for (int i = 0; i < AUTHORED_LEVELS; ++i) {
        const std::string path = level_scene_path(i);
        SCOPED_TRACE(path);
        ASSERT_TRUE(fs::exists(SOURCE / level_map_path(path)));
        sb::log::Capture capture;
        {
            SceneTree tree;
            auto level = instantiate_scene(path);
            ASSERT_TRUE(level);
            tree.root()->add_child(std::move(level));
            for (int f = 0; f < 3; ++f) tree.iteration(SceneTree::PHYSICS_DELTA);
            EXPECT_TRUE(global.player_charas[0] && global.player_charas[1]);
        }
        global.player_charas = {};
        EXPECT_EQ(capture.text(), "");
    }
    global.set_data_dir(ResourceCache::find_data_dir({}));
}

TEST(AuthoredLevels, MapsAreWhatTheirSketchesMake) {
    if (other_flavour()) GTEST_SKIP();
    const ToolRun r = run_tool("levels/make_levels", "--check");
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST(AuthoredLevels, PassTheLevelCheck) {
    if (other_flavour()) GTEST_SKIP();
    const ToolRun r = run_tool("check_levels", "");
    EXPECT_EQ(r.status, 0) << r.output;
}

// A small map written straight as Tiled text: '#' wall, '=' ledge, '^' and 'v' spikes up and down,
// '?' a tile id no tileset has, '.' nothing drawn at all.
struct MapSketch {
    std::vector<std::string> rows;
    std::vector<std::string> spawns = {R"(x="72" y="280")", R"(x="440" y="280")"};
    std::vector<std::string> sides = {"left", "right"};

    // A closed room filling the picture, with drawn walls in every margin.
    static MapSketch room() {
        MapSketch m;
        for (int r = 0; r < 22; ++r)
            m.rows.push_back(r <= 3 || r >= 18 ? std::string(32, '#')
                                               : "###" + std::string(26, ' ') + "###");
        return m;
    }

    std::string tmx() const {
        std::ostringstream o;
        o << R"(<?xml version="1.0" encoding="UTF-8"?>)"
          << "\n"
          << R"(<map version="1.10" orientation="orthogonal" renderorder="right-down" width="32" height="22" )"
          << R"(tilewidth="16" tileheight="16" infinite="0" nextlayerid="3" nextobjectid="9">)"
          << "\n"
          << R"( <properties><property name="time" type="float" value="10"/></properties>)"
          << "\n"
          << R"( <tileset firstgid="1" source=")"
          << (SOURCE / "scenes" / "levels" / "tileset.tsx").string() << "\"/>\n"
          << R"( <layer id="1" name="walls" width="32" height="22"><data encoding="csv">)"
          << "\n";
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < rows[r].size(); ++c) {
                const char ch = rows[r][c];
                // Open cells of the room get a back wall, so only '.' is void.
                const int gid = ch == '#'   ? 1
                                : ch == '=' ? 26
                                : ch == '^' ? 29
                                : ch == 'v' ? 31
                                : ch == '?' ? 999
                                : ch == ' ' ? 33
                                            : 0;
                o << gid << (r + 1 == rows.size() && c + 1 == rows[r].size() ? "" : ",");
            }
            o << "\n";
        }
        o << "</data></layer>\n <objectgroup id=\"2\" name=\"spawns\">\n";
        for (size_t i = 0; i < spawns.size(); ++i)
            o << "  <object id=\"" << i + 1 << "\" class=\"player_spawn_point\" " << spawns[i]
              << "><properties><property name=\"side\" value=\"" << sides[i]
              << "\"/></properties><point/></object>\n";
        o << " </objectgroup>\n</map>\n";
        return o.str();
    }
};

TEST(LevelCheck, NamesEachFaultItIsThereFor) {
    if (other_flavour()) GTEST_SKIP();
    struct Case {
        const char* what;
        MapSketch map;
        const char* expected;  // empty: the map passes
    };
    std::vector<Case> cases;
    cases.push_back({"a sound room", MapSketch::room(), ""});
    {
        MapSketch m = MapSketch::room();
        m.spawns.push_back(R"(x="200" y="280")");
        m.sides.push_back("left");
        cases.push_back({"a third spawn", m, "needs two spawn points"});
    }
    {
        MapSketch m = MapSketch::room();
        m.sides = {"left", "left"};
        cases.push_back({"two left spawns", m, "one left and one right"});
    }
    {
        MapSketch m = MapSketch::room();
        m.spawns[1] = R"(x="440" y="292")";  // 4 px into the floor
        cases.push_back({"a spawn in the floor", m, "right spawn at 440,292 is inside a wall"});
    }
    {
        MapSketch m = MapSketch::room();
        m.spawns[0] = R"(x="20" y="100")";
        cases.push_back({"a spawn in the margin", m, "lies outside the picture"});
    }
    {
        MapSketch m = MapSketch::room();
        m.rows[10][12] = '?';
        cases.push_back({"an unknown tile", m, "unknown tile id 999 at 12,10"});
    }
    {
        MapSketch m = MapSketch::room();
        m.rows[10][0] = '.';
        cases.push_back({"void in a side margin", m, "margin tile 0,10 is empty"});
    }
    {
        MapSketch m = MapSketch::room();
        m.rows[0][0] = '.';  // a corner no window shows
        cases.push_back({"void where no window looks", m, ""});
    }
    {
        MapSketch m = MapSketch::room();
        m.rows[10][2] = ' ';
        m.rows[10][1] = ' ';
        cases.push_back(
            {"a way out into the margin", m, "open path reaches the margin at tile 1,10"});
    }
    {
        MapSketch m = MapSketch::room();
        m.rows[19][10] = '^';  // buried in the floor below the picture
        cases.push_back({"a spike buried in the floor", m, "spike at 10,19 points up into a wall"});
    }
    {
        MapSketch m = MapSketch::room();
        for (int r = 6; r <= 9; ++r) m.rows[r].replace(11, 5, "#####");
        m.rows[8][13] = '^';
        m.rows[7][13] = ' ';  // room for its points, but sealed off from both starts
        cases.push_back({"a spike sealed in a wall", m, "spike at 13,8 cannot be reached"});
    }
    {
        MapSketch m = MapSketch::room();
        m.rows[17][20] = '^';
        m.rows[4][8] = 'v';
        cases.push_back({"spikes on the floor and the ceiling", m, ""});
    }

    const fs::path dir =
        fs::temp_directory_path() / ("sb_level_check_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = dir / "map.tmx";
        std::ofstream(file, std::ios::trunc) << c.map.tmx();
        const ToolRun r = run_tool("check_levels", "'" + file.string() + "'");
        if (*c.expected == '\0') {
            EXPECT_EQ(r.status, 0) << r.output;
        } else {
            EXPECT_EQ(r.status, 1) << r.output;
            EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
        }
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sb::game
