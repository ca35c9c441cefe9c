// Replays: the file format, and runs recorded on a fixture map that win when played back.
#include <fstream>

#include "engine/core/log.hpp"
#include "game/flow/replay_session.hpp"
#include "game/player/replay.hpp"
#include "game/state/command_line.hpp"
#include "tests/game/player/player_level_support.hpp"

namespace sb::game::testing {
namespace {

// Checks replays from their text form to a finished run. The first tests turn steps into text and
// back and refuse malformed files. The route tests record a scripted run on fixture scenes, save
// it and hand the file to run_replay, judging by its exit code and printed result; a parameterised
// group plays the committed file on mirrored and swapped levels. The last tests attach a recording
// or a playback to a bare tree. A step holds two bit sets over REPLAY_ACTIONS, held and fresh.
TEST(ReplayFormat, TextRoundTripKeepsTapsAndRepresses) {
    Replay r;
    r.level = 7;
    // Nothing; right pressed; still held with a tap of jump; let go and pressed again; held
    // with left and the right character's left newly pressed.
    r.steps = {{0, 0}, {0b10, 0b10}, {0b10, 0b01}, {0b10, 0b10}, {0b100110, 0b100100}};
    std::string text = r.to_text();
    // Bit 0 is up_l, bit 1 right_l, bit 2 left_l and bit 5 left_r, so 0b100110 is written as
    // right_l left_l left_r. A dash is an empty step, a plus marks a tap that is fresh but no
    // longer held, and an exclamation mark a fresh press of an action the step before already
    // held.
    EXPECT_EQ(text,
              "staffbound replay 1\nlevel 7\n-\nright_l\n+up_l right_l\n!right_l\nright_l left_l "
              "left_r\n");
    Result<Replay> back = Replay::parse(text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->level, r.level);
    ASSERT_EQ(back->steps.size(), r.steps.size());
    for (size_t i = 0; i < r.steps.size(); ++i)
        EXPECT_EQ(back->steps[i].held, r.steps[i].held) << i;
    // The marks come back; a plain name is a new press because the step before did not hold it.
    EXPECT_EQ(back->steps[2].fresh, 0b01);
    EXPECT_EQ(back->steps[3].fresh, 0b10);
    EXPECT_EQ(back->to_text(), text);
    // A comment, a blank line, carriage returns and a trailing space are accepted around one empty
    // step, and the level line may be left out.
    EXPECT_EQ(Replay::parse("# made by hand\n\nstaffbound replay 1\r\n- \r\n")->steps.size(), 1u);
}

struct BadReplay {
    const char* what;
    const char* text;
    const char* error;
};

class ReplayErrors : public ::testing::TestWithParam<BadReplay> {};

TEST_P(ReplayErrors, AreRefusedWithTheLine) {
    Result<Replay> r = Replay::parse(GetParam().text);
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find(GetParam().error), std::string::npos) << r.error();
}

// Level 999 is a whole number yet refused, so the value is checked as well as the digits. The what
// strings become test names, so they must be unique and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ReplayErrors,
    ::testing::Values(
        BadReplay{"empty", "", "empty file"},
        BadReplay{"no_header", "right_l\n", "line 1: not a replay"},
        BadReplay{"unknown_action", "staffbound replay 1\n-\npause\n",
                  "line 3: unknown action \"pause\""},
        BadReplay{"twice", "staffbound replay 1\nup_l +up_l\n",
                  "line 2: action \"up_l\" given twice"},
        BadReplay{"bad_level", "staffbound replay 1\nlevel 999\n", "line 2: the level"},
        BadReplay{"level_not_a_number", "staffbound replay 1\nlevel 5x\n", "line 2: the level"}),
    [](const ::testing::TestParamInfo<BadReplay>& info) { return std::string(info.param.what); });

TEST(ReplayFormat, MissingFileNamesThePath) {
    Result<Replay> r = Replay::load("/nonexistent/run.replay");
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find("/nonexistent/run.replay"), std::string::npos);
}

constexpr int ROUTE_LEVEL = 5;

class ReplayRun : public CharaLevelWorld {
  protected:
    void SetUp() override {
        CharaLevelWorld::SetUp();
        register_scene(level_scene_path(ROUTE_LEVEL),
                       [] { return instantiate_scene("scenes/levels/chars_route"); });
        register_scene(level_scene_path(ROUTE_LEVEL + 1),
                       [] { return instantiate_scene("scenes/levels/chars_meet"); });
    }
    // Each sub gets its own directory in the temporary folder, so recording and playback share no
    // files there, and the fixed locale keeps the machine's language out of the run.
    SaveLoadConfig config(const std::string& sub) {
        std::filesystem::create_directories(folder.path() / sub);
        SaveLoadConfig c;
        c.executable_dir = folder.path() / sub;
        c.user_data_dir = folder.path() / sub;
        c.system_locale = [] { return std::string("en"); };
        return c;
    }
    // Plays the route by hand (both walk in, both jump the spike pits) while recording; answers
    // the frame of the win.
    uint64_t record_route(const std::filesystem::path& path) {
        SceneTree run;
        MainScene* m = build_main_scene(run, config("record"));
        auto& input = InputMap::of(run);
        for (const char* a : REPLAY_ACTIONS)
            if (!input.has_action(a)) input.add_action(a);
        CommandLine o;
        o.level = ROUTE_LEVEL;
        o.record = path.string();
        EXPECT_TRUE(start_from_command_line(*m, o));
        std::string error;
        // The session starts after the level and before the first iteration, so it covers the run
        // from frame 0. It is declared after the tree and so is destroyed before it.
        auto session = ReplaySession::start(run, o, error);
        EXPECT_TRUE(session) << error;
        // EXPECT_TRUE does not stop the function, hence the test of session here. The limit of 600
        // frames, ten seconds, ends a route that is not won.
        for (int frame = 0; frame < 600 && session && !session->won(); ++frame) {
            if (frame == 10) {
                input.action_press("right_l");
                input.action_press("left_r");
            }
            if (frame == 30) {
                input.action_press("up_l");
                input.action_press("up_r");
            }
            if (frame == 34) {
                input.action_release("up_l");
                input.action_release("up_r");
            }
            run.iteration(SceneTree::PHYSICS_DELTA);
            // The session looks at a frame after it has run, so the presses above must come before
            // iteration to belong to this frame.
            session->after_frame();
        }
        return session ? session->won_at_frame() : 0;
    }
    int play_back(const std::filesystem::path& path, std::string& printed) {
        CommandLine o;
        o.replay = path.string();
        // The capture must exist before the run, since the result line is read from the log. The
        // code returned is 0 for a win and 1 for a run that is not won.
        log::Capture capture;
        int code = run_replay(o, config("play"));
        printed = capture.text();
        return code;
    }
};

TEST_F(ReplayRun, ARecordedRunWinsWhenPlayedBackEveryTime) {
    const auto path = folder.path() / "route.replay";
    uint64_t won_at = record_route(path);
    ASSERT_GT(won_at, 0u) << "the scripted run must win the route";
    Result<Replay> saved = Replay::load(path);
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(saved->level, ROUTE_LEVEL);
    // The second round meets whatever the first left in the play folder and must still win on the
    // same frame.
    for (int round = 0; round < 2; ++round) {
        std::string printed;
        EXPECT_EQ(play_back(path, printed), 0);
        // The newline ends the number: without it a win at frame 12 would also match a printed
        // 120.
        EXPECT_NE(printed.find("result: won at frame " + std::to_string(won_at) + "\n"),
                  std::string::npos)
            << printed;
    }
}

TEST_F(ReplayRun, TheCommittedReplayOfTheRouteWins) {
    std::string printed;
    EXPECT_EQ(play_back(player_fixture_dir() / "replays" / "chars_route.replay", printed), 0);
    EXPECT_NE(printed.find("result: won at frame "), std::string::npos) << printed;
}

TEST_F(ReplayRun, AReplayThatStopsShortIsNotWon) {
    const auto path = folder.path() / "short.replay";
    Replay r;
    r.level = ROUTE_LEVEL;
    // Bits 1 and 4 hold right_l and right_r for 40 steps with no jump. Step 0 alone marks them
    // fresh, because the later steps just keep them held.
    r.steps.assign(40, ReplayStep{0b010010, 0});  // walks into the spike pits
    r.steps[0].fresh = 0b010010;
    ASSERT_EQ(r.save(path), "");
    std::string printed;
    EXPECT_EQ(play_back(path, printed), 1);
    EXPECT_NE(printed.find("result: not won\n"), std::string::npos) << printed;
}

}  // namespace
}  // namespace sb::game::testing

namespace sb::game::testing {
namespace {

struct ModifierCase {
    const char* what;
    int mirror, swap;
};

class ReplayModifiers : public CharaLevelWorld,
                        public ::testing::WithParamInterface<ModifierCase> {};

// Right and left exchanged for both characters.
ReplayStep turned(ReplayStep s) {
    // Bits 1 and 2 trade places, as do 4 and 5, while 0 and 3 are kept: 0b010010, both going
    // right, becomes 0b100100, both going left.
    auto turn = [](uint8_t bits) {
        uint8_t out = bits & 0b001001;  // the jumps stay
        if (bits & 0b000010) out |= 0b000100;
        if (bits & 0b000100) out |= 0b000010;
        if (bits & 0b010000) out |= 0b100000;
        if (bits & 0b100000) out |= 0b010000;
        return out;
    };
    // Held and fresh are turned alike, or a new press would be marked on an action that is not
    // held.
    return {turn(s.held), turn(s.fresh)};
}

// The route is symmetric, so its replay must win whichever way the level is turned (with right
// and left exchanged when the characters trade places): mirroring flips the level and the spawn
// points, and the characters' rays and staffs must not care.
TEST_P(ReplayModifiers, TheRouteWinsMirroredAndSwapped) {
    Result<Replay> replay = Replay::load(player_fixture_dir() / "replays" / "chars_route.replay");
    ASSERT_TRUE(replay) << replay.error();
    if (GetParam().swap)
        for (ReplayStep& step : replay->steps) step = turned(step);
    register_scene(level_scene_path(5),
                   [] { return instantiate_scene("scenes/levels/chars_route"); });
    // The options are set before load_level so that the level is loaded with them, and the steps
    // are turned before play takes the replay by move.
    loader->load_single_level_options(5, WHEN_WINNING_NEXT, GetParam().mirror, GetParam().swap);
    loader->load_level();
    auto session = ReplaySession::play(tree, std::move(*replay));
    for (int i = 0; i < 400 && !session->finished(); ++i) {
        frames();
        session->after_frame();
    }
    EXPECT_TRUE(session->won()) << session->result_line();
}

INSTANTIATE_TEST_SUITE_P(Table, ReplayModifiers,
                         ::testing::Values(ModifierCase{"plain", 0, 0},
                                           ModifierCase{"mirrored", 1, 0},
                                           ModifierCase{"swapped", 0, 1},
                                           ModifierCase{"both", 1, 1}),
                         [](const ::testing::TestParamInfo<ModifierCase>& info) {
                             return std::string(info.param.what);
                         });

}  // namespace
}  // namespace sb::game::testing

namespace sb::game::testing {
namespace {

TEST(AttachedReplay, RecordsWithTheTreeAndEndsWithIt) {
    TempFolder folder;
    const auto path = folder.path() / "run.replay";
    CommandLine options;
    options.record = path.string();
    options.level = 3;
    {
        SceneTree tree;
        auto& input = InputMap::of(tree);
        for (const char* a : REPLAY_ACTIONS) input.add_action(a);
        std::string error;
        auto outcome = attach_replay(tree, options, error);
        ASSERT_TRUE(outcome) << error;
        EXPECT_FALSE(outcome->playing);
        input.action_press("up_r");
        // No after_frame is called here: the attached recording follows the tree by itself, one
        // step per iteration, so five iterations give five steps.
        for (int i = 0; i < 5; ++i) tree.iteration(SceneTree::PHYSICS_DELTA);
    }  // the tree goes first; the recording must let go of it cleanly
    Result<Replay> r = Replay::load(path);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->level, 3);
    ASSERT_EQ(r->steps.size(), 5u);
    EXPECT_EQ(r->steps[4].held, 0b001000);
}

TEST(AttachedReplay, AFileThatCannotBeUsedIsAnError) {
    SceneTree tree;
    CommandLine play;
    play.replay = "/nonexistent/run.replay";
    std::string error;
    EXPECT_FALSE(attach_replay(tree, play, error));
    EXPECT_NE(error.find("/nonexistent/run.replay"), std::string::npos) << error;
    CommandLine record;
    record.record = "/nonexistent/folder/run.replay";
    EXPECT_FALSE(attach_replay(tree, record, error));
    EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
    CommandLine neither;
    // The string still holds the message of the failed recording, so attach_replay has to clear
    // it. False with an empty error means there was nothing to attach, which a caller must tell
    // apart from a failure.
    EXPECT_FALSE(attach_replay(tree, neither, error));
    EXPECT_TRUE(error.empty());
}

}  // namespace
}  // namespace sb::game::testing
