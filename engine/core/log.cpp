/*
 * Escapes each line, then hands it to the installed sink, or to the console when the sink is
 * empty. Both printing calls share the escaping, so a sink sees the same text the console would
 * show. Capture takes over the one shared sink and puts the previous one back when it dies, so
 * nested captures must end in reverse order.
 */
#include "engine/core/log.hpp"

#include <cstdio>

namespace sb::log {

namespace {
Sink& sink() {
    static Sink s;
    return s;
}
}  // namespace

std::string escape_controls(const std::string& line) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 15];
        } else if (c == 0xc2 && i + 1 < line.size() &&
                   static_cast<unsigned char>(line[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(line[i + 1]) <= 0x9f) {
            const auto d = static_cast<unsigned char>(line[++i]);
            out += "\\u00";
            out += HEX[d >> 4];
            out += HEX[d & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void print(const std::string& line) {
    const std::string safe = escape_controls(line);
    if (sink()) return sink()(safe, false);
    std::fprintf(stdout, "%s\n", safe.c_str());
    std::fflush(stdout);
}

void error(const std::string& line) {
    const std::string safe = escape_controls(line);
    if (sink()) return sink()(safe, true);
    std::fprintf(stderr, "%s\n", safe.c_str());
}

Sink set_sink(Sink s) {
    Sink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

Capture::Capture() {
    // The sink holds `this`, so the Capture must stay at its address until its destructor swaps it
    // out.
    previous_ = set_sink([this](const std::string& line, bool) { text_ += line + "\n"; });
}

Capture::~Capture() {
    set_sink(std::move(previous_));
}

size_t Capture::count(const std::string& s) const {
    // An empty string matches at every position without advancing, so the loop below would never
    // end.
    if (s.empty()) return 0;
    size_t n = 0;
    for (size_t pos = text_.find(s); pos != std::string::npos; pos = text_.find(s, pos + s.size()))
        ++n;
    return n;
}

}  // namespace sb::log
