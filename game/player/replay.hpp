// Replays: what the two characters' six actions did in every fixed step of a run, so that a run
// can be played back exactly (the motor and the physics are deterministic).
//
// The file is plain text, one line per fixed step after a header:
//
//   staffbound replay 1
//   level 5                  (optional: the level index the run started at)
//   map tests/fixtures/x.tmx (optional: a map, relative to the data folder, standing in for the
//                            level's own: fixture levels that are not in the level list)
//   seed 42                  (optional: the game's random source for the run, so draws repeat)
//   -                        nothing held in this step
//   right_l up_r             held in this step (a new press when not held in the step before)
//   right_l +up_l            "+": pressed and let go again before the step (a tap)
//   !right_l                 "!": let go and pressed again before the step, still held
//
// A phone replay says so in its header (`flavour phone`) and carries, on a step's line, the
// fingers on the glass during the step as `touch ID X Y` items (ID 0 to 9, X and Y whole pixels
// of a 2400 by 1080 screen of 420 dpi, on which it is played):
//
//   flavour phone
//   touch 0 480 800 touch 1 1920 800      two thumbs go down
//   touch 0 550 800 touch 1 1920 800      the left one strokes right (a drag)
//   touch 1 1920 730                      the left one lifts, the right one strokes up
//
// A finger that appears is a press, one that moves a drag, one that is gone a lift. Desktop
// builds do not play phone replays.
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

// A finger of a phone replay, in pixels of the phone replays' screen.
struct ReplayTouch {
    int id = 0;
    int x = 0;
    int y = 0;
    bool operator==(const ReplayTouch&) const = default;
};

struct ReplayStep {
    uint8_t held = 0;   // bit i: REPLAY_ACTIONS[i] holds during the step
    uint8_t fresh = 0;  // bit i: it was pressed anew just before the step
    bool operator==(const ReplayStep&) const = default;
};

struct Replay {
    static constexpr const char* HEADER = "staffbound replay 1";
    // Longest replay read: an hour of play. Longer files are refused rather than filling memory.
    static constexpr size_t MAX_STEPS = 60 * 60 * 60;
    // The screen phone replays are played on.
    static constexpr int PHONE_WIDTH = 2400;
    static constexpr int PHONE_HEIGHT = 1080;
    static constexpr float PHONE_DPI = 420.0f;
    static constexpr int MAX_TOUCH_ID = 9;

    std::optional<int> level;
    std::optional<std::string> map;
    std::optional<uint64_t> seed;
    // For the phone build only (`flavour phone`).
    bool phone = false;
    std::vector<ReplayStep> steps;
    // Phone replays: the fingers down during each step (one list per step, or none at all).
    std::vector<std::vector<ReplayTouch>> touches;
    const std::vector<ReplayTouch>& touches_at(size_t step) const;

    // Errors name the line and the reason.
    static Result<Replay> parse(const std::string& text);
    static Result<Replay> load(const std::filesystem::path& path);
    std::string to_text() const;
    // Empty on success, else the reason.
    std::string save(const std::filesystem::path& path) const;
};

// "" when `path` may be a replay's map (relative, inside the data folder, a .tmx), else why not.
std::string replay_map_problem(const std::string& path);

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
    void play_touches(const std::vector<ReplayTouch>& now);

    sb::SceneTree& tree_;
    Replay replay_;
    sb::Connection connection_ = 0;
    size_t next_ = 0;
    uint8_t held_ = 0;
    std::vector<ReplayTouch> touches_;  // the fingers down after the last step
};

}  // namespace sb::game
