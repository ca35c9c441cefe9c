#include "game/persistence/save_schema.hpp"

#include "game/persistence/record_text.hpp"

#include "engine/input/input_event.hpp"
#include "game/state/actions.hpp"
#include "game/state/level_loader_rules.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace sb::game {

namespace {

constexpr std::array<std::string_view, 8> ACTIONS = {action::LEFT_L, action::RIGHT_L, action::UP_L,
                                                     action::LEFT_R, action::RIGHT_R, action::UP_R,
                                                     action::RESET,  action::PAUSE};
constexpr std::array<std::string_view, 25> ACHIEVEMENT_KEYS = {"symmetrical",
                                                               "wooden_platform",
                                                               "spikes",
                                                               "sandstone",
                                                               "glass",
                                                               "springboard",
                                                               "bellows",
                                                               "spike_ball",
                                                               "switch",
                                                               "moving_platform",
                                                               "button",
                                                               "spiked_pendulum",
                                                               "box",
                                                               "smasher",
                                                               "fireball",
                                                               "quantum_platform",
                                                               "directional_block",
                                                               "toggle_platform",
                                                               "swapper",
                                                               "final_stretch",
                                                               "dungeon_master",
                                                               "twinhand",
                                                               "speedrun",
                                                               "retries",
                                                               "randomizer"};
constexpr std::array<std::string_view, 4> SHADER_FLAGS = {"shader_curvature", "shader_scanlines",
                                                          "shader_distortion", "shader_aberration"};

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

// An integer of the right type held to [lo, hi]: a damaged level 150 resumes at the last level,
// not at the tutorial. Only a value of another type is dropped (nullopt).
std::optional<int64_t> clamped_int(const Value& v, int64_t lo, int64_t hi) {
    if (v.is_number_unsigned()) {
        auto u = v.get<uint64_t>();
        return u > static_cast<uint64_t>(hi) ? hi : std::max(static_cast<int64_t>(u), lo);
    }
    if (!v.is_number_integer()) return std::nullopt;
    return std::clamp(v.get<int64_t>(), lo, hi);
}

std::optional<double> clamped_seconds(const Value& v) {
    if (!v.is_number()) return std::nullopt;
    double d = v.get<double>();
    if (std::isnan(d)) return std::nullopt;
    return std::clamp(d, 0.0, MAX_SECONDS);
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

void note(std::vector<std::string>* notes, const std::string& text) {
    if (notes) notes->push_back(text);
}

std::string value_text(const Value& v) {
    return v.is_boolean() ? (v.get<bool>() ? "true" : "false") : std::to_string(*as_int(v));
}

// An integer read from disk: clamped into [lo, hi] when out of range, `fallback` when it is not an
// integer at all.
Value checked_int(const Value& v, int64_t lo, int64_t hi, int64_t fallback,
                  const std::string& where, std::vector<std::string>* notes) {
    if (auto i = as_int(v)) {
        if (*i >= lo && *i <= hi) return *i;
        const int64_t clamped = std::clamp<int64_t>(*i, lo, hi);
        note(notes, where + ": out of range, clamped to " + std::to_string(clamped));
        return clamped;
    }
    if (v.is_number_unsigned()) {  // beyond any int64: far above the range
        note(notes, where + ": out of range, clamped to " + std::to_string(hi));
        return hi;
    }
    note(notes, where + ": wrong type, default " + std::to_string(fallback));
    return fallback;
}

Value sanitize_video(const Value& video, std::vector<std::string>* notes = nullptr) {
    Value out = Value::object();
    for (const auto& [key, v] : video.items()) {
        if (key == "fullscreen" || key == "pixel_perfect" || one_of(SHADER_FLAGS, key)) {
            if (v.is_boolean()) {
                out[key] = v;
            } else {
                out[key] = key != "pixel_perfect";
                note(notes, "video/" + key + ": wrong type, default " + value_text(out[key]));
            }
        } else if (key == "window_resolution") {
            if (v.is_array() && v.size() == 2 && as_int(v[0]) && as_int(v[1])) {
                // The window is never smaller than the native picture.
                out[key] = Value::array(
                    {checked_int(v[0], 448, MAX_WINDOW_SIDE, 448, "video/window_resolution", notes),
                     checked_int(v[1], 256, MAX_WINDOW_SIDE, 256, "video/window_resolution",
                                 notes)});
            } else {
                out[key] = Value::array({448, 256});
                note(notes, "video/window_resolution: wrong type, default 448x256");
            }
        } else if (keep_unknown(v)) {
            out[key] = v;
        }
    }
    return out;
}

Value sanitize_audio(const Value& audio, std::vector<std::string>* notes = nullptr) {
    Value out = Value::object();
    for (const auto& [key, v] : audio.items()) {
        if (key == "master" || key == "music" || key == "sounds")
            out[key] = checked_int(v, 0, 100, 100, "audio/" + key, notes);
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

// A run order as the level sequence defines it: every level index once, the final level last.
bool is_level_order(const Value& v) {
    if (!v.is_array() || v.size() != static_cast<size_t>(LEVEL_COUNT)) return false;
    std::vector<int> order;
    order.reserve(v.size());
    for (const auto& item : v) {
        if (!int_in(item, TUTORIAL_LEVEL, FINAL_LEVEL)) return false;
        order.push_back(static_cast<int>(*as_int(item)));
    }
    return is_valid_order(order);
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

// Every key name a record holds anywhere: the keys kept past MAX_RECORD_OBJECT_KEYS.
// clang-format off
constexpr std::array<std::string_view, 54> RECORD_KEY_NAMES = {
    "data", "default_save_file", "save_file_1", "save_file_2", "save_file_3", "save_file_4",
    "save_file_5", "save_file_6", "save_file_7", "save_file_8", "save_file_9", "achievements",
    "last_level", "keyboard_test", "speedrun", "speedrun_mode", "speedrun_pausable", "video",
    "language", "audio", "master", "music", "sounds", "controls", "controls_bools",
    "keyboard_controls_overwitten", "controller_controls_overwitten", "fullscreen",
    "window_resolution", "pixel_perfect", "level", "retries", "time", "speedrun_time", "ended",
    "intro_cutscene", "used_accessibility", "extra_time", "random_levels_index",
    "random_levels_order", "levels_mirror", "levels_swap", "cutscenes", "speedrun_timer", "order",
    "mirror", "swap", "type", "device", "keycode", "physical_keycode", "button_index", "axis",
    "axis_value"};
// clang-format on

bool is_record_key(std::string_view key) {
    // Asked for every key past the bound of a large file: a set, not a scan of the lists.
    static const std::unordered_set<std::string_view> names = [] {
        std::unordered_set<std::string_view> all(RECORD_KEY_NAMES.begin(), RECORD_KEY_NAMES.end());
        all.insert(ACTIONS.begin(), ACTIONS.end());
        all.insert(ACHIEVEMENT_KEYS.begin(), ACHIEVEMENT_KEYS.end());
        all.insert(SHADER_FLAGS.begin(), SHADER_FLAGS.end());
        all.insert({"index", "modifiers"});
        return all;
    }();
    return names.count(key) != 0;
}

}  // namespace

std::string dump_record(const Value& dictionary) {
    Value root = Value::object();
    root["data"] = dictionary.is_object() ? dictionary : Value::object();
    return root.dump(-1, ' ', false, Value::error_handler_t::replace) + "\n";
}

std::optional<Value> parse_record(const std::string& text) {
    RecordTextLimits limits;
    limits.max_depth = MAX_SAVE_NESTING;
    limits.max_object_keys = MAX_RECORD_OBJECT_KEYS;
    limits.max_values = MAX_RECORD_VALUES;
    // A list cut to this many items is, with its own element, one more than an unknown value may
    // hold: it is never kept as if whole. No list the game writes comes near it.
    limits.max_list_items = MAX_UNKNOWN_ELEMENTS;
    limits.keep_past_bound = is_record_key;
    std::optional<Value> root = read_record_text(text, limits);
    if (!root || !root->is_object()) return std::nullopt;
    auto it = root->find("data");
    if (it == root->end() || !it->is_object()) return std::nullopt;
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
    auto put_int = [&out](const std::string& key, const Value& v, int64_t lo, int64_t hi) {
        if (auto i = clamped_int(v, lo, hi)) out[key] = *i;
    };
    for (const auto& [key, v] : record.items()) {
        if (key == "level") {
            put_int(key, v, TUTORIAL_LEVEL, FINAL_LEVEL);
        } else if (key == "random_levels_index") {
            // Without its order the position means nothing: both go.
            if (order_ok) put_int(key, v, TUTORIAL_LEVEL, FINAL_LEVEL);
        } else if (key == "retries") {
            put_int(key, v, 0, std::numeric_limits<int32_t>::max());
        } else if (key == "time" || key == "speedrun_time") {
            if (auto s = clamped_seconds(v)) out[key] = *s;
        } else if (key == "ended" || key == "intro_cutscene" || key == "used_accessibility") {
            if (v.is_boolean()) out[key] = v;
        } else if (key == "extra_time") {
            put_int(key, v, 0, 100);
        } else if (key == "random_levels_order") {
            if (order_ok) out[key] = v;
        } else if (key == "levels_mirror" || key == "levels_swap") {
            if (is_level_flags(v)) out[key] = v;
        } else if (key == "cutscenes" || key == "speedrun_timer" || key == "speedrun_pausable" ||
                   key == "order") {
            put_int(key, v, 0, 1);
        } else if (key == "mirror" || key == "swap") {
            put_int(key, v, 0, 2);
        } else if (keep_unknown(v)) {
            out[key] = v;
        }
    }
    return out;
}

Value sanitize_save_data(const Value& data, const std::string& fallback_language) {
    Value out = Value::object();
    if (!data.is_object()) return out;
    for (const auto& [key, v] : data.items()) {
        if (key == "default_save_file") {
            out[key] = clamped_int(v, 1, SAVE_FILE_COUNT).value_or(1);
        } else if (key.rfind("save_file_", 0) == 0) {
            if (save_file_number(key) != 0 && v.is_object())
                out[key] = sanitize_save_file_record(v);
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
                out[key] = sanitize_flags(
                    v, std::array<std::string_view, 2>{"speedrun_mode", "speedrun_pausable"});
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

Value sanitize_settings(const Value& data, const std::string& fallback_language,
                        std::vector<std::string>* notes) {
    Value out = Value::object();
    if (!data.is_object()) return out;
    for (const auto& [key, v] : data.items()) {
        if (key == "language") {
            out[key] = is_language_code(v) ? v : Value(fallback_language);
            if (!is_language_code(v))
                note(notes, "language: not a language, default " + fallback_language);
        } else if (key == "video") {
            if (v.is_object())
                out[key] = sanitize_video(v, notes);
            else
                note(notes, "video: wrong type, defaults used");
        } else if (key == "audio") {
            if (v.is_object())
                out[key] = sanitize_audio(v, notes);
            else
                note(notes, "audio: wrong type, defaults used");
        } else if (key == "controls") {
            if (v.is_object()) out[key] = sanitize_controls(v);
        } else if (key == "controls_bools") {
            if (v.is_object())
                out[key] = sanitize_flags(
                    v, std::array<std::string_view, 2>{"keyboard_controls_overwitten",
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

// --- the typed records ---------------------------------------------------------------------------

namespace sb::game {

namespace {

// Readers of a checked dictionary: a missing key (or, defensively, one of another type) gives the
// fallback.
int int_at(const Value& d, const char* key, int fallback = 0) {
    auto it = d.find(key);
    if (it == d.end()) return fallback;
    auto i = as_int(*it);
    return i && *i >= std::numeric_limits<int>::min() && *i <= std::numeric_limits<int>::max()
               ? static_cast<int>(*i)
               : fallback;
}

std::optional<int> optional_int_at(const Value& d, const char* key) {
    if (!d.contains(key)) return std::nullopt;
    return int_at(d, key);
}

double seconds_at(const Value& d, const char* key) {
    auto it = d.find(key);
    return it != d.end() && it->is_number() ? it->get<double>() : 0.0;
}

bool flag_at(const Value& d, const char* key, bool fallback = false) {
    auto it = d.find(key);
    return it != d.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

std::optional<std::vector<int>> levels_at(const Value& d, const char* key) {
    auto it = d.find(key);
    if (it == d.end() || !it->is_array()) return std::nullopt;
    std::vector<int> levels;
    levels.reserve(it->size());
    for (const auto& item : *it) levels.push_back(static_cast<int>(as_int(item).value_or(0)));
    return levels;
}

std::optional<std::vector<bool>> flags_at(const Value& d, const char* key) {
    auto it = d.find(key);
    if (it == d.end() || !it->is_array()) return std::nullopt;
    std::vector<bool> flags;
    flags.reserve(it->size());
    for (const auto& item : *it) flags.push_back(item.is_boolean() && item.get<bool>());
    return flags;
}

// Writers: `put` sets a key the game always writes; `put_unless_default` leaves out a key that was
// never stored and holds the value an absent key reads as; `put_optional` mirrors presence.
template <class T>
void put(Value& d, const char* key, const T& v) {
    d[key] = v;
}

template <class T>
void put_unless_default(Value& d, const char* key, const T& v, const T& absent) {
    if (v != absent || d.contains(key)) d[key] = v;
}

template <class T>
void put_optional(Value& d, const char* key, const std::optional<T>& v) {
    if (v)
        d[key] = *v;
    else
        d.erase(key);
}

// A flag whose presence is what counts: stored as true, or not at all.
void put_presence(Value& d, const char* key, bool present) {
    if (present)
        d[key] = true;
    else
        d.erase(key);
}

}  // namespace

std::string save_file_key(int save_file_number) {
    return "save_file_" + std::to_string(save_file_number);
}

StoryRecord read_story_record(const Value& record) {
    StoryRecord r;
    if (!record.is_object()) return r;
    const Value d = sanitize_save_file_record(record);
    r.level = int_at(d, "level");
    r.retries = int_at(d, "retries");
    r.time = seconds_at(d, "time");
    r.speedrun_time = seconds_at(d, "speedrun_time");
    r.ended = flag_at(d, "ended");
    r.intro_cutscene = d.contains("intro_cutscene");
    r.extra_time = optional_int_at(d, "extra_time");
    r.used_accessibility = flag_at(d, "used_accessibility");
    r.random_levels_index = optional_int_at(d, "random_levels_index");
    r.random_levels_order = levels_at(d, "random_levels_order");
    r.levels_mirror = flags_at(d, "levels_mirror");
    r.levels_swap = flags_at(d, "levels_swap");
    r.cutscenes = int_at(d, "cutscenes");
    r.speedrun_timer = int_at(d, "speedrun_timer");
    r.speedrun_pausable = int_at(d, "speedrun_pausable");
    r.order = int_at(d, "order");
    r.mirror = int_at(d, "mirror");
    r.swap = int_at(d, "swap");
    return r;
}

void write_story_record(const StoryRecord& r, Value& d) {
    if (!d.is_object()) d = Value::object();
    put(d, "level", r.level);
    put(d, "retries", r.retries);
    put(d, "time", r.time);
    put(d, "speedrun_time", r.speedrun_time);
    put_unless_default(d, "ended", r.ended, false);
    put_presence(d, "intro_cutscene", r.intro_cutscene);
    put_optional(d, "extra_time", r.extra_time);
    put_unless_default(d, "used_accessibility", r.used_accessibility, false);
    put_optional(d, "random_levels_index", r.random_levels_index);
    put_optional(d, "random_levels_order", r.random_levels_order);
    put_optional(d, "levels_mirror", r.levels_mirror);
    put_optional(d, "levels_swap", r.levels_swap);
    put_unless_default(d, "cutscenes", r.cutscenes, 0);
    put_unless_default(d, "speedrun_timer", r.speedrun_timer, 0);
    put_unless_default(d, "speedrun_pausable", r.speedrun_pausable, 0);
    put_unless_default(d, "order", r.order, 0);
    put_unless_default(d, "mirror", r.mirror, 0);
    put_unless_default(d, "swap", r.swap, 0);
}

SavedData read_saved_data(const Value& data) {
    SavedData s;
    if (!data.is_object()) return s;
    // The language copy of the save data is not read, so any fallback serves.
    const Value d = sanitize_save_data(data, "en");
    s.default_save_file = int_at(d, "default_save_file", 1);
    for (int n = 1; n <= SAVE_FILE_COUNT; ++n) {
        auto it = d.find(save_file_key(n));
        if (it != d.end() && it->is_object())
            s.save_files[static_cast<size_t>(n - 1)] = read_story_record(*it);
    }
    if (auto it = d.find("achievements"); it != d.end() && it->is_object())
        for (const auto& [name, flag] : it->items())
            if (flag.is_boolean() && flag.get<bool>()) s.achievements.add(name);
    s.last_level = d.contains("last_level");
    s.keyboard_test = d.contains("keyboard_test");
    if (auto it = d.find("speedrun"); it != d.end() && it->is_object())
        s.speedrun =
            SpeedrunChoices{flag_at(*it, "speedrun_mode"), flag_at(*it, "speedrun_pausable")};
    return s;
}

Value achievements_value(const Achievements& achievements) {
    Value out = Value::object();
    for (const auto& key : achievements.unlocked) out[key] = true;
    return out;
}

VideoSettings read_video_settings(const Value& video) {
    VideoSettings s;
    if (!video.is_object()) return s;
    s.fullscreen = flag_at(video, "fullscreen", s.fullscreen);
    s.pixel_perfect = flag_at(video, "pixel_perfect", s.pixel_perfect);
    s.shader_curvature = flag_at(video, "shader_curvature", true);
    s.shader_scanlines = flag_at(video, "shader_scanlines", true);
    s.shader_distortion = flag_at(video, "shader_distortion", true);
    s.shader_aberration = flag_at(video, "shader_aberration", true);
    auto res = video.find("window_resolution");
    if (res != video.end() && res->is_array() && res->size() == 2 &&
        int_in((*res)[0], 1, MAX_WINDOW_SIDE) && int_in((*res)[1], 1, MAX_WINDOW_SIDE))
        s.window_resolution =
            Vec2i{static_cast<int>(*as_int((*res)[0])), static_cast<int>(*as_int((*res)[1]))};
    return s;
}

void write_video_settings(const VideoSettings& v, Value& d) {
    if (!d.is_object()) d = Value::object();
    const VideoSettings absent;
    put_unless_default(d, "fullscreen", v.fullscreen, absent.fullscreen);
    if (v.window_resolution)
        d["window_resolution"] = Value::array({v.window_resolution->x, v.window_resolution->y});
    put_unless_default(d, "pixel_perfect", v.pixel_perfect, absent.pixel_perfect);
    put_unless_default(d, "shader_curvature", v.shader_curvature, absent.shader_curvature);
    put_unless_default(d, "shader_scanlines", v.shader_scanlines, absent.shader_scanlines);
    put_unless_default(d, "shader_distortion", v.shader_distortion, absent.shader_distortion);
    put_unless_default(d, "shader_aberration", v.shader_aberration, absent.shader_aberration);
}

StoredSettings read_settings(const Value& settings) {
    StoredSettings s;
    if (!settings.is_object()) return s;
    const Value d = sanitize_settings(settings, "en");
    if (auto it = d.find("language"); it != d.end() && it->is_string())
        s.language = it->get<std::string>();
    if (auto it = d.find("video"); it != d.end() && it->is_object())
        s.video = read_video_settings(*it);
    if (auto it = d.find("audio"); it != d.end() && it->is_object())
        s.audio = AudioLevels{int_at(*it, "master", 100), int_at(*it, "music", 100),
                              int_at(*it, "sounds", 100)};
    if (auto it = d.find("controls_bools"); it != d.end() && it->is_object())
        s.controls_bools = ControlsFlags{flag_at(*it, "keyboard_controls_overwitten"),
                                         flag_at(*it, "controller_controls_overwitten")};
    s.keyboard_test = d.contains("keyboard_test");
    return s;
}

}  // namespace sb::game
