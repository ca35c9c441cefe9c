// The record the game keeps on disk: one dictionary under the single field `data`. One record
// holds the save data, another the settings. Values are JSON values with insertion order kept, so
// integers and reals stay distinct, integer pairs are [x, y] and input events small objects.
#pragma once

#include <nlohmann/json.hpp>

namespace sb::game {

using Value = nlohmann::ordered_json;

struct SaveData {
    Value data = Value::object();
};

}  // namespace sb::game
