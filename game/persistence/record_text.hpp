// The JSON reader of save and settings files. A record is read at every start, and a file may be
// as large as the save's cap: the reader is linear in the text, finds a repeated key through an
// index rather than a scan, and skips (reads without keeping) the keys an object holds beyond a
// bound unless the caller keeps them, and keeps no more than a budget of values in all: past it,
// only plain values of the keys the caller keeps are kept, and an object member or a list that
// would have been kept in part is dropped whole. It accepts exactly what the JSON library's own
// parser accepts and gives the same values: integers stay integers (unsigned when not negative), a
// key given twice keeps its first place and its last value, a number too large for a double or bad
// UTF-8 makes the text unreadable.
#pragma once

#include <optional>
#include <string_view>

#include "game/state/save_data.hpp"

namespace sb::game {

struct RecordTextLimits {
    int max_depth = 32;             // containers deeper than this make the text unreadable
    size_t max_object_keys = 1024;  // keys of one object kept before skipping begins
    size_t max_list_items = 4096;   // items of one list kept; the rest are read without keeping
    size_t max_values = 262144;     // values kept in all before only kept keys' plain values are
    // Whether a key past the bound is kept all the same; null keeps none.
    bool (*keep_past_bound)(std::string_view key) = nullptr;
};

// The value of the whole text, or nullopt when it is not one JSON value.
std::optional<Value> read_record_text(std::string_view text, const RecordTextLimits& limits);

}  // namespace sb::game
