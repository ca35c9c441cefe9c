/*
 * Carries a recording or a playback through the game's frame loop and keeps its verdict for the
 * caller. A session counts frames and looks for the win; a node owns it, calls it each time the
 * node is processed and copies its state into a shared outcome that outlives both. attach_replay
 * hangs that node in an existing tree, while run_replay builds a tree of its own and drives the
 * loop itself. Order matters there: seed and map are prepared before the scene is built, and the
 * playback is attached after the level has started.
 */
#include "game/flow/replay_session.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/display.hpp"
#include "game/flow/main_scene.hpp"
#include "game/persistence/save_load.hpp"
#include "game/player/player_chara.hpp"
#include "game/state/command_line.hpp"
#include "game/state/global.hpp"
#include "game/state/level_loader_rules.hpp"
#include "game/state/scenes.hpp"
#include "game/state/steam_manager.hpp"

namespace sb::game {

std::unique_ptr<ReplaySession> ReplaySession::start(SceneTree& tree, const CommandLine& options,
                                                    std::string& error) {
    // Cleared first because a null result with an empty `error` means nothing was asked for; old
    // text left here would read as a failure.
    error.clear();
    // When both paths are given the replay wins and nothing is recorded.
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
    // A negative level means none was given; level 0 counts as a level.
    if (options.level >= 0) level = options.level;
    s->recorder_ = std::make_unique<ReplayRecorder>(tree, options.record, level);
    if (!s->recorder_->ok()) {
        error = "record: " + s->recorder_->error();
        return nullptr;
    }
    return s;
}

void use_phone_replay_screen(sb::SceneTree& tree) {
    sb::Display& display = tree.service<sb::Display>();
    // run_replay comes here twice for a phone replay, once directly and once through play, so a
    // size that already matches is not set again.
    if (display.window_size() != Vec2i{Replay::PHONE_WIDTH, Replay::PHONE_HEIGHT})
        display.set_window_size({Replay::PHONE_WIDTH, Replay::PHONE_HEIGHT});
    display.set_screen_dpi(Replay::PHONE_DPI);
}

std::unique_ptr<ReplaySession> ReplaySession::play(SceneTree& tree, Replay replay) {
    // Its fingers land where they did on the phone it was made for.
    if (replay.phone) use_phone_replay_screen(tree);
    std::unique_ptr<ReplaySession> s(new ReplaySession(tree));
    s->player_ = std::make_unique<ReplayPlayer>(tree, std::move(replay));
    return s;
}

ReplaySession::~ReplaySession() = default;

void ReplaySession::after_frame() {
    // Counted before the checks so that the first frame is 1, which leaves 0 in won_frame_ free to
    // mean "not won".
    ++frames_;
    // The final level is won in its royal ends, not by a meeting.
    if (!won() && Global::get().game_ended) won_frame_ = frames_;
    if (!won()) {
        // One character with `win` set is enough.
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
    // Counting starts in the very frame the player reports it is done. With GRACE_FRAMES at 60,
    // finished() turns true on the 61st such frame, unless a win ends the run sooner.
    if (player_ && player_->done()) ++frames_after_end_;
}

bool ReplaySession::finished() const {
    if (won()) return true;
    return player_ && player_->done() && frames_after_end_ > GRACE_FRAMES;
}

std::string ReplaySession::result_line() const {
    return won() ? "result: won at frame " + std::to_string(won_frame_) : "result: not won";
}

std::string ReplayOutcome::result_line() const {
    return won ? "result: won at frame " + std::to_string(won_at_frame) : "result: not won";
}

void ReplayOutcome::print_result() {
    // A recording prints nothing, and the flag lets both the node and run_replay call this without
    // a second line appearing.
    if (!playing || printed) return;
    printed = true;
    log::print(result_line());
}

namespace {

// Carries a session in the tree, so that it lives and dies with the tree and sees every frame,
// paused or not.
class ReplaySessionNode : public Node {
  public:
    ReplaySessionNode(std::unique_ptr<ReplaySession> session,
                      std::shared_ptr<ReplayOutcome> outcome)
        : Node("ReplaySession"), session_(std::move(session)), outcome_(std::move(outcome)) {
        set_process_mode(ProcessMode::Always);
        // Set here rather than in process, so the outcome is known to be a playback even if no
        // frame runs.
        outcome_->playing = session_->is_playing();
    }

  protected:
    void process(double) override {
        // Empty once the node has left the tree; the outcome then keeps the values of the last
        // frame.
        if (!session_) return;
        session_->after_frame();
        outcome_->won = session_->won();
        outcome_->won_at_frame = session_->won_at_frame();
        outcome_->finished = session_->finished();
        if (outcome_->finished) outcome_->print_result();
    }
    // The session holds on to the tree's signals: let go while the tree is still whole.
    void exit_tree() override { session_.reset(); }

  private:
    std::unique_ptr<ReplaySession> session_;
    std::shared_ptr<ReplayOutcome> outcome_;
};

}  // namespace

std::shared_ptr<ReplayOutcome> attach_replay(SceneTree& tree, const CommandLine& options,
                                             std::string& error) {
    auto session = ReplaySession::start(tree, options, error);
    if (!session) return nullptr;
    auto outcome = std::make_shared<ReplayOutcome>();
    tree.root()->add_child(std::make_unique<ReplaySessionNode>(std::move(session), outcome));
    return outcome;
}

int replay_start_level(const CommandLine& options, const Replay& replay) {
    if (options.level >= 0) return options.level;
    return replay.level ? *replay.level : -1;
}

CommandLine with_replay_level(const CommandLine& options) {
    CommandLine out = options;
    if (options.replay.empty() || options.level >= 0) return out;
    // A file that cannot be read leaves the options as they were; the error is not reported here.
    if (Result<Replay> r = Replay::load(options.replay))
        out.level = replay_start_level(options, *r);
    return out;
}

void prepare_replay(const Replay& replay, int level) {
    if (replay.seed) Global::get().seed_random(*replay.seed);
    // Without a level there is no scene path to register the map under, so the map is left out
    // while the seed still applies.
    if (replay.map && level >= 0) {
        const std::string scene = level_scene_path(level);
        // The factory holds its own copies of path and map: it stays registered after this call,
        // and run_replay later moves the replay away.
        register_scene(scene,
                       [scene, map = *replay.map] { return instantiate_level_map(scene, map); });
    }
}

void prepare_replay_run(const CommandLine& options) {
    if (options.replay.empty()) return;
    if (Result<Replay> r = Replay::load(options.replay))
        prepare_replay(*r, replay_start_level(options, *r));
}

// Answers 2 when the replay cannot be run at all, 1 when the level does not start or is not won,
// and 0 when it is won.
int run_replay(const CommandLine& options, SaveLoadConfig config) {
    Result<Replay> replay = Replay::load(options.replay);
    if (!replay) {
        log::error("replay: " + replay.error());
        return 2;
    }
    CommandLine start = options;
    start.level = replay_start_level(options, *replay);
    if (start.level < 0) {
        log::error("replay: " + options.replay + " names no level; give one with --level N");
        return 2;
    }
    if (replay->phone && !Global::get().mobile) {
        log::error("replay: " + options.replay + " is a phone replay; play it in the phone build");
        return 2;
    }
    // The replay's map stands in for its level's own; its seed seeds the game's draws.
    prepare_replay(*replay, start.level);
    SceneTree tree;
    if (replay->phone) use_phone_replay_screen(tree);
    MainScene* main = build_main_scene(tree, std::move(config));
    // No outcome exists yet at this point, so the result line is printed directly.
    if (!start_from_command_line(*main, start)) {
        log::print("result: not won");
        return 1;
    }
    auto outcome = std::make_shared<ReplayOutcome>();
    tree.root()->add_child(std::make_unique<ReplaySessionNode>(
        ReplaySession::play(tree, std::move(*replay)), outcome));
    // A negative `frames` means no limit, and the loop then runs until the session is finished.
    // With 0 no frame runs and the answer is "not won".
    for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        tree.iteration(SceneTree::PHYSICS_DELTA);
        if (outcome->finished) break;
    }
    // Prints when the frame limit cut the playback short; after a finished one the node has
    // already printed and this does nothing.
    outcome->print_result();
    return outcome->exit_code();
}

int run_replay(const CommandLine& options) {
    return run_replay(options, SaveLoadConfig::from_platform(options.data_dir, {}));
}

}  // namespace sb::game
