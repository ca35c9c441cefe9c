/*
 * Checks the readers for level maps and tilesets against a good fixture map and damaged copies of
 * it. The good map is read from disk and its values compared. The damaged copies are made in
 * memory by replacing text, then given to parse_level_map with the path of the real file, so error
 * prefixes and the tileset reference work as if that file itself were bad. Tileset errors need a
 * file on disk, so that test writes its own in a temporary folder. A result converts to bool and
 * then holds either a value or an error string, so success is tested before either is used.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <unistd.h>

#include "engine/core/log.hpp"
#include "engine/resource/resource_cache.hpp"
#include "game/level/level_map.hpp"
#include "game/level/level_objects.hpp"
#include "tests/game/level/level_test_support.hpp"

namespace sb::game {
namespace {

using testing::fixture_data_dir;
using testing::fixture_map;

// Uses EXPECT because gtest's ASSERT macros return without a value and so cannot stand in a
// function that returns a string. After a failed read the test goes on with an empty text, and in
// the table test the search for the piece to replace then stops it.
std::string slurp(const std::filesystem::path& p) {
    auto r = read_file(p);
    EXPECT_TRUE(r) << r.error();
    return r ? r.value() : std::string();
}

TEST(LevelMap, ReadsTheFixture) {
    auto r = read_level_map(fixture_map("small"), fixture_data_dir());
    ASSERT_TRUE(r) << r.error();
    const LevelMap& m = *r.value();
    EXPECT_EQ(m.name, "small");
    EXPECT_EQ(m.columns, 32);
    // With 16 px tiles the map is 32 * 16 = 512 by 22 * 16 = 352 px. An origin of (32, 48) leaves
    // 448 by 256 px for a centred picture, with two columns and three rows of margin on each side.
    EXPECT_EQ(m.rows, 22);
    // The picture sits in the middle; the margins are what wide and tall windows add.
    EXPECT_EQ(m.picture_origin(), (Vec2{32.0f, 48.0f}));
    EXPECT_DOUBLE_EQ(m.properties.get_real("time"), 20.0);
    EXPECT_DOUBLE_EQ(m.properties.get_real("mobile_extra_time"), 5.0);  // an int serves for a float
    // ASSERT, because the next line indexes element 0 and must not run on an empty list.
    ASSERT_EQ(m.tilesets.size(), 1u);
    // The path starts at the data folder, not at the folder that holds the map and its tileset.
    EXPECT_EQ(m.tilesets[0].image, "assets/tiles/tiles.png");

    // Collision is one flat array stored row by row, so cell (5, 20) is at 20 * 32 + 5 = 645.
    // Nothing checks the range here: columns must stay within 0 to 31 and rows within 0 to 21.
    auto kind = [&](int c, int r_) { return m.collision[static_cast<size_t>(r_ * m.columns + c)]; };
    EXPECT_EQ(kind(5, 20), TileKind::Solid);
    EXPECT_EQ(kind(21, 14), TileKind::OneWay);
    EXPECT_EQ(kind(12, 18), TileKind::Spikes);
    EXPECT_EQ(kind(13, 18), TileKind::Spikes);  // a wall in another layer does not hide a spike
    EXPECT_EQ(kind(10, 10), TileKind::Empty);   // decoration without properties does not collide
    EXPECT_EQ(kind(5, 10), TileKind::Empty);
    // The preview layer draws but never collides.
    ASSERT_EQ(m.tile_layers.size(), 3u);
    // Layers keep an index of their own in tile_layers, and the preview is expected as the last of
    // the three.
    EXPECT_EQ(m.tile_layers[2].name, LevelMap::PREVIEW_LAYER);

    ASSERT_EQ(m.objects.size(), 2u);
    EXPECT_EQ(m.objects[0].position, (Vec2{96.0f, 248.0f}));   // a point
    EXPECT_EQ(m.objects[1].position, (Vec2{384.0f, 168.0f}));  // a rectangle counts by its centre
    EXPECT_EQ(m.objects[1].type, "player_spawn_point");        // from the newer "class" attribute
}

// Each bad map is the fixture with one piece replaced; the error must name the file, the line of
// the replaced piece (when there is one) and the problem.
struct BadMap {
    // Serves three times: as the printed parameter, in failure messages and, with its punctuation
    // replaced, as the test name. It therefore has to be unique in the table.
    const char* what;
    // Must occur in the fixture exactly as written, line breaks and indentation included. Only its
    // first occurrence is replaced.
    const char* find;
    // May be empty, which deletes the found text.
    const char* replace;
    // A part of the expected message, not the whole of it.
    const char* problem;
    // Where the error points: the line of this text in the changed map ("" for the replaced text,
    // nullptr for no line).
    const char* line_of = "";
    // The file the error names, when not the map (a tileset).
    const char* file = nullptr;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadMap. Without it a failing case would be printed as raw bytes.
void PrintTo(const BadMap& c, std::ostream* os) {
    *os << c.what;
}

class BadMaps : public ::testing::TestWithParam<BadMap> {};

// Replaces the first match in the fixture, parses the result and checks the error from the outside
// in: a single line, the problem named somewhere in it, the right file at its start and, where the
// case asks for it, the right line number after the file.
TEST_P(BadMaps, FailWithOneClearLine) {
    const BadMap& c = GetParam();
    std::string text = slurp(fixture_map("small"));
    size_t at = text.find(c.find);
    // Stops a case whose search text is no longer in the fixture. Without this, replace would
    // throw on npos and the cause would be hard to see.
    ASSERT_NE(at, std::string::npos) << c.find;
    // Text before the match is untouched, so `at` is still a valid offset in the changed map and
    // is used below to work out the line.
    text.replace(at, std::string(c.find).size(), c.replace);
    auto r = parse_level_map(text, fixture_map("small"), fixture_data_dir());
    ASSERT_FALSE(r) << c.what;
    const std::string& e = r.error();
    EXPECT_EQ(e.find('\n'), std::string::npos) << e;
    EXPECT_NE(e.find(c.problem), std::string::npos) << c.what << ": " << e;
    // A case that names another file expects it beside the map, since that is where the tileset
    // reference leads. Otherwise the error is expected to carry the map's path in normalised form.
    std::string file = c.file ? (fixture_map("small").parent_path() / c.file).string()
                              : fixture_map("small").lexically_normal().string();
    // rfind with position 0 can match only at the very start, so this reads as "starts with".
    ASSERT_EQ(e.rfind(file, 0), 0u) << e;
    if (c.line_of) {
        // An empty line_of takes the place of the replacement, any other text its first occurrence
        // in the changed map. Replacements that begin with a line break, such as the row with tile
        // 9, start at the end of the line before, so the loop moves past the breaks to the row
        // itself.
        size_t mark = *c.line_of ? text.find(c.line_of) : at;
        while (!*c.line_of && mark < text.size() && text[mark] == '\n') ++mark;
        int line = 1 + static_cast<int>(
                           std::count(text.begin(), text.begin() + static_cast<long>(mark), '\n'));
        EXPECT_EQ(e.rfind(file + ":" + std::to_string(line) + ": ", 0), 0u) << c.what << ": " << e;
    }
}

// Numbers in the messages follow from the fixture. The map needs 32 * 22 = 704 tiles, so cutting
// the last row of 32 leaves 672. Tile 9 is the third value of its row, which is column 2 counted
// from 0. A property without a type attribute is a string, which is why "twenty" is reported as a
// wrong type and not as a bad number. For the duplicate id the error must point at the second
// object with that id, not at the first.
INSTANTIATE_TEST_SUITE_P(
    Table, BadMaps,
    ::testing::Values(
        BadMap{"unknown tile id",
               "\n0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,",
               "\n0,0,9,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,",
               "unknown tile id 9 at column 2"},
        BadMap{"missing required property", "<property name=\"time\" type=\"float\" value=\"20\"/>",
               "", "lacks the property 'time'", "<map "},
        BadMap{"wrongly typed property", "name=\"time\" type=\"float\" value=\"20\"",
               "name=\"time\" value=\"twenty\"", "'time' must be float, not string"},
        BadMap{"value that does not parse",
               "type=\"bool\" value=\"true\"/>\n </properties>\n <tileset",
               "type=\"bool\" value=\"yes\"/>\n </properties>\n <tileset",
               "'yes' is not true or false"},
        BadMap{"negative time", "name=\"time\" type=\"float\" value=\"20\"",
               "name=\"time\" type=\"float\" value=\"-1\"", "must not be negative"},
        BadMap{"unknown map property", "name=\"mobile_extra_time\"", "name=\"mobile_extra_tme\"",
               "unknown map property 'mobile_extra_tme'"},
        BadMap{"unknown object property", "<property name=\"side\" value=\"left\"/>",
               "<property name=\"side\" value=\"left\"/><property name=\"brother\" type=\"object\" "
               "value=\"7\"/>",
               "has no property 'brother'"},
        BadMap{"object without class", "class=\"player_spawn_point\"", "class=\"\"", "has no class",
               "<object id=\"2\""},
        BadMap{"three spawn points", " </objectgroup>",
               "  <object id=\"3\" type=\"player_spawn_point\" x=\"1\" "
               "y=\"1\"><properties><property name=\"side\" "
               "value=\"left\"/></properties><point/></object>\n </objectgroup>",
               "a second spawn point for the left side"},
        BadMap{"spawn point creating a level", "<property name=\"side\" value=\"left\"/>",
               "<property name=\"side\" value=\"left\"/><property name=\"player_chara\" "
               "value=\"scenes/levels/small\"/>",
               "must name a character scene", "<object id=\"1\""},
        BadMap{"bad side", "value=\"right\"", "value=\"up\"",
               "'side' must be \"left\" or \"right\"", "<object id=\"2\""},
        BadMap{"unknown object class", "type=\"player_spawn_point\"", "type=\"smasher_typo\"",
               "unknown class 'smasher_typo'", "<object id=\"1\""},
        BadMap{"unreadable XML", "</objectgroup>", "</objectgrou>", "unreadable XML"},
        BadMap{"embedded tileset", "<tileset firstgid=\"1\" source=\"tiles.tsx\"/>",
               "<tileset firstgid=\"1\" name=\"x\" tilewidth=\"16\" tileheight=\"16\"/>",
               "embedded in the map"},
        BadMap{"missing tileset file", "source=\"tiles.tsx\"", "source=\"nothing.tsx\"",
               "file not found", nullptr, "nothing.tsx"},
        BadMap{"base64 layer", "<data encoding=\"csv\">", "<data encoding=\"base64\">",
               "must be stored as CSV"},
        BadMap{"short layer",
               ",\n0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n</data>",
               "\n</data>", "holds 672 tiles, the map needs 704", "<data encoding"},
        BadMap{"infinite map", "infinite=\"0\"", "infinite=\"1\"",
               "infinite maps are not supported"},
        BadMap{"other grid", "tilewidth=\"16\" tileheight=\"16\" infinite",
               "tilewidth=\"32\" tileheight=\"32\" infinite", "grid must be 16 by 16"},
        BadMap{"huge map", "width=\"32\" height=\"22\" tilewidth",
               "width=\"99999999\" height=\"22\" tilewidth", "out of range"},
        BadMap{"duplicate object id", "<object id=\"2\"", "<object id=\"1\"",
               "two objects have the id 1", "<object id=\"1\" name=\"right\""},
        BadMap{"template object", "<object id=\"2\"", "<object id=\"2\" template=\"t.tx\"",
               "templates are not supported", "<object id=\"2\""}),
    [](const ::testing::TestParamInfo<BadMap>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "value that
        // does not parse" becomes "value_that_does_not_parse". The cast is needed because isalnum
        // is undefined for negative char values.
        std::string n = info.param.what;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// Spawn point counts and object references need a map whose object layer is rewritten whole.
TEST(LevelMap, CountsSpawnPointsAndChecksReferences) {
    std::string text = slurp(fixture_map("small"));
    // Swaps the whole object layer, from its opening tag to the end of its closing tag, for a new
    // one holding just the given objects. It works on a copy, so each call starts again from the
    // unchanged fixture.
    auto with_objects = [&](const std::string& objects) {
        std::string t = text;
        size_t a = t.find("<objectgroup");
        size_t b = t.find("</objectgroup>") + std::string("</objectgroup>").size();
        t.replace(a, b - a,
                  "<objectgroup id=\"4\" name=\"objects\">\n" + objects + "</objectgroup>");
        return parse_level_map(t, fixture_map("small"), fixture_data_dir());
    };
    // Both points may share the place (10, 10): a pair that differs only in id and side is
    // accepted below.
    auto spawn = [](int id, const char* side) {
        return "<object id=\"" + std::to_string(id) +
               "\" type=\"player_spawn_point\" x=\"10\" y=\"10\">"
               "<properties><property name=\"side\" value=\"" +
               side + "\"/></properties><point/></object>\n";
    };
    auto none = with_objects("");
    ASSERT_FALSE(none);
    EXPECT_NE(none.error().find("has 0 spawn points; it needs exactly two"), std::string::npos)
        << none.error();
    auto one = with_objects(spawn(1, "left"));
    ASSERT_FALSE(one);
    EXPECT_NE(one.error().find("has 1 spawn points"), std::string::npos) << one.error();
    // This accepted pair is the base of the cases that follow, so a failure there comes from the
    // object added to it.
    EXPECT_TRUE(with_objects(spawn(1, "left") + spawn(2, "right")));

    // A registered mechanism with a reference field: the reference must name an object of the map.
    ObjectType linked;
    // The `true` makes the field required, which the last case depends on when it leaves the
    // target out.
    linked.fields = {{"target", PropertyType::Object, true}};
    // A bare node is enough, as the checks below look only at the result of parsing.
    linked.build = [](const MapObject&) { return std::make_unique<Node2D>(); };
    // Has to come before the maps are parsed, since an object of an unregistered class is refused
    // for that reason alone.
    register_object_type("test_linked", linked);
    auto ref = [](int target) {
        return "<object id=\"5\" type=\"test_linked\" x=\"0\" y=\"0\"><properties><property "
               "name=\"target\" "
               "type=\"object\" value=\"" +
               std::to_string(target) + "\"/></properties></object>\n";
    };
    // The map then holds the ids 1, 2 and 5, so 12 names nothing.
    auto missing = with_objects(spawn(1, "left") + spawn(2, "right") + ref(12));
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("refers to object 12, which the map does not have"),
              std::string::npos)
        << missing.error();
    // The target may be of another class than the object that refers to it: object 1 is a spawn
    // point.
    EXPECT_TRUE(with_objects(spawn(1, "left") + spawn(2, "right") + ref(1)));
    auto absent = with_objects(spawn(1, "left") + spawn(2, "right") +
                               "<object id=\"5\" type=\"test_linked\" x=\"0\" y=\"0\"/>\n");
    ASSERT_FALSE(absent);
    EXPECT_NE(absent.error().find("lacks the property 'target' (object)"), std::string::npos)
        << absent.error();
}

TEST(LevelMap, BadTilesetsNameTheTilesetFile) {
    // The process id keeps test processes that run at the same time from writing to each other's
    // folder.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("sb_level_map_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct Case {
        // Placed after the image element of a tileset that is otherwise complete.
        const char* body;
        const char* problem;
    };
    // The tileset declares 4 tiles, so the ids 0 to 3 are valid and 4 is the first one beyond the
    // end.
    const Case cases[] = {
        {"<tile id=\"0\"><properties><property name=\"solid\" type=\"bool\" value=\"true\"/>"
         "<property name=\"spikes\" type=\"bool\" value=\"true\"/></properties></tile>",
         "more than one of solid, one_way and spikes"},
        {"<tile id=\"0\"><properties><property name=\"slippery\" type=\"bool\" "
         "value=\"true\"/></properties></tile>",
         "unknown tile property 'slippery'"},
        {"<tile id=\"0\"><properties><property name=\"solid\" value=\"true\"/></properties></tile>",
         "'solid' must be a bool, not string"},
        {"<tile id=\"4\"/>", "tile id 4 is beyond the tileset's 4 tiles"},
    };
    for (const Case& c : cases) {
        std::filesystem::path tsx = dir / "bad.tsx";
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before read_tileset opens it. Opening it again in the next round empties it
        // first.
        std::ofstream(tsx)
            << "<?xml version=\"1.0\"?>\n<tileset name=\"t\" tilewidth=\"16\" tileheight=\"16\" "
               "tilecount=\"4\" columns=\"4\">\n<image source=\"t.png\"/>\n"
            << c.body << "\n</tileset>\n";
        auto r = read_tileset(tsx, dir);
        ASSERT_FALSE(r) << c.problem;
        // Requires the tileset's path and a colon at the start, and leaves the line number open.
        EXPECT_EQ(r.error().rfind(tsx.string() + ":", 0), 0u) << r.error();
        EXPECT_NE(r.error().find(c.problem), std::string::npos) << r.error();
    }
    std::filesystem::remove_all(dir);
}

TEST(LevelMap, GarbageNeverCrashes) {
    // Truncations of a good map at every few bytes: each either reads or fails with a message.
    std::string text = slurp(fixture_map("small"));
    // Cuts at 0, 97, 194 and so on, so the first round parses an empty text and later ones end in
    // the middle of tags, attributes or tile rows.
    for (size_t n = 0; n < text.size(); n += 97) {
        // The view ends inside the full text with no terminator after it, so the parser has to
        // respect the length it is given.
        auto r = parse_level_map(std::string_view(text).substr(0, n), fixture_map("small"),
                                 fixture_data_dir());
        // Both outcomes are accepted, but a failure without a message is not.
        if (!r) {
            EXPECT_FALSE(r.error().empty());
        }
    }
    // Holds each byte value once, beginning with a zero byte, and unlike the truncated maps it
    // must be refused.
    std::string binary(256, '\0');
    for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i);
    EXPECT_FALSE(parse_level_map(binary, fixture_map("small"), fixture_data_dir()));
}

}  // namespace
}  // namespace sb::game
