#include "game/persistence/save_schema.hpp"

#include "engine/input/input_event.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

namespace sb::game {

namespace {

constexpr std::array<std::string_view, 8> ACTIONS = {"left_l", "right_l", "up_l", "left_r",
                                                      "right_r", "up_r", "reset", "pause"};
constexpr std::array<std::string_view, 25> ACHIEVEMENT_KEYS = {
    "symmetrical", "wooden_platform", "spikes", "sandstone", "glass", "springboard", "bellows",
    "spike_ball", "switch", "moving_platform", "button", "spiked_pendulum", "box", "smasher",
    "fireball", "quantum_platform", "directional_block", "toggle_platform", "swapper",
    "final_stretch", "dungeon_master", "twinhand", "speedrun", "retries", "randomizer"};
constexpr std::array<std::string_view, 4> SHADER_FLAGS = {
    "shader_curvature", "shader_scanlines", "shader_distortion", "shader_aberration"};

// Longest play time we accept from disk: far beyond the 99 hours the game can show.
constexpr double MAX_SECONDS = 1e9;
constexpr int MAX_WINDOW_SIDE = 16384;

template <size_t N>
bool one_of(const std::array<std::string_view, N>& names, std::string_view key) {
    for (auto n : names)
        if (n == key) return true;
    return false;
}

std::optional<int64_t> as_int(const Value& v) {
    if (v.is_number_unsigned()) {
        auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return static_cast<int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<int64_t>();
    return std::nullopt;
}

bool int_in(const Value& v, int64_t lo, int64_t hi) {
    auto i = as_int(v);
    return i && *i >= lo && *i <= hi;
}

bool seconds_ok(const Value& v) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    return std::isfinite(d) && d >= 0.0 && d <= MAX_SECONDS;
}

// Plain data of bounded size and depth; `budget` counts the elements left.
bool plain_and_small(const Value& v, int depth, size_t& budget) {
    if (budget == 0) return false;
    --budget;
    if (v.is_string()) return v.get_ref<const std::string&>().size() <= MAX_TEXT_LENGTH;
    if (v.is_number_float()) return std::isfinite(v.get<double>());
    if (v.is_boolean() || v.is_number() || v.is_null()) return true;
    if (!v.is_array() && !v.is_object()) return false;  // binary values never come from text
    if (depth >= MAX_UNKNOWN_DEPTH) return false;
    if (v.is_object()) {
        for (const auto& [k, item] : v.items()) {
            if (k.size() > MAX_TEXT_LENGTH) return false;
            if (!plain_and_small(item, depth + 1, budget)) return false;
        }
    } else {
        for (const auto& item : v)
            if (!plain_and_small(item, depth + 1, budget)) return false;
    }
    return true;
}

bool keep_unknown(const Value& v) {
    size_t budget = MAX_UNKNOWN_ELEMENTS;
    return plain_and_small(v, 0, budget);
}

Value sanitize_video(const Value& video) {
    Value out = Value::object();
    for (const auto& [key, v] : video.items()) {
        if (key == "fullscreen" || key == "pixel_perfect" || one_of(SHADER_FLAGS, key)) {
            out[key] = v.is_boolean() ? v : Value(key != "pixel_perfect");
        } else if (key == "window_resolution") {
            bool ok = v.is_array() && v.size() == 2 && int_in(v[0], 1, MAX_WINDOW_SIDE) &&
                      int_in(v[1], 1, MAX_WINDOW_SIDE);
            out[key] = ok ? Value::array({*as_int(v[0]), *as_int(v[1])}) : Value::array({448, 256});
        } else if (keep_unknown(v)) {
            out[key] = v;
        }
    }
    return out;
}

Value sanitize_audio(const Value& audio) {
    Value out = Value::object();
    for (const auto& [key, v] : audio.items()) {
        if (key == "master" || key == "music" || key == "sounds")
            out[key] = int_in(v, 0, 100) ? Value(*as_int(v)) : Value(100);
        else if (keep_unknown(v))
            out[key] = v;
    }
    return out;
}

Value sanitize_controls(const Value& controls) {
    Value out = Value::object();
    for (const auto& [action, list] : controls.items()) {
        if (!one_of(ACTIONS, action) || !list.is_array()) continue;
        Value events = Value::array();
        for (const auto& e : list) {
            if (events.size() >= MAX_BINDINGS_PER_ACTION) break;
            if (auto checked = validate_input_event(e)) events.push_back(std::move(*checked));
        }
        out[action] = std::move(events);
    }
    return out;
}

// Only flags of the listed names survive.
template <size_t N>
Value sanitize_flags(const Value& dict, const std::array<std::string_view, N>& names) {
    Value out = Value::object();
    for (const auto& [key, v] : dict.items())
        if (one_of(names, key) && v.is_boolean()) out[key] = v;
    return out;
}

bool is_level_order(const Value& v) {
    if (!v.is_array() || v.size() != static_cast<size_t>(LEVEL_COUNT)) return false;
    std::array<bool, LEVEL_COUNT> seen{};
    for (const auto& item : v) {
        if (!int_in(item, TUTORIAL_LEVEL, FINAL_LEVEL)) return false;
        auto i = static_cast<size_t>(*as_int(item));
        if (seen[i]) return false;
        seen[i] = true;
    }
    return true;
}

bool is_level_flags(const Value& v) {
    if (!v.is_array() || v.size() != static_cast<size_t>(LEVEL_COUNT)) return false;
    for (const auto& item : v)
        if (!item.is_boolean()) return false;
    return true;
}

// Save-file number of a "save_file_N" key, or 0.
int save_file_number(std::string_view key) {
    constexpr std::string_view prefix = "save_file_";
    if (key.size() != prefix.size() + 1 || key.substr(0, prefix.size()) != prefix) return 0;
    char c = key.back();
    return c >= '1' && c <= '9' ? c - '0' : 0;
}

}  // namespace

std::string dump_record(const Value& dictionary) {
    Value root = Value::object();
    root["data"] = dictionary.is_object() ? dictionary : Value::object();
    return root.dump(-1, ' ', false, Value::error_handler_t::replace) + "\n";
}

std::optional<Value> parse_record(const std::string& text) {
    // The parser itself does not recurse, but everything that walks the result does: refuse deep
    // nesting before parsing.
    int depth = 0;
    bool in_string = false, escaped = false;
    for (char c : text) {
        if (in_string) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MAX_SAVE_NESTING) return std::nullopt;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    Value root = Value::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded() || !root.is_object()) return std::nullopt;
    auto it = root.find("data");
    if (it == root.end() || !it->is_object()) return std::nullopt;
    return std::move(*it);
}

std::optional<Value> validate_input_event(const Value& event) {
    auto parsed = InputEvent::from_json(event);
    if (!parsed) return std::nullopt;
    return parsed->to_json();
}

Value sanitize_save_file_record(const Value& record) {
    Value out = Value::object();
    bool order_ok = true;
    if (auto it = record.find("random_levels_order"); it != record.end())
        order_ok = is_level_order(*it);
    for (const auto& [key, v] : record.items()) {
        bool ok;
        if (key == "level" || key == "random_levels_index")
            ok = int_in(v, TUTORIAL_LEVEL, FINAL_LEVEL) && (key == "level" || order_ok);
        else if (key == "retries")
            ok = int_in(v, 0, std::numeric_limits<int32_t>::max());
        else if (key == "time" || key == "speedrun_time")
            ok = seconds_ok(v);
        else if (key == "ended" || key == "intro_cutscene" || key == "used_accessibility")
            ok = v.is_boolean();
        else if (key == "extra_time")
            ok = int_in(v, 0, 100);
        else if (key == "random_levels_order")
            ok = order_ok;  // without its order the position means nothing: both go
        else if (key == "levels_mirror" || key == "levels_swap")
            ok = is_level_flags(v);
        else if (key == "cutscenes" || key == "speedrun_timer" || key == "speedrun_pausable" ||
                 key == "order")
            ok = int_in(v, 0, 1);
        else if (key == "mirror" || key == "swap")
            ok = int_in(v, 0, 2);
        else
            ok = keep_unknown(v);
        if (ok) out[key] = v;
    }
    return out;
}

Value sanitize_save_data(const Value& data, const std::string& fallback_language) {
    Value out = Value::object();
    if (!data.is_object()) return out;
    for (const auto& [key, v] : data.items()) {
        if (key == "default_save_file") {
            out[key] = int_in(v, 1, SAVE_FILE_COUNT) ? Value(*as_int(v)) : Value(1);
        } else if (key.rfind("save_file_", 0) == 0) {
            if (save_file_number(key) != 0 && v.is_object()) out[key] = sanitize_save_file_record(v);
        } else if (key == "achievements") {
            Value achievements = Value::object();
            if (v.is_object())
                for (const auto& [name, flag] : v.items())
                    if (one_of(ACHIEVEMENT_KEYS, name) && flag.is_boolean() && flag.get<bool>())
                        achievements[name] = true;
            out[key] = std::move(achievements);
        } else if (key == "last_level" || key == "keyboard_test") {
            if (v.is_boolean()) out[key] = v;
        } else if (key == "speedrun") {
            if (v.is_object())
                out[key] = sanitize_flags(v, std::array<std::string_view, 2>{"speedrun_mode",
                                                                              "speedrun_pausable"});
        } else if (key == "video") {
            if (v.is_object()) out[key] = sanitize_video(v);
        } else if (key == "language") {
            out[key] = is_language_code(v) ? v : Value(fallback_language);
        } else if (keep_unknown(v)) {
            out[key] = v;
        }
    }
    return out;
}

Value sanitize_settings(const Value& data, const std::string& fallback_language) {
    Value out = Value::object();
    if (!data.is_object()) return out;
    for (const auto& [key, v] : data.items()) {
        if (key == "language") {
            out[key] = is_language_code(v) ? v : Value(fallback_language);
        } else if (key == "video") {
            if (v.is_object()) out[key] = sanitize_video(v);
        } else if (key == "audio") {
            if (v.is_object()) out[key] = sanitize_audio(v);
        } else if (key == "controls") {
            if (v.is_object()) out[key] = sanitize_controls(v);
        } else if (key == "controls_bools") {
            if (v.is_object())
                out[key] = sanitize_flags(v, std::array<std::string_view, 2>{
                                                 "keyboard_controls_overwitten",
                                                 "controller_controls_overwitten"});
        } else if (key == "keyboard_test") {
            if (v.is_boolean()) out[key] = v;
        } else if (keep_unknown(v)) {
            out[key] = v;
        }
    }
    return out;
}

bool is_language_code(const Value& value) {
    if (!value.is_string()) return false;
    const std::string& s = value.get_ref<const std::string&>();
    if (s.size() < 2 || s.size() > 8) return false;
    for (unsigned char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-'))
            return false;
    return true;
}

std::string language_from_locale(const std::string& system_locale) {
    std::string code;
    for (char c : system_locale) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        code += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    if (code == "ca" || code == "cat" || code == "eu" || code == "eus") code = "es";
    if (code != "en" && code != "es") code = "en";
    return code;
}

}  // namespace sb::game
