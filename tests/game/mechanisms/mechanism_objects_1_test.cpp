// The map objects of boxes, smashers, maces, spike balls, switches, buttons and bars: the fixture
// map reads, and the reader refuses each bad value with one line naming it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/level/level_map.hpp"
#include "game/level/level_scenes.hpp"

namespace sb::game::testing {
namespace {

namespace fs = std::filesystem;

std::string mechanism_fixture_text(const std::string& name) {
    std::ifstream in(fs::path(SB_FIXTURES_DIR) / "mechanisms" / (name + ".tmx"));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// An object of `type` with the given properties, placed beside the fixture's switches.
std::string object(const std::string& type, const std::string& properties) {
    return "<object id=\"40\" type=\"" + type +
           "\" x=\"192\" y=\"96\" width=\"16\" height=\"16\"><properties>" + properties +
           "</properties></object>\n";
}

std::string prop(const char* name, const char* type, const char* value) {
    return std::string("<property name=\"") + name + "\" type=\"" + type + "\" value=\"" + value +
           "\"/>";
}

TEST(MechanismObjects, TheReaderChecksTheirProperties) {
    register_level_scenes();
    struct Case {
        const char* name;
        std::string added;  // an object put into the fixture's mechanism layer
        const char* error;  // part of the error, "" when it reads
    };
    const Case cases[] = {
        {"the fixture reads", "", ""},
        {"a box", object("box", prop("forest", "bool", "true")), ""},
        {"emblem 0", object("switch", prop("emblem", "int", "0")), "'emblem' must be from 1 to 5"},
        {"emblem 6", object("button", prop("emblem", "int", "6")), "'emblem' must be from 1 to 5"},
        {"a smasher's own brother", object("smasher", prop("brother_1", "object", "40")),
         "'brother_1' names the smasher itself"},
        {"a smasher's crush side", object("smasher", prop("celining_crush_damage", "string", "Up")),
         "must be None, Full, Left or Right"},
        {"a mace too long", object("mace", prop("length", "int", "15")),
         "'length' must be from 2 to 14"},
        {"a mace without time", object("mace", prop("duration", "float", "0")),
         "'duration' must be above 0"},
        {"a still spike ball", object("moving_spikeball", prop("speed", "float", "-1")),
         "'speed' must be above 0"},
        {"an unknown property", object("box", prop("colour", "string", "red")),
         "'box' has no property 'colour'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = mechanism_fixture_text("switch_bars");
        ASSERT_FALSE(text.empty());
        const std::string layer = "<objectgroup id=\"4\" name=\"mechanisms\">\n";
        const size_t at = text.find(layer);
        ASSERT_NE(at, std::string::npos);
        text.insert(at + layer.size(), c.added);
        const fs::path tmx = fs::path(SB_FIXTURES_DIR) / "mechanisms" / "switch_bars.tmx";
        auto read = parse_level_map(text, tmx, STAFFBOUND_SOURCE_DIR);
        if (*c.error) {
            ASSERT_FALSE(read);
            EXPECT_NE(read.error().find(c.error), std::string::npos) << read.error();
        } else {
            EXPECT_TRUE(read) << read.error();
        }
    }
}

}  // namespace
}  // namespace sb::game::testing
