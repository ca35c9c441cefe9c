#include "game/state/number_texts.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace sb::game {

namespace {

// Whole seconds split into hours, minutes and seconds; above 99 hours the clock shows its end.
struct Clock {
    long hours = 0;
    int minutes = 0;
    int seconds = 0;
    int milliseconds = 0;
    bool capped = false;
};

Clock split(double seconds) {
    Clock c;
    if (!(seconds >= 0.0)) seconds = 0.0;  // negative or not a number: nothing has been played
    const double whole = std::floor(seconds);
    if (whole >= 100.0 * 3600.0) {
        c.capped = true;
        return c;
    }
    long total = static_cast<long>(whole);
    c.hours = total / 3600;
    c.minutes = static_cast<int>((total % 3600) / 60);
    c.seconds = static_cast<int>(total % 60);
    // A small allowance keeps 1.001 from reading as 1.000 through the rounding of the fraction.
    c.milliseconds = static_cast<int>(std::floor((seconds - whole) * 1000.0 + 1e-6));
    if (c.milliseconds > 999) c.milliseconds = 999;
    return c;
}

}  // namespace

std::string level_number_text(int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", std::clamp(number, 0, 999));
    return text;
}

std::string retries_number_text(int number, bool capped) {
    char text[16];
    std::snprintf(text, sizeof text, "%05d", std::clamp(number, 0, capped ? 99999 : INT_MAX));
    return text;
}

std::string time_text(double seconds) {
    Clock c = split(seconds);
    if (c.capped) return "99:59:59";
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02d:%02d", c.hours, c.minutes, c.seconds);
    return text;
}

std::string speedrun_time_text(double seconds) {
    Clock c = split(seconds);
    if (c.capped) return "99:59:59:999";
    char text[40];
    std::snprintf(text, sizeof text, "%ld:%02d:%02d:%03d", c.hours, c.minutes, c.seconds,
                  c.milliseconds);
    return text;
}

}  // namespace sb::game
