// Console lines. The game prints fixed texts here; tests swap the sink to read them back.
#pragma once

#include <functional>
#include <string>

namespace sb::log {

// Prints one line to standard output (or to the installed sink).
void print(const std::string& line);
// Prints one line to standard error (or to the installed sink, marked as an error).
void error(const std::string& line);

// The line as it is printed: a line holds values quoted from files (a map's property, a path), and
// a line break or a terminal control in one must not forge a line of its own (the result line
// replays are judged by) nor drive the terminal. Control characters become \n, \r, \t, \xHH
// or \u0080..\u009f (the C1 range in UTF-8); a backslash stays as it is; other bytes pass.
std::string escape_controls(const std::string& line);

using Sink = std::function<void(const std::string& line, bool is_error)>;
// Replaces the sink; an empty sink restores the console. Returns the previous one.
Sink set_sink(Sink sink);

// Collects every line printed while it lives; handy in tests.
class Capture {
  public:
    Capture();
    ~Capture();
    const std::string& text() const { return text_; }
    bool contains(const std::string& s) const { return text_.find(s) != std::string::npos; }
    size_t count(const std::string& s) const;
    void clear() { text_.clear(); }

  private:
    std::string text_;
    Sink previous_;
};

}  // namespace sb::log
