/*
 * Plays a recorded run back, or records a new one, and reports whether the level was won. start()
 * turns the command line into a session holding either a player or a recorder, while run_replay()
 * builds its own tree, starts the level and steps it by a fixed delta until the session ends.
 * after_frame() has to follow each step of the tree, because the counts behind finished() and
 * result_line() advance there.
 */
#include "game/player/replay_session.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "game/flow/command_line.hpp"
#include "game/flow/global.hpp"
#include "game/flow/main_scene.hpp"
#include "game/flow/steam_manager.hpp"
#include "game/persistence/save_load.hpp"
#include "game/player/player_chara.hpp"

namespace sb::game {

// A null result has two meanings, told apart by error: it holds text after a failed load or
// recorder, and stays empty when neither a replay nor a recording was asked for. With both given,
// the replay is taken.
std::unique_ptr<ReplaySession> ReplaySession::start(SceneTree& tree, const CommandLine& options, std::string& error) {
    error.clear();
    if (!options.replay.empty()) {
        Result<Replay> replay = Replay::load(options.replay);
        if (!replay) {
            error = "replay: " + replay.error();
            return nullptr;
        }
        return play(tree, std::move(*replay));
    }
    if (options.record.empty()) return nullptr;
    std::unique_ptr<ReplaySession> s(new ReplaySession(tree));
    std::optional<int> level;
    if (options.level >= 0) level = options.level;
    s->recorder_ = std::make_unique<ReplayRecorder>(tree, options.record, level);
    if (!s->recorder_->ok()) {
        error = "record: " + s->recorder_->error();
        return nullptr;
    }
    return s;
}

std::unique_ptr<ReplaySession> ReplaySession::play(SceneTree& tree, Replay replay) {
    std::unique_ptr<ReplaySession> s(new ReplaySession(tree));
    s->player_ = std::make_unique<ReplayPlayer>(tree, std::move(replay));
    return s;
}

ReplaySession::~ReplaySession() = default;

void ReplaySession::after_frame() {
    // Counted before the win check, so a win seen in the first call is frame 1.
    ++frames_;
    if (!won()) {
        for (Node* n : tree_.get_nodes_in_group("player_chara")) {
            auto* c = dynamic_cast<PlayerChara*>(n);
            if (c && c->win) {
                won_frame_ = frames_;
                // The recording ends with the proof that the level can be won.
                if (recorder_) recorder_->stop();
                break;
            }
        }
    }
    // Starts in the same call that first finds the player done; finished() then waits until the
    // count exceeds GRACE_FRAMES, so a win that comes shortly after the last input still counts.
    if (player_ && player_->done()) ++frames_after_end_;
}

bool ReplaySession::finished() const {
    if (won()) return true;
    return player_ && player_->done() && frames_after_end_ > GRACE_FRAMES;
}

std::string ReplaySession::result_line() const {
    return won() ? "result: won at frame " + std::to_string(won_frame_) : "result: not won";
}

int replay_start_level(const CommandLine& options, const Replay& replay) {
    if (options.level >= 0) return options.level;
    return replay.level ? *replay.level : -1;
}

int run_replay(const CommandLine& options, SaveLoadConfig config) {
    Result<Replay> replay = Replay::load(options.replay);
    if (!replay) {
        log::error("replay: " + replay.error());
        return 2;
    }
    CommandLine start = options;
    // Reads the replay's level, so it has to come before the replay is moved into the session.
    start.level = replay_start_level(options, *replay);
    if (start.level < 0) {
        log::error("replay: " + options.replay + " names no level; give one with --level N");
        return 2;
    }
    Global::get();
    SceneTree tree;
    MainScene* main = build_main_scene(tree, std::move(config));
    if (!start_from_command_line(*main, start)) {
        log::print("result: not won");
        return 1;
    }
    auto session = ReplaySession::play(tree, std::move(*replay));
    // A negative options.frames sets no limit, and the loop then ends through finished().
    for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        tree.iteration(SceneTree::PHYSICS_DELTA);
        session->after_frame();
        if (session->finished()) break;
    }
    log::print(session->result_line());
    return session->exit_code();
}

int run_replay(const CommandLine& options) {
    return run_replay(options, SaveLoadConfig::from_platform(options.data_dir, {}));
}

}  // namespace sb::game
