// Replays: what the two characters' six actions did in every fixed step of a run, so that a run
// can be played back exactly (the motor and the physics are deterministic).
//
// The file is plain text, one line per fixed step after a header:
//
//   staffbound replay 1
//   level 5                  (optional: the level index the run started at)
//   map tests/fixtures/x.tmx (optional: a map, relative to the data folder, played in place of
//                            that level's own; for fixture levels outside the level list)
//   -                        nothing held in this step
//   right_l up_r             held in this step (a new press when not held in the step before)
//   right_l +up_l            "+": pressed and let go again before the step (a tap)
//   !right_l                 "!": let go and pressed again before the step, still held
//
// Lines starting with '#' and blank lines are comments and do not count as steps.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/result.hpp"
#include "engine/core/signal.hpp"
#include "game/state/actions.hpp"

namespace sb {
class InputMap;
class SceneTree;
}  // namespace sb

namespace sb::game {

// The actions a replay carries, in the order of their bits.
inline const std::array<const char*, 6> REPLAY_ACTIONS = {
    action::UP_L, action::RIGHT_L, action::LEFT_L, action::UP_R, action::RIGHT_R, action::LEFT_R};

struct ReplayStep {
    uint8_t held = 0;   // bit i: REPLAY_ACTIONS[i] holds during the step
    uint8_t fresh = 0;  // bit i: it was pressed anew just before the step
    bool operator==(const ReplayStep&) const = default;
};

struct Replay {
    static constexpr const char* HEADER = "staffbound replay 1";
    // Longest replay read: an hour of play. Longer files are refused rather than filling memory.
    static constexpr size_t MAX_STEPS = 60 * 60 * 60;

    std::optional<int> level;
    // Relative to the data folder, ".tmx", never reaching above it.
    std::optional<std::string> map;
    std::vector<ReplayStep> steps;

    // Errors name the line and the reason.
    static Result<Replay> parse(const std::string& text);
    static Result<Replay> load(const std::filesystem::path& path);
    std::string to_text() const;
    // Empty on success, else the reason.
    std::string save(const std::filesystem::path& path) const;
};

// Records, at the start of every fixed step of a tree, what the actions do in that step. Lines are
// written as they come, so a run that is cut short keeps what it had.
class ReplayRecorder {
  public:
    ReplayRecorder(sb::SceneTree& tree, std::filesystem::path path, std::optional<int> level);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // False, with the reason, when the file could not be opened.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // Stops recording (and closes the file); later steps are not written.
    void stop();
    size_t step_count() const { return steps_; }

  private:
    void record_step();

    sb::SceneTree& tree_;
    std::filesystem::path path_;
    std::ofstream out_;
    std::string error_;
    sb::Connection connection_ = 0;
    uint8_t previous_held_ = 0;
    size_t steps_ = 0;
    bool stopped_ = false;
};

// Feeds a replay into a tree's action map, one step at the start of every fixed step. After the
// last step it lets go of everything.
class ReplayPlayer {
  public:
    ReplayPlayer(sb::SceneTree& tree, Replay replay);
    ~ReplayPlayer();
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    bool done() const { return next_ >= replay_.steps.size(); }
    size_t steps_played() const { return next_; }

  private:
    void play_step();

    sb::SceneTree& tree_;
    Replay replay_;
    sb::Connection connection_ = 0;
    size_t next_ = 0;
    uint8_t held_ = 0;
};

}  // namespace sb::game
