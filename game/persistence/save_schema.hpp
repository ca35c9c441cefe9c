// What a save or settings file may hold, and how a value read from disk is checked before the game
// uses it. A file is text: one JSON object {"data": {...}}. Values are data only; nothing in a file
// names a type to create or code to run. Every known key is checked by type and range; a bad value
// falls back for that key alone and the rest is kept.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/state/level_constants.hpp"
#include "game/state/save_data.hpp"
#include "game/state/save_records.hpp"

namespace sb::game {

// Larger files are not read at all.
inline constexpr size_t MAX_SAVE_FILE_BYTES = 4u << 20;
// Deeper nesting makes a file unreadable (the real records nest three levels).
inline constexpr int MAX_SAVE_NESTING = 32;
// Past this many keys in one object, further keys the game does not know are skipped as the file
// is read (the known ones are kept): reading stays linear and a record stays small.
inline constexpr size_t MAX_RECORD_OBJECT_KEYS = 1024;
// Values read from one file in all (a full record holds about 5,000); past it only the plain values
// of known keys are read.
inline constexpr size_t MAX_RECORD_VALUES = 65536;
// Bounds on values of keys the game does not know, so a hostile file cannot make them huge.
inline constexpr int MAX_UNKNOWN_DEPTH = 6;
inline constexpr size_t MAX_UNKNOWN_ELEMENTS = 4096;
inline constexpr size_t MAX_TEXT_LENGTH = 4096;
// More bindings than this for one action are cut off.
inline constexpr size_t MAX_BINDINGS_PER_ACTION = 32;

// The file's text for a dictionary. Never throws: bad UTF-8 in texts is replaced.
std::string dump_record(const Value& dictionary);
// The dictionary of a file's text; nullopt when the text is not one well-formed record (bad
// JSON or UTF-8, too deep, the root or "data" not objects). Linear in the text's length; a key
// given twice keeps its first place and its last value.
std::optional<Value> parse_record(const std::string& text);

// A copy of the save data / settings with every key checked. Keys the game does not know are
// kept when they are plain and small, dropped otherwise.
Value sanitize_save_data(const Value& data, const std::string& fallback_language);
// `notes`, when given, receives one text for each value put right: "audio/master: out of range,
// clamped to 100" or "video/fullscreen: wrong type, default true".
Value sanitize_settings(const Value& data, const std::string& fallback_language,
                        std::vector<std::string>* notes = nullptr);
Value sanitize_save_file_record(const Value& record);

// --- the typed records -------------------------------------------------------------------------
// Each reading checks the dictionary first (as above), so a bad value reads as absent. Each writing
// sets the record's keys in `stored`, the dictionary it came from: the keys the game does not know
// and the order of the keys stay, and a key the game never set is not added for a default value.

StoryRecord read_story_record(const Value& record);
void write_story_record(const StoryRecord& record, Value& stored);
SavedData read_saved_data(const Value& data);
Value achievements_value(const Achievements& achievements);
StoredSettings read_settings(const Value& settings);
VideoSettings read_video_settings(const Value& video);
void write_video_settings(const VideoSettings& video, Value& stored);
// The key of save file n in the save data: "save_file_" and the number.
std::string save_file_key(int save_file_number);

// The stored form of one input binding, rebuilt from its known fields; nullopt for an unknown
// kind or a field of the wrong type or range.
std::optional<Value> validate_input_event(const Value& event);

// A language code such as "en", "pr" or "sc": 2 to 8 ASCII letters, digits, '_' or '-'.
bool is_language_code(const Value& value);
// The default language from the system locale: Catalan and Basque give "es"; anything but "en"
// and "es" gives "en".
std::string language_from_locale(const std::string& system_locale);

}  // namespace sb::game
