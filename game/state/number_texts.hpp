// The number texts the menus and the pause screen show: level numbers, retry counts and clocks.
#pragma once

#include <string>

namespace sb::game {

// "007": a level number in three digits, held to 000..999.
std::string level_number_text(int number);
// "00042": a retry count in five digits; larger counts are written in full unless `capped`,
// as on the level's own five-digit counter, which reads "99999" from there on.
std::string retries_number_text(int number, bool capped = false);
// "1:02:03" from seconds; "99:59:59" from 100 hours on, "0:00:00" for a negative or not-a-number.
std::string time_text(double seconds);
// "1:02:03:456" from seconds, with milliseconds; "99:59:59:999" from 100 hours on.
std::string speedrun_time_text(double seconds);

}  // namespace sb::game
