// The sound libraries print their own internals to the console when a device cannot be opened
// (OpenAL Soft through its log, ALSA through its error handler, SDL through its log function):
// on a machine without a sound card that is a screenful before the game's one line saying it runs
// silent. This routes them away, once, before the first device is opened.
//
// Setting SOUND_LOG_VARIABLE (to anything) keeps every library's messages, for debugging sound;
// an ALSOFT_LOGLEVEL set by the player is kept too.
#pragma once

namespace sb {

constexpr const char* SOUND_LOG_VARIABLE = "STAFFBOUND_SOUND_LOG";

// Safe to call more than once; only the first call acts.
void quiet_sound_library_logs();

}  // namespace sb
