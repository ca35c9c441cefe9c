#include "engine/core/log.hpp"

#include <cstdio>

namespace sb::log {

namespace {
Sink& sink() {
    static Sink s;
    return s;
}
}  // namespace

void print(const std::string& line) {
    if (sink()) return sink()(line, false);
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

void error(const std::string& line) {
    if (sink()) return sink()(line, true);
    std::fprintf(stderr, "%s\n", line.c_str());
}

Sink set_sink(Sink s) {
    Sink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

Capture::Capture() {
    previous_ = set_sink([this](const std::string& line, bool) { text_ += line + "\n"; });
}

Capture::~Capture() {
    set_sink(std::move(previous_));
}

size_t Capture::count(const std::string& s) const {
    if (s.empty()) return 0;
    size_t n = 0;
    for (size_t pos = text_.find(s); pos != std::string::npos; pos = text_.find(s, pos + s.size()))
        ++n;
    return n;
}

}  // namespace sb::log
