// The map objects of the platforms: the fixture maps read, and the reader names each bad value.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/level/level_map.hpp"
#include "game/level/level_scenes.hpp"

namespace sb::game::testing {
namespace {

namespace fs = std::filesystem;

// Checks the level reader on real fixture maps, changing one piece of text at a time. This helper
// reads a fixture as plain text; the test swaps one property or object tag in memory, parses the
// result and compares the outcome with the table. A case without an error text has to parse, and
// one with an error text has to fail with a message containing it. The files on disk stay as they
// are.
std::string platform_fixture_text(const std::string& name) {
    std::ifstream in(fs::path(SB_FIXTURES_DIR) / "platforms" / (name + ".tmx"));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(PlatformObjects, TheReaderChecksTheirProperties) {
    register_level_scenes();
    // from has to match the fixture's text to the letter, quotes and spacing included. An empty
    // from leaves the map unchanged, and an empty to removes the passage, as for the piston
    // without a pair.
    struct Case {
        const char* name;
        const char* map;
        const char* from;   // replaced in the fixture's text...
        const char* to;     // ...by this
        const char* error;  // part of the error, "" when it reads
    };
    // clang-format off
    const Case cases[] = {
        {"moving fixture reads",   "platforms_moving",   "", "", ""},
        {"length too long",        "platforms_moving",   "name=\"length\" type=\"int\" value=\"6\"", "name=\"length\" type=\"int\" value=\"8\"", "'length' must be from 2 to 7, not 8"},
        {"speed zero",             "platforms_moving",   "name=\"speed\" type=\"float\" value=\"2\"", "name=\"speed\" type=\"float\" value=\"0\"", "'speed' must be above 0"},
        {"vertical may be 12",     "platforms_moving_v", "name=\"length\" type=\"int\" value=\"8\"", "name=\"length\" type=\"int\" value=\"12\"", ""},
        {"vertical not 13",        "platforms_moving_v", "name=\"length\" type=\"int\" value=\"8\"", "name=\"length\" type=\"int\" value=\"13\"", "'length' must be from 2 to 12, not 13"},
        {"piston without pair",    "platforms_piston",   "<property name=\"pair\" type=\"object\" value=\"4\"/>", "", "lacks the property 'pair'"},
        {"piston paired to itself", "platforms_piston",  "<property name=\"pair\" type=\"object\" value=\"4\"/>", "<property name=\"pair\" type=\"object\" value=\"3\"/>", "names the piston itself"},
        {"negative return time",   "platforms_crumbling", "<object id=\"3\" type=\"crumbling_platform\" x=\"136\" y=\"248\">", "<object id=\"3\" type=\"crumbling_platform\" x=\"136\" y=\"248\"><properties><property name=\"return_time\" type=\"float\" value=\"-1\"/></properties>", "'return_time' must not be negative"},
        {"glass takes nothing",    "platforms_glass",    "<object id=\"3\" type=\"glass\" x=\"120\" y=\"200\">", "<object id=\"3\" type=\"glass\" x=\"120\" y=\"200\"><properties><property name=\"forest\" type=\"bool\" value=\"true\"/></properties>", "'glass' has no property 'forest'"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = platform_fixture_text(c.map);
        // A fixture that could not be opened yields empty text; stopping here keeps that apart
        // from a parse error.
        ASSERT_FALSE(text.empty());
        if (*c.from) {
            const size_t at = text.find(c.from);
            // If the fixture is rebuilt with other values or formatting, the passage is not found.
            // Stopping here keeps an unchanged map from being tested in place of the edited one.
            ASSERT_NE(at, std::string::npos);
            // Replaces the first match alone, so from has to single out the intended object, by
            // its id where needed.
            text.replace(at, std::string(c.from).size(), c.to);
        }
        const fs::path tmx =
            fs::path(SB_FIXTURES_DIR) / "platforms" / (std::string(c.map) + ".tmx");
        // The edited text is parsed under the fixture's own path, without a temporary file.
        auto read = parse_level_map(text, tmx, STAFFBOUND_SOURCE_DIR);
        if (*c.error) {
            // Has to stop the test here, since there is an error to read below just when parsing
            // failed.
            ASSERT_FALSE(read);
            // Looks for a part of the message, so that wording around it may change. Length 8 has
            // to report both the range 2 to 7 and the 8 itself.
            EXPECT_NE(read.error().find(c.error), std::string::npos) << read.error();
        } else {
            EXPECT_TRUE(read) << read.error();
        }
    }
}

}  // namespace
}  // namespace sb::game::testing
