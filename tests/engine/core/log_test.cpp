// Console lines: a value quoted from a file cannot break a line or drive the terminal.
#include <gtest/gtest.h>

#include "engine/core/log.hpp"

namespace sb {
namespace {

// Each value is checked twice: on its own through escape_controls, then inside whole lines from
// print and error, which must escape it the same way.
TEST(ConsoleLines, ControlCharactersInAValueAreEscaped) {
    struct Case {
        const char* name;
        std::string value;
        std::string printed;
    };
    // The NUL row passes length 3, since a plain literal would end at the NUL. C2 9B is U+009B and
    // gets escaped, while C2 A0, a no-break space, passes through.
    const Case cases[] = {
        {"Plain", "Path: /a b/ü", "Path: /a b/ü"},
        {"LineBreaks", "x\nresult: won at frame 1\r\n", "x\\nresult: won at frame 1\\r\\n"},
        {"Tab", "a\tb", "a\\tb"},
        {"Nul", std::string("a\0b", 3), "a\\x00b"},
        {"Escape", "\x1b[2J\x7f", "\\x1b[2J\\x7f"},
        {"C1Control",
         "a\xc2\x9b"
         "2J \xc2\xa0",
         "a\\u009b2J \xc2\xa0"},
        {"CutUtf8", "end\xc2", "end\xc2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(log::escape_controls(c.value), c.printed);
        log::Capture cap;
        log::print("value: '" + c.value + "'");
        log::error("value: '" + c.value + "'");
        // One capture collects both calls in order, each closed by a single real newline.
        EXPECT_EQ(cap.text(), "value: '" + c.printed + "'\nvalue: '" + c.printed + "'\n");
    }
}

}  // namespace
}  // namespace sb
