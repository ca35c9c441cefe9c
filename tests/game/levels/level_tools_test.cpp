// The level tools on the shipped maps: the maps are what their sketches make, and the level check
// passes on them and catches the faults it is there for. Nothing here depends on the build flavour,
// so these run in the desktop test binary alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace sb::game {
namespace {

namespace fs = std::filesystem;

const fs::path TOOLS_SOURCE = STAFFBOUND_SOURCE_DIR;

struct ToolRun {
    int status;
    std::string output;
};

ToolRun run_tool(const std::string& tool, const std::string& args) {
    const fs::path out =
        fs::temp_directory_path() / ("sb_levels_tool_" + std::to_string(::getpid()) + ".txt");
    const std::string cmd = "/usr/bin/python3 '" + (TOOLS_SOURCE / "tools" / tool).string() + "' " +
                            args + " > '" + out.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    fs::remove(out);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ss.str()};
}

TEST(AuthoredLevels, MapsAreWhatTheirSketchesMake) {
    const ToolRun r = run_tool("levels/make_levels", "--check");
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST(AuthoredLevels, PassTheLevelCheck) {
    const ToolRun r = run_tool("check_levels", "");
    EXPECT_EQ(r.status, 0) << r.output;
}

// A small map written straight as Tiled text: '#' wall, '=' ledge, '^' and 'v' spikes up and down,
// '?' a tile id no tileset has, '.' nothing drawn at all.
struct MapSketch {
    std::vector<std::string> rows;
    std::vector<std::string> spawns = {R"(x="72" y="280")", R"(x="440" y="280")"};
    std::vector<std::string> sides = {"left", "right"};
    std::string properties;  // more map properties, as Tiled text
    std::string objects;     // more objects, as Tiled text (ids from 10)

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
          << R"( <properties><property name="time" type="float" value="10"/>)" << properties
          << "</properties>\n"
          << R"( <tileset firstgid="1" source=")"
          << (TOOLS_SOURCE / "scenes" / "levels" / "tileset.tsx").string() << "\"/>\n"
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
        o << objects << " </objectgroup>\n</map>\n";
        return o.str();
    }
};

TEST(LevelCheck, NamesEachFaultItIsThereFor) {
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

    // A raised floor (rows 15 to 17) with a pit three tiles deep in it: a heir that drops in
    // cannot jump back out.
    auto pit = [] {
        MapSketch m = MapSketch::room();
        for (int r = 15; r <= 17; ++r)
            m.rows[r] = "###" + std::string(11, '#') + "  " + std::string(13, '#') + "###";
        m.spawns = {R"(x="72" y="232")", R"(x="440" y="232")"};
        return m;
    };
    cases.push_back(
        {"a pit with no way out", pit(), "a heir that gets down to tile 14,17 cannot get out"});
    {
        MapSketch m = pit();
        m.rows[17][14] = m.rows[17][15] = '^';
        cases.push_back({"a pit with spikes at the bottom", m, ""});
    }
    {
        MapSketch m = pit();
        m.rows[15][14] = m.rows[15][15] = '#';
        cases.push_back({"a pit two tiles deep", m, ""});
    }
    {
        MapSketch m = pit();
        m.properties = R"(<property name="ways_out" value="14,17"/>)";
        cases.push_back({"a pit whose way out the map names", m, ""});
    }
    {
        // A switch and a button each drive bars of their own emblem, and the reverse.
        const auto object = [](int id, const char* type, const char* place, const char* props) {
            return std::string("  <object id=\"") + std::to_string(id) + "\" type=\"" + type +
                   "\" " + place + "><properties>" + props + "</properties></object>\n";
        };
        const std::string emblem1 = R"(<property name="emblem" type="int" value="1"/>)";
        const std::string emblem2 = R"(<property name="emblem" type="int" value="2"/>)";
        const char* on_floor = R"(x="160" y="272" width="16" height="16")";
        const char* in_ceiling = R"(x="240" y="48" width="16" height="16")";
        MapSketch m = MapSketch::room();
        m.objects = object(10, "switch", on_floor, emblem1.c_str()) +
                    object(11, "bars_container", in_ceiling, emblem1.c_str());
        cases.push_back({"a switch and its bars", m, ""});
        m.objects = object(10, "button", on_floor, emblem2.c_str()) +
                    object(11, "bars_container", in_ceiling, emblem1.c_str());
        cases.push_back(
            {"a button whose emblem has no bars", m, "button 10: no bars of its emblem 2 to open"});
        m.objects = object(11, "bars_container", in_ceiling, emblem1.c_str());
        cases.push_back({"bars without a trigger stand closed for good", m, ""});
        m.objects =
            object(10, "switch", on_floor, "") + object(11, "bars_container", in_ceiling, "");
        cases.push_back({"a switch and bars of the default emblem", m, ""});
    }
    {
        // A smasher hangs with its block's top at the ceiling; under a low ceiling it has no room.
        MapSketch m = MapSketch::room();
        m.objects = R"(  <object id="10" type="smasher" x="160" y="64" width="16" height="32"/>)"
                    "\n";
        cases.push_back({"a smasher over open room", m, ""});
        for (int c = 10; c <= 11; ++c) m.rows[6][c] = '#';
        cases.push_back({"a smasher with a wall under its block", m,
                         "smasher 10 has no room to drop: tile row 6"});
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
