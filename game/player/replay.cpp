/*
 * Turns a replay's text into steps and back, records a run's actions step by step, and feeds a
 * replay into the input map. Text goes through parse, which hands each step line to parse_step;
 * step_line does the reverse for both to_text and the recorder, so the two directions must change
 * together. The bit positions of REPLAY_ACTIONS link the text, the step masks and the player's and
 * recorder's loops. Recorder and player each hook the tree's physics_frame after making sure the
 * input map exists, and each compares a step with the one before it, since a press is a change
 * from the previous step.
 */
#include "game/player/replay.hpp"

#include <charconv>
#include <sstream>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_map.hpp"
#include "engine/resource/resource_cache.hpp"
#include "game/state/level_constants.hpp"

namespace sb::game {

namespace {

// Gives the position of an exactly matching name, which is also its bit in the held and fresh
// masks, or -1 for an unknown name. The six positions fit in the uint8_t masks.
int action_bit(std::string_view name) {
    for (size_t i = 0; i < REPLAY_ACTIONS.size(); ++i)
        if (name == REPLAY_ACTIONS[i]) return static_cast<int>(i);
    return -1;
}

// Strips blanks at both ends, and a trailing '\r', so files with Windows line ends parse the same.
// A line of blanks alone comes back empty, which parse skips.
std::string trimmed(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : line.substr(start);
}

// The whole word must be a number within low to high, both included: "2400" passes for a high of
// 2400, while "12x" fails because parsing ends before the last character. A number out of range
// has already been written to `out`, so callers must drop it on false.
bool replay_whole_number(const std::string& word, int low, int high, int& out) {
    const char* first = word.data();
    const char* last = word.data() + word.size();
    auto [end, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && end == last && first != last && out >= low && out <= high;
}

// Parses one trimmed step line; fingers are appended to `touches`, which the caller passes in
// empty. "right_l +up_l" sets the right_l bit in held and the up_l bit in fresh only. A plain name
// leaves fresh clear even if it starts a press, because the player sees that from the step before.
Result<ReplayStep> parse_step(const std::string& line, bool phone,
                              std::vector<ReplayTouch>& touches) {
    ReplayStep step;
    if (line == "-") return Result<ReplayStep>::ok(step);
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        if (word == "touch") {
            if (!phone) return Result<ReplayStep>::fail("touches are for phone replays only");
            std::string id, x, y;
            ReplayTouch t;
            if (!(words >> id >> x >> y) ||
                !replay_whole_number(id, 0, Replay::MAX_TOUCH_ID, t.id) ||
                !replay_whole_number(x, 0, Replay::PHONE_WIDTH, t.x) ||
                !replay_whole_number(y, 0, Replay::PHONE_HEIGHT, t.y))
                return Result<ReplayStep>::fail(
                    "a touch is \"touch ID X Y\" with ID 0 to 9 and X, Y on the screen");
            // An ID stands for one finger, and play_touches looks fingers up by it, so a second
            // entry in the same step would be ambiguous.
            for (const ReplayTouch& other : touches)
                if (other.id == t.id)
                    return Result<ReplayStep>::fail("touch " + id + " given twice");
            touches.push_back(t);
            continue;
        }
        char mark = word[0];
        std::string_view name = word;
        // A mark on its own leaves an empty name, which is then refused as an unknown action.
        if (mark == '+' || mark == '!') name.remove_prefix(1);
        int bit = action_bit(name);
        if (bit < 0)
            return Result<ReplayStep>::fail("unknown action \"" + std::string(name) + "\"");
        uint8_t mask = static_cast<uint8_t>(1u << bit);
        // Both masks are checked, so "+up_l up_l" is refused although the two words set different
        // bits.
        if ((step.held | step.fresh) & mask)
            return Result<ReplayStep>::fail("action \"" + std::string(name) + "\" given twice");
        if (mark == '+')
            step.fresh |= mask;
        else if (mark == '!')
            step.held |= mask, step.fresh |= mask;
        else
            step.held |= mask;
    }
    return Result<ReplayStep>::ok(step);
}

}  // namespace

// Looks only at the text of the path, not at whether the file exists. Backslashes are refused
// because on systems where they are not separators, a ".." next to one would not show up as a path
// part of its own.
std::string replay_map_problem(const std::string& path) {
    // Only maps inside the data folder: a replay file must not reach out of it.
    const std::filesystem::path p(path);
    if (path.empty() || p.is_absolute() || path.find('\\') != std::string::npos)
        return "the map must be a path relative to the data folder";
    for (const auto& part : p)
        if (part == "..") return "the map must not leave the data folder (\"..\")";
    if (p.extension() != ".tmx") return "the map must be a .tmx file";
    return {};
}

// The first line that is neither blank nor a comment must be the header. The optional settings may
// come in any order, but each once and before the first step. A repeated or late one falls through
// to the step parser and fails there: a second "level 3" is reported as the unknown action
// "level".
Result<Replay> Replay::parse(const std::string& text) {
    std::istringstream in(text);
    std::string raw;
    int line_number = 0;
    bool header = false;
    Replay replay;
    auto fail = [&line_number](const std::string& why) {
        return Result<Replay>::fail("line " + std::to_string(line_number) + ": " + why);
    };
    while (std::getline(in, raw)) {
        ++line_number;
        std::string line = trimmed(raw);
        if (line.empty() || line[0] == '#') continue;
        if (!header) {
            if (line != HEADER)
                return fail(std::string("not a replay (the first line must be \"") + HEADER +
                            "\")");
            header = true;
            continue;
        }
        if (line.rfind("level ", 0) == 0 && replay.steps.empty() && !replay.level) {
            int level = -1;
            const char* first = line.data() + 6;
            const char* last = line.data() + line.size();
            auto [end, ec] = std::from_chars(first, last, level);
            if (ec != std::errc() || end != last || level < TUTORIAL_LEVEL || level > FINAL_LEVEL)
                return fail("the level must be an index from " + level_index_range_text());
            replay.level = level;
            continue;
        }
        if (line.rfind("map ", 0) == 0 && replay.steps.empty() && !replay.map) {
            std::string path = trimmed(line.substr(4));
            std::string bad = replay_map_problem(path);
            if (!bad.empty()) return fail(bad);
            replay.map = path;
            continue;
        }
        if (line.rfind("seed ", 0) == 0 && replay.steps.empty() && !replay.seed) {
            uint64_t seed = 0;
            const char* first = line.data() + 5;
            const char* last = line.data() + line.size();
            auto [end, ec] = std::from_chars(first, last, seed);
            // A minus sign or a value beyond 64 bits fails in from_chars itself, so no separate
            // range check is needed.
            if (ec != std::errc() || end != last || first == last)
                return fail("the seed must be a whole number from 0 to 18446744073709551615");
            replay.seed = seed;
            continue;
        }
        if (line == "flavour phone" && replay.steps.empty() && !replay.phone) {
            replay.phone = true;
            continue;
        }
        // Checked before the line is added, so exactly 216000 steps (60 * 60 * 60) are accepted
        // and the next one fails.
        if (replay.steps.size() >= MAX_STEPS)
            return fail("too many steps (more than an hour of play)");
        std::vector<ReplayTouch> touches;
        Result<ReplayStep> step = parse_step(line, replay.phone, touches);
        if (!step) return fail(step.error());
        replay.steps.push_back(*step);
        // Pushed even when the step has no fingers, so that touches[i] keeps belonging to
        // steps[i].
        if (replay.phone) replay.touches.push_back(std::move(touches));
    }
    // Also reached by a file of comments alone. A header without steps is a valid replay of length
    // zero.
    if (!header) return Result<Replay>::fail("not a replay (empty file)");
    return Result<Replay>::ok(std::move(replay));
}

// Desktop replays have no lists, so any step past the end gets a shared empty one. The reference
// is good only while `touches` is unchanged.
const std::vector<ReplayTouch>& Replay::touches_at(size_t step) const {
    static const std::vector<ReplayTouch> none;
    return step < touches.size() ? touches[step] : none;
}

Result<Replay> Replay::load(const std::filesystem::path& path) {
    auto text = sb::read_file(path, sb::MAX_REPLAY_BYTES);
    if (!text) return Result<Replay>::fail(text.error());
    Result<Replay> r = parse(text.value());
    if (!r) return Result<Replay>::fail(path.string() + ": " + r.error());
    return r;
}

namespace {
// Writes a step so that parse_step and the player give the same presses back. With right_l held
// and fresh, the result is "right_l" if it was not held before and "!right_l" if it was. The first
// form reads back with fresh clear, yet plays the same.
std::string step_line(const ReplayStep& step, uint8_t previous_held,
                      const std::vector<ReplayTouch>& touches = {}) {
    std::string line;
    for (size_t i = 0; i < REPLAY_ACTIONS.size(); ++i) {
        uint8_t mask = static_cast<uint8_t>(1u << i);
        bool held = step.held & mask;
        bool fresh = step.fresh & mask;
        if (!held && !fresh) continue;
        if (!line.empty()) line += ' ';
        // A held action that was not held before is a new press already; only a tap and a
        // press over a held action need their mark.
        if (!held)
            line += '+';
        else if (fresh && (previous_held & mask))
            line += '!';
        line += REPLAY_ACTIONS[i];
    }
    for (const ReplayTouch& t : touches) {
        if (!line.empty()) line += ' ';
        line +=
            "touch " + std::to_string(t.id) + " " + std::to_string(t.x) + " " + std::to_string(t.y);
    }
    return line.empty() ? "-" : line;
}
}  // namespace

std::string Replay::to_text() const {
    std::string text = std::string(HEADER) + "\n";
    if (level) text += "level " + std::to_string(*level) + "\n";
    if (map) text += "map " + *map + "\n";
    if (seed) text += "seed " + std::to_string(*seed) + "\n";
    if (phone) text += "flavour phone\n";
    // Nothing is held before the first step, so an action held in it needs no mark.
    uint8_t previous = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        text += step_line(steps[i], previous, touches_at(i)) + "\n";
        previous = steps[i].held;
    }
    return text;
}

std::string Replay::save(const std::filesystem::path& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return path.string() + ": cannot be written";
    out << to_text();
    // Closed before the result is tested, because buffered text may fail to reach the disk only at
    // this point.
    out.close();
    return out ? std::string() : path.string() + ": cannot be written";
}

// --- recording -----------------------------------------------------------------------------------

ReplayRecorder::ReplayRecorder(SceneTree& tree, std::filesystem::path path,
                               std::optional<int> level)
    : tree_(tree), path_(std::move(path)) {
    out_.open(path_, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error_ = path_.string() + ": cannot be written";
        return;
    }
    out_ << Replay::HEADER << "\n";
    if (level) out_ << "level " << *level << "\n";
    InputMap::of(tree_);  // the map's own step hook must run before ours
    connection_ = tree_.physics_frame.connect([this] { record_step(); });
}

ReplayRecorder::~ReplayRecorder() {
    stop();
}

// May be called more than once; the destructor calls it too. The first call uses the tree, which
// must still exist then.
void ReplayRecorder::stop() {
    if (stopped_) return;
    stopped_ = true;
    if (connection_) tree_.physics_frame.disconnect(connection_);
    connection_ = 0;
    if (out_.is_open()) out_.close();
}

// Ends up doing nothing once a write has failed, so step_count stops growing as well. Only actions
// are recorded, not fingers.
void ReplayRecorder::record_step() {
    if (stopped_ || !out_) return;
    const InputMap& input = InputMap::of(tree_);
    ReplayStep step;
    for (size_t i = 0; i < REPLAY_ACTIONS.size(); ++i) {
        uint8_t mask = static_cast<uint8_t>(1u << i);
        // Read inside the step: "just pressed" answers for this very step.
        if (input.is_action_pressed(REPLAY_ACTIONS[i])) step.held |= mask;
        if (input.is_action_just_pressed(REPLAY_ACTIONS[i])) step.fresh |= mask;
    }
    out_ << step_line(step, previous_held_) << '\n';
    // Updated after the line is written, since step_line needs the state of the step before.
    previous_held_ = step.held;
    ++steps_;
}

// --- playing -------------------------------------------------------------------------------------

ReplayPlayer::ReplayPlayer(SceneTree& tree, Replay replay)
    : tree_(tree), replay_(std::move(replay)) {
    // Creates the input map first, for the same hook order as in the recorder.
    InputMap::of(tree_);
    connection_ = tree_.physics_frame.connect([this] { play_step(); });
}

// The tree must outlive the player, as both the disconnect and the releases go through it.
ReplayPlayer::~ReplayPlayer() {
    if (connection_) tree_.physics_frame.disconnect(connection_);
    // A player that stops leaves no key held down for whatever plays next.
    InputMap& input = InputMap::of(tree_);
    for (size_t i = 0; i < REPLAY_ACTIONS.size(); ++i)
        if (held_ & (1u << i)) input.action_release(REPLAY_ACTIONS[i]);
    // Nor a finger on the glass.
    for (const ReplayTouch& t : touches_)
        input.parse_input_event(InputEvent::screen_touch(
            t.id, false, Vec2{static_cast<float>(t.x), static_cast<float>(t.y)}));
}

// Past the last step it plays an empty one: the first such call releases what is still held and
// lifts the fingers, and later calls change nothing. next_ stays at the step count, which keeps
// done() true.
void ReplayPlayer::play_step() {
    InputMap& input = InputMap::of(tree_);
    ReplayStep step = next_ < replay_.steps.size() ? replay_.steps[next_] : ReplayStep{};
    const std::vector<ReplayTouch> fingers =
        next_ < replay_.steps.size() ? replay_.touches_at(next_) : std::vector<ReplayTouch>{};
    if (next_ < replay_.steps.size()) ++next_;
    for (size_t i = 0; i < REPLAY_ACTIONS.size(); ++i) {
        uint8_t mask = static_cast<uint8_t>(1u << i);
        const char* action = REPLAY_ACTIONS[i];
        bool was = held_ & mask;
        bool hold = step.held & mask;
        bool fresh = step.fresh & mask;
        // A fresh press must be seen as a change, so an action already down is released first.
        // "!right_l" while held gives release, press; "+up_l" from rest gives press, release, all
        // within one step.
        if (fresh) {
            if (was) input.action_release(action);
            input.action_press(action);
            if (!hold) input.action_release(action);
        } else if (hold && !was) {
            input.action_press(action);
        } else if (!hold && was) {
            input.action_release(action);
        }
    }
    held_ = step.held;
    play_touches(fingers);
}

// Turns the difference between the last step's fingers and this one's into events. Finger 0 going
// from 480,800 to 550,800 sends a drag with a movement of 70,0; a finger that stays put sends
// nothing.
void ReplayPlayer::play_touches(const std::vector<ReplayTouch>& now) {
    if (now.empty() && touches_.empty()) return;
    InputMap& input = InputMap::of(tree_);
    auto find = [](const std::vector<ReplayTouch>& in, int id) -> const ReplayTouch* {
        for (const ReplayTouch& t : in)
            if (t.id == id) return &t;
        return nullptr;
    };
    auto at = [](const ReplayTouch& t) {
        return Vec2{static_cast<float>(t.x), static_cast<float>(t.y)};
    };
    // Lifts first, so a finger that lifts and another that lands are seen in that order.
    for (const ReplayTouch& before : touches_)
        if (!find(now, before.id))
            input.parse_input_event(InputEvent::screen_touch(before.id, false, at(before)));
    for (const ReplayTouch& t : now) {
        const ReplayTouch* before = find(touches_, t.id);
        if (!before)
            input.parse_input_event(InputEvent::screen_touch(t.id, true, at(t)));
        else if (!(*before == t))
            input.parse_input_event(InputEvent::screen_drag(t.id, at(t), at(t) - at(*before)));
    }
    // Stored last, because both loops compare against the old list. The destructor lifts whatever
    // remains in it.
    touches_ = now;
}

}  // namespace sb::game
