// What a save or settings file may hold, and how a value read from disk is checked before the game
// uses it. A file is text: one JSON object {"data": {...}}. Values are data only; nothing in a file
// names a type to create or code to run. Every known key is checked by type and range; a bad value
// falls back for that key alone and the rest is kept.
#pragma once

#include <optional>
#include <string>

#include "game/state/level_loader_rules.hpp"
#include "game/state/save_data.hpp"

namespace sb::game {

// Larger files are not read at all.
inline constexpr size_t MAX_SAVE_FILE_BYTES = 4u << 20;
// Deeper nesting makes a file unreadable (the real records nest three levels).
inline constexpr int MAX_SAVE_NESTING = 32;
// Bounds on values of keys the game does not know, so a hostile file cannot make them huge.
inline constexpr int MAX_UNKNOWN_DEPTH = 6;
inline constexpr size_t MAX_UNKNOWN_ELEMENTS = 4096;
inline constexpr size_t MAX_TEXT_LENGTH = 4096;
// More bindings than this for one action are cut off.
inline constexpr size_t MAX_BINDINGS_PER_ACTION = 32;

inline constexpr int LEVEL_INDEX_MIN = 0;
inline constexpr int LEVEL_INDEX_MAX = 101;
inline constexpr int SAVE_FILE_COUNT = 9;

// The file's text for a dictionary. Never throws: bad UTF-8 in texts is replaced.
std::string dump_record(const Value& dictionary);
// The dictionary of a file's text; nullopt when the text is not one well-formed record (bad
// JSON or UTF-8, too deep, the root or "data" not objects).
std::optional<Value> parse_record(const std::string& text);

// A copy of the save data / settings with every key checked. Keys the game does not know are
// kept when they are plain and small, dropped otherwise.
Value sanitize_save_data(const Value& data, const std::string& fallback_language);
Value sanitize_settings(const Value& data, const std::string& fallback_language);
Value sanitize_save_file_record(const Value& record);

// The stored form of one input binding, rebuilt from its known fields; nullopt for an unknown
// kind or a field of the wrong type or range.
std::optional<Value> validate_input_event(const Value& event);

// A language code such as "en", "pr" or "sc": 2 to 8 ASCII letters, digits, '_' or '-'.
bool is_language_code(const Value& value);
// The default language from the system locale: Catalan and Basque give "es"; anything but "en"
// and "es" gives "en".
std::string language_from_locale(const std::string& system_locale);

}  // namespace sb::game
