/*
 * Reads the program's arguments into a CommandLine and produces the texts about them.
 * parse_command_line() walks the arguments once from left to right, checks each value as it meets
 * it, and stops at the first problem with a message in `error`. Nothing is printed or started
 * here; the caller acts on the result. The level range and the list of screens come from shared
 * helpers, so the help and the error messages agree.
 */
#include "game/state/command_line.hpp"

#include <charconv>

#include "game/state/level_constants.hpp"

namespace sb::game {

namespace {
// Succeeds only when the whole string is one number: "", "12x", " 12" and "+12" are refused, and
// so is a value too large for long. `out` can change even on failure, since "12x" stores 12 before
// the leftover x is noticed.
bool to_long(const std::string& s, long& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}
}  // namespace

ParsedCommandLine parse_command_line(const std::vector<std::string>& args) {
    ParsedCommandLine r;
    CommandLine& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves `i` onto the value, so the loop does not read it as an option next. The following
        // argument is taken whatever it looks like: in "--level --headless" the value is
        // "--headless", which then fails the number check. Null means `error` is already set.
        auto value = [&](const char* flag) -> const std::string* {
            if (i + 1 >= args.size()) {
                r.error = std::string(flag) + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--test-card") {
            o.test_card = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--frames") {
            const std::string* v = value("--frames");
            if (!v) break;
            if (!to_long(*v, o.frames) || o.frames < 0) {
                r.error = "--frames needs a whole number of frames, not \"" + *v + "\"";
                break;
            }
        } else if (a == "--level") {
            const std::string* v = value("--level");
            if (!v) break;
            long n = 0;
            // The range is checked while the number is still a long, so the later cast to int
            // cannot cut a huge value down to a valid index.
            if (!to_long(*v, n) || n < TUTORIAL_LEVEL || n > FINAL_LEVEL) {
                r.error = "--level needs a level index from " + level_index_range_text() +
                          ", not \"" + *v + "\"";
                break;
            }
            o.level = static_cast<int>(n);
        } else if (a == "--screenshot" || a == "--replay" || a == "--record" || a == "--data-dir" ||
                   a == "--make-previews") {
            const std::string* v = value(a.c_str());
            if (!v) break;
            if (v->empty()) {
                r.error = a + " needs a path";
                break;
            }
            // `a` still names the option here although `i` has moved on, because it refers to the
            // argument found at the start of this round.
            if (a == "--screenshot") o.screenshot = *v;
            if (a == "--replay") o.replay = *v;
            if (a == "--record") o.record = *v;
            if (a == "--data-dir") o.data_dir = *v;
            if (a == "--make-previews") o.make_previews = *v;
        } else if (a == "--menu") {
            const std::string* v = value("--menu");
            if (!v) break;
            if (!is_settings_screen(*v)) {
                r.error = "--menu needs one of " + settings_screen_list() + ", not \"" + *v + "\"";
                break;
            }
            o.menu = *v;
        } else if (a == "--cutscene") {
            const std::string* v = value("--cutscene");
            if (!v) break;
            if (*v != "intro" && *v != "ending") {
                r.error = "--cutscene needs intro or ending, not \"" + *v + "\"";
                break;
            }
            o.cutscene = *v;
        } else if (a == "--window") {
            const std::string* v = value("--window");
            if (!v) break;
            size_t x = v->find('x');
            long w = 0, h = 0;
            // The missing x is tested first, so the substr calls below have a real position to
            // split at. "1280x720" splits at 4 into 1280 and 720; "x720" fails on its empty width
            // and "1280x720x2" on the leftover x2. Both sides are stored together after the
            // checks, so a refused size leaves them at 0.
            if (x == std::string::npos || !to_long(v->substr(0, x), w) ||
                !to_long(v->substr(x + 1), h) || w < 1 || h < 1 || w > 16384 || h > 16384) {
                r.error = "--window needs a size such as 1280x720, not \"" + *v + "\"";
                break;
            }
            o.window_width = static_cast<int>(w);
            o.window_height = static_cast<int>(h);
        } else {
            r.error = "unknown option \"" + a + "\" (see --help)";
            break;
        }
    }
    // After an error the options hold what was read up to that point, even a refused number:
    // "--frames 12x" leaves frames at 12. Check `error` before using them. An option given twice
    // keeps its last value.
    return r;
}

// Compares the exact spelling, so "Video" is not accepted for "video".
bool is_settings_screen(const std::string& name) {
    for (const char* screen : SETTINGS_SCREENS)
        if (name == screen) return true;
    return false;
}

// Feeds both the help and the --menu error, so a screen added to SETTINGS_SCREENS shows up in
// both.
std::string settings_screen_list() {
    std::string list;
    for (const char* screen : SETTINGS_SCREENS)
        list += (list.empty() ? "" : ", ") + std::string(screen);
    return list;
}

std::string version_text() {
    return std::string("staffbound ") + STAFFBOUND_VERSION + "\n";
}

// Neighbouring literals join into one string, so each line needs its own line break; the plus
// signs are needed only around the two computed lists.
std::string command_line_help() {
    return "usage: staffbound [options]\n"
           "  --headless         no window; sound is mixed silently\n"
           "  --frames N         quit after N frames (exit code 0 when all went well)\n"
           "  --screenshot FILE  write the shown picture as PNG before quitting\n"
           "  --level N          start at level index N (" +
           level_index_range_text() +
           ") in levels mode\n"
           "  --replay FILE      play the inputs recorded in FILE\n"
           "  --record FILE      record the inputs to FILE\n"
           "  --data-dir DIR     the folder for the save and settings files\n"
           "  --window WxH       windowed at that size\n"
           "  --menu NAME        open a settings screen at start (" +
           settings_screen_list() +
           ")\n"
           "  --test-card        draw the display test picture (checks the renderer)\n"
           "  --cutscene intro|ending  play that story cutscene on save file 1 of the data "
           "folder,\n"
           "                     then its story (to look at its pages; use a scratch --data-dir)\n"
           "  --version          the program's name and version\n"
           "  --make-previews DIR  play every level that has a map, plain, mirrored, swapped and\n"
           "                     both, and write its preview pictures into DIR (a tool; needs a\n"
           "                     448x256 window, see tools/make_previews)\n"
           "  --help             this text\n";
}

}  // namespace sb::game
