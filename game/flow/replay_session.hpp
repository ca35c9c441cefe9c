// What `--record FILE` and `--replay FILE` do around the game's frame loop. The app attaches it
// to the tree once the scene is built:
//
//   auto outcome = attach_replay(tree, options, error);   // nullptr: neither flag (or an error)
//
// It then runs by itself, as a node of the tree, and prints the result line of a playback once
// the playback is finished; `outcome` tells the app how it went.
//
// Recording writes every fixed step from the start until the characters first meet. Playing
// feeds the file's steps back and watches for the characters to meet; it is finished once they
// have, or a second after the replay has run out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/player/replay.hpp"

namespace sb {
class SceneTree;
}

namespace sb::game {

struct CommandLine;
struct SaveLoadConfig;

class ReplaySession {
  public:
    // Frames a playback goes on after its last step, for a meeting already under way.
    static constexpr int GRACE_FRAMES = 60;

    // nullptr when the command line asks for neither (error empty), or when the file cannot be
    // read or written (error says why).
    static std::unique_ptr<ReplaySession> start(sb::SceneTree& tree, const CommandLine& options,
                                                std::string& error);
    // Plays `replay` into the tree (tests).
    static std::unique_ptr<ReplaySession> play(sb::SceneTree& tree, Replay replay);

    ~ReplaySession();

    // Call after every frame of the loop.
    void after_frame();
    bool is_playing() const { return player_ != nullptr; }
    bool won() const { return won_frame_ > 0; }
    // 1 for the first frame of the run.
    uint64_t won_at_frame() const { return won_frame_; }
    bool finished() const;
    // "result: won at frame N" or "result: not won".
    std::string result_line() const;
    int exit_code() const { return won() ? 0 : 1; }

  private:
    explicit ReplaySession(sb::SceneTree& tree) : tree_(tree) {}

    sb::SceneTree& tree_;
    std::unique_ptr<ReplayRecorder> recorder_;
    std::unique_ptr<ReplayPlayer> player_;
    uint64_t frames_ = 0;
    uint64_t won_frame_ = 0;
    int frames_after_end_ = 0;
};

// How an attached replay went, for the app's exit code.
struct ReplayOutcome {
    bool playing = false;  // a playback (not a recording)
    bool finished = false;
    bool won = false;
    uint64_t won_at_frame = 0;
    bool printed = false;  // the result line has been printed
    std::string result_line() const;
    int exit_code() const { return won ? 0 : 1; }
    // Prints the result line of a playback, once.
    void print_result();
};

// Starts what the command line asks for under `tree`'s root; nullptr when it asks for neither
// (error empty) or when the file cannot be read or written (error says why).
std::shared_ptr<ReplayOutcome> attach_replay(sb::SceneTree& tree, const CommandLine& options,
                                             std::string& error);

// The level a replay run starts at: the command line's, else the replay's own; -1 when neither
// names one.
int replay_start_level(const CommandLine& options, const Replay& replay);

// What a replay's header asks of the run before its level loads: its `map` stands in for the map
// of `level`, its `seed` seeds the game's random source.
void prepare_replay(const Replay& replay, int level);
// The same for the replay the command line names (nothing when it names none or it cannot be read).
void prepare_replay_run(const CommandLine& options);

// Phone replays are played on the screen they were made for (Replay::PHONE_WIDTH by
// PHONE_HEIGHT at PHONE_DPI).
void use_phone_replay_screen(sb::SceneTree& tree);

// `options` with the replay's own level filled in when the command line names none.
CommandLine with_replay_level(const CommandLine& options);

// A headless `--replay` run: builds the main scene with `config`, starts the replay's level,
// plays the file, prints the result line and answers the exit code (0 only when won).
int run_replay(const CommandLine& options, SaveLoadConfig config);
// The same with the platform's folders (`--data-dir` respected).
int run_replay(const CommandLine& options);

}  // namespace sb::game
