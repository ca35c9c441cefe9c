// The music controller with the game's own pieces, headless: every player keeps time with the
// tree's clock, so the queue, the hand-overs, the fades and the wobble run as they do on a device.
// What the mix sounds like at a seam is measured in tests/gl/music_loopback_test.cpp.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_server.hpp"
#include "engine/audio/audio_stream.hpp"
#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/timer.hpp"
#include "game/persistence/save_load.hpp"
#include "game/presentation/music_controller.hpp"
#include "game/state/global.hpp"
#include "tests/engine/audio/test_tones.hpp"
#include "tests/game/save_config_support.hpp"

namespace sb::game {
namespace {

// Drives the music controller on a headless scene tree and checks which piece sounds, on which of
// two players, and at what volume and pitch. The fixture puts a new controller in its tree; a test
// asks for music, steps the tree frame by frame and reads the queue, the playback positions and
// the layer volumes. Level and menu pieces alternate on one pair of players, the final level's
// layered piece on another, and both pairs share one active index. Table tests reuse one
// controller, so each of their rows begins with a new play_levels_music call. The volume test
// builds its own trees, because it needs a save store in place before the first frame.
constexpr double FRAME = 1.0 / 60.0;
using Names = std::vector<std::string>;

// The tree is declared before the pointer into it, and gtest builds a new fixture for each test,
// so no queue or fade carries over from one test to the next.
class MusicTest : public ::testing::Test {
  protected:
    void SetUp() override { music = tree.root()->add_child_typed(build_music_controller()); }

    // Rounds to the nearest whole frame: 0.05 s is 3 frames and 4.1 s is 246. Cutting off instead
    // could lose a frame when the division lands just under a whole number, and the checks that
    // count frames would then be early.
    void run(double seconds) {
        for (long i = std::lround(seconds / FRAME); i > 0; --i) tree.iteration(FRAME);
    }
    // Names in playing order; the front one is the piece that sounds now, not the next to come.
    Names queue() const {
        Names out;
        for (const auto& s : music->streams_queue()) out.push_back(music->piece_name(s.get()));
        return out;
    }
    AudioStreamPlayer* loop(int i) const {
        return music->music_players[static_cast<size_t>(i)].get();
    }
    AudioStreamPlayer* layers(int i) const {
        return music->music_players_layers[static_cast<size_t>(i)].get();
    }
    // The active index is shared with the layer pair, but this looks it up in the loop pair. While
    // the final level's piece plays, use layers() with the index instead.
    AudioStreamPlayer* active_loop() const { return loop(music->active_music_player_index()); }
    std::string playing() const { return music->piece_name(active_loop()->stream().get()); }
    double length(MusicPiece p) { return music->piece(p)->length(); }
    // Volumes belong to a stream, not to a player, so the first index picks the stream and the
    // second the layer within it. 0 dB is full volume and -60 dB is where a faded-out layer rests.
    float layer_db(int stream, int layer) const {
        return music->layered_stream(stream)->layer_volume_db(layer);
    }

    SceneTree tree;
    MusicController* music = nullptr;
};

TEST(MusicRows, EachMusicLevelLeadsToItsStretchOfTheCastle) {
    // The levels sit on both sides of the borders, so a border moved by one shows up: 10 still
    // leads to loop_1 while 11 already leads to loop_2. Stretches that start at 40, 50 and 90 have
    // no bridge and give a single piece.
    struct Row {
        int level;
        Names pieces;
    };
    // clang-format off
    const Row rows[] = {
        {0, {"loop_0_intro", "loop_0"}},   {1, {"loop_0_bridge", "loop_1"}},
        {10, {"loop_0_bridge", "loop_1"}}, {11, {"loop_1_bridge", "loop_2"}},
        {19, {"loop_1_bridge", "loop_2"}}, {20, {"loop_2_bridge", "loop_3"}},
        {30, {"loop_3_bridge", "loop_4"}}, {39, {"loop_3_bridge", "loop_4"}},
        {40, {"loop_5"}},                  {49, {"loop_5"}},
        {50, {"loop_6"}},                  {60, {"loop_6_bridge", "loop_7"}},
        {70, {"loop_7_bridge", "loop_8"}}, {80, {"loop_8_bridge", "loop_9"}},
        {84, {"loop_8_bridge", "loop_9"}}, {85, {"loop_9_bridge", "loop_10"}},
        {89, {"loop_9_bridge", "loop_10"}},{90, {"loop_11"}},
        {94, {"loop_11"}},                 {95, {"loop_11_bridge", "loop_12"}},
        {100, {"loop_11_bridge", "loop_12"}},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        Names got;
        // Compared by name rather than by enum value, so a failed row prints readable pieces.
        for (MusicPiece p : music_row(row.level)) got.push_back(music_piece_name(p));
        EXPECT_EQ(got, row.pieces);
    }
}

TEST_F(MusicTest, EveryPieceIsTheGamesOwnFile) {
    for (int i = 0; i < MUSIC_PIECE_COUNT; ++i) {
        // The cast gives null for a stream of another kind, and the assertion below stops the test
        // before it is used.
        auto* sample = dynamic_cast<AudioSample*>(music->pieces[static_cast<size_t>(i)].get());
        ASSERT_TRUE(sample);
        EXPECT_FALSE(sample->is_placeholder()) << sample->name();
        EXPECT_TRUE(sample->streams()) << sample->name();
    }
    // The final level's piece is a synchronized stream on the layer players, outside the table
    // walked above, so its eight layers are checked separately.
    auto final_piece = std::dynamic_pointer_cast<AudioStreamSynchronized>(layers(0)->stream());
    ASSERT_TRUE(final_piece);
    EXPECT_EQ(final_piece->layer_count(), 8);
    EXPECT_NE(layers(0)->stream(), layers(1)->stream());  // each player mixes its own layers
    for (int k = 0; k < 8; ++k) EXPECT_FALSE(final_piece->layer(k)->is_placeholder());
}

TEST_F(MusicTest, TheQueueMovesOnlyForwardAndKeepsTheLastTarget) {
    struct Row {
        const char* name;
        int fresh_start;
        // Levels reported one after another with no frame between them, so no piece can run out
        // and the queue is the result of the calls alone.
        std::vector<int> changes;
        Names queue;
    };
    // A fresh start skips the bridge: level 10 queues just loop_1. A later change appends the
    // bridge and its loop, unless that loop is already the target, so 11, 12, 11 adds them once.
    // Going back from 20 to 15 adds nothing. Leaving level 0 during the intro drops the waiting
    // loop_0 and puts loop_0_bridge and loop_1 in its place.
    const Row rows[] = {
        {"levels 1, 2, 3 in turn", 1, {2, 3}, {"loop_1"}},
        {"10 to 11", 10, {11}, {"loop_1", "loop_1_bridge", "loop_2"}},
        {"11 twice", 10, {11, 12, 11}, {"loop_1", "loop_1_bridge", "loop_2"}},
        {"19 to 20 before the bridge",
         10,
         {11, 15, 19, 20},
         {"loop_1", "loop_1_bridge", "loop_2", "loop_2_bridge", "loop_3"}},
        {"back from 20 to 15", 20, {15}, {"loop_3"}},
        {"fresh at 45", 45, {}, {"loop_5"}},
        {"fresh at 0", 0, {}, {"loop_0_intro", "loop_0"}},
        {"tutorial left during the intro", 0, {1}, {"loop_0_intro", "loop_0_bridge", "loop_1"}},
        {"no bridge after loop 4", 39, {40, 50}, {"loop_4", "loop_5", "loop_6"}},
        {"fresh at 100", 100, {}, {"loop_12"}},
        {"fresh at 101", 101, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Replaces whatever the row before left in the queue and starts again on player 0, which
        // is why the rows can share a controller.
        music->play_levels_music(row.fresh_start);
        for (int level : row.changes) music->change_level_music(level);
        EXPECT_EQ(queue(), row.queue);
        EXPECT_EQ(music->last_level_music_on(), row.fresh_start == 101);
        // Level 101 plays on the layer pair and leaves this queue empty, so there is no front
        // piece to compare.
        if (!row.queue.empty()) {
            EXPECT_EQ(music->active_music_player_index(), 0);
            EXPECT_EQ(music->piece_name(loop(0)->stream().get()), row.queue.front());
            EXPECT_TRUE(loop(0)->is_playing());
        }
    }
}

// Each piece's first sample sounds exactly where the one before it reaches its last bar: the
// start times add up as lengths minus the overlap, whatever the frame times were.
TEST_F(MusicTest, QueuedPiecesPlayOnceEachInTheirBarsAndTheLastOneRepeats) {
    music->play_levels_music(10);
    music->change_level_music(11);
    music->change_level_music(20);
    // loop_3 stands twice: its second start is the first repeat of the last piece, which the queue
    // has to produce without a new request.
    const MusicPiece order[] = {MusicPiece::loop_1, MusicPiece::loop_1_bridge,
                                MusicPiece::loop_2, MusicPiece::loop_2_bridge,
                                MusicPiece::loop_3, MusicPiece::loop_3};
    Names heard;
    std::vector<double> starts;
    double now = 0.0;
    int active = -1;
    AudioStreamPlayer* watched = nullptr;
    double watch_until = -1.0;
    // The limit of 400 simulated seconds ends the loop if a hand-over fails to come; the size
    // assertions below then fail instead of the test hanging.
    while (starts.size() < std::size(order) && now < 400.0) {
        // A changed index marks a hand-over. Starting from -1 makes the first piece count as one
        // too.
        if (music->active_music_player_index() != active && heard.size() < std::size(order)) {
            active = music->active_music_player_index();
            heard.push_back(playing());
            watched = active_loop();
            watch_until = now + 1.0;
        }
        tree.iteration(FRAME);
        now += FRAME;
        if (watched && now >= watch_until) {
            // The player has been sounding for a while: when did its sample 0 play?
            starts.push_back(now - watched->playback_position());
            watched = nullptr;
        }
    }
    ASSERT_EQ(heard.size(), std::size(order));
    ASSERT_EQ(starts.size(), std::size(order));
    double expected = 0.0;
    for (size_t i = 0; i < std::size(order); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(heard[i], music_piece_name(order[i]));
        EXPECT_NEAR(starts[i], expected, 1e-6);
        // The next piece comes in before this one ends. With a 20 s piece and a 2 s overlap, for
        // example, it would start 18 s later, and such steps add up along the row.
        expected += length(order[i]) - MusicController::MUSIC_LOOP_FADE_DURATION;
    }
    // Played pieces have left the queue, while the last one stays in it to be repeated.
    EXPECT_EQ(queue(), Names{"loop_3"});
}

TEST_F(MusicTest, LeavingTheTutorialDuringItsIntroGoesStraightToTheBridge) {
    // No menu came first (a level from the command line): the queue runs all the same.
    ASSERT_TRUE(music->paused());
    music->play_levels_music(0);
    // Still inside the intro, so loop_0 is waiting in the queue when the level changes.
    run(3.0);
    music->change_level_music(1);
    Names heard{playing()};
    // At most 3000 frames, or 50 s, so a queue that gets stuck fails the comparison below instead
    // of looping on.
    for (int i = 0; i < 3000 && heard.size() < 3; ++i) {
        tree.iteration(FRAME);
        // A name is noted when it differs from the last one, so loop_0 would appear in the list if
        // it were played between the intro and the bridge.
        if (playing() != heard.back()) heard.push_back(playing());
    }
    EXPECT_EQ(heard, (Names{"loop_0_intro", "loop_0_bridge", "loop_1"}));
}

TEST_F(MusicTest, TheMenuThemeRepeatsItsThreeBeatTailAndIsNeverRestarted) {
    music->play_main_menu_music();
    EXPECT_FALSE(music->paused());
    EXPECT_TRUE(music->main_menu_music_on());
    // Ten seconds in, a restart would be plain to see: the position would jump back to 0.
    run(10.0);
    double at = loop(0)->playback_position();
    music->play_main_menu_music();
    EXPECT_DOUBLE_EQ(loop(0)->playback_position(), at);

    // The repeat starts three beats before the end, on player B.
    double len = music->main_menu_music->length();
    double hand_over = len - MusicController::MAIN_MENU_MUSIC_LOOP_FADE_DURATION;
    // Ten seconds have already passed, so this stops half a second after the hand-over, while both
    // players sound.
    run(hand_over - 10.0 + 0.5);
    ASSERT_EQ(music->active_music_player_index(), 1);
    // Both positions advance together, so their difference stays at the moment of the hand-over:
    // half a second later player A is at hand_over + 0.5 and player B at 0.5.
    EXPECT_NEAR(loop(0)->playback_position() - loop(1)->playback_position(), hand_over, 1e-6);
    // Played on either player, the theme is left alone.
    double b = loop(1)->playback_position();
    music->play_main_menu_music();
    EXPECT_DOUBLE_EQ(loop(1)->playback_position(), b);
    EXPECT_TRUE(loop(0)->is_playing());
    EXPECT_EQ(queue(), Names{"main_menu_music"});
}

TEST_F(MusicTest, TheWobbleMovesBothPlayersThenBringsThemBackOneByOne) {
    struct Row {
        const char* name;
        int level;
        // One wobble is three of these steps: both players go off pitch, then player A comes back,
        // then player B.
        double step;
        bool layer_pair;
    };
    const Row rows[] = {
        {"level music", 30, MusicController::DEATH_DISTORTION_DURATION, false},
        {"final level", 101, MusicController::DEATH_DISTORTION_DURATION_LAST_LEVEL, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        music->play_levels_music(row.level);
        AudioStreamPlayer* a = row.layer_pair ? layers(0) : loop(0);
        AudioStreamPlayer* b = row.layer_pair ? layers(1) : loop(1);
        music->death_distortion();
        run(row.step);
        float pitch = a->pitch_scale();
        // The wobble may go up or down by a tenth, so either pitch is accepted; the checks after
        // it hold player B to the same choice.
        EXPECT_TRUE(std::abs(pitch - 1.1f) < 1e-4f || std::abs(pitch - 0.9f) < 1e-4f) << pitch;
        EXPECT_FLOAT_EQ(b->pitch_scale(), pitch);
        run(row.step);
        EXPECT_FLOAT_EQ(a->pitch_scale(), 1.0f);
        EXPECT_FLOAT_EQ(b->pitch_scale(), pitch);
        run(row.step);
        EXPECT_FLOAT_EQ(b->pitch_scale(), 1.0f);

        // A second death within the wobble finishes the first one at once.
        music->death_distortion();
        // One and a half steps in, player A is on its way back but not there yet, so the reset by
        // the next call can be seen.
        run(row.step * 1.5);
        EXPECT_NE(a->pitch_scale(), 1.0f);
        music->death_distortion();
        // Read before another frame runs: the second call itself must put both pitches back, not a
        // later step of the wobble.
        EXPECT_FLOAT_EQ(a->pitch_scale(), 1.0f);
        EXPECT_FLOAT_EQ(b->pitch_scale(), 1.0f);
        // Lets the second wobble run its three steps out, so the part below starts from normal
        // pitch.
        run(row.step * 3);
        // Leaving in the middle of a wobble does not leave the next music out of tune.
        music->death_distortion();
        run(row.step * 0.5);
        music->play_main_menu_music();
        EXPECT_FLOAT_EQ(loop(0)->pitch_scale(), 1.0f);
        EXPECT_FLOAT_EQ(loop(1)->pitch_scale(), 1.0f);
        music->stop_music();
    }
}

TEST_F(MusicTest, TheFinalLevelOpensAloneAndItsBaseComesInWithTheTimer) {
    music->play_levels_music(101);
    EXPECT_EQ(music->current_music_level(), 101);
    EXPECT_TRUE(layers(0)->is_playing());
    EXPECT_FALSE(layers(1)->is_playing());
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(layer_db(0, k), k == 0 ? 0.0f : -60.0f);
        // Stream 1 is set up for the repeat, so it starts with the base, layer 1, at full volume
        // and the opening, layer 0, silent.
        EXPECT_EQ(layer_db(1, k), k == 1 ? 0.0f : -60.0f);
    }
    // Layer 1 takes 4 s to come in once the timer fires; the extra 0.1 s covers the frames lost at
    // the start of the timer and the fade.
    run(MusicController::LAYER_0_WAIT + 4.1);
    EXPECT_EQ(layer_db(0, 1), 0.0f);
    // By now 8.1 s have passed since the timer. With layer 1's times from the fade table, the
    // opening starts to fade at 0.83 * 4 = 3.32 s and is silent at 7.32 s.
    run(4.0);
    EXPECT_EQ(layer_db(0, 0), -60.0f);

    // The piece repeats on the other player a bar before its end; the opening is not heard again.
    double len = layers(0)->stream()->length();
    double hand_over = len - MusicController::MUSIC_LAYER_FADE_DURATION;
    // Takes off the time already run, so the test stands half a second after the hand-over.
    run(hand_over - MusicController::LAYER_0_WAIT - 8.1 + 0.5);
    ASSERT_EQ(music->active_music_player_index(), 1);
    EXPECT_NEAR(layers(0)->playback_position() - layers(1)->playback_position(), hand_over, 1e-6);
    // One more hand-over brings player A back. Its stream has kept its faded volumes, so the
    // repeat has the base in it and not the opening.
    run(hand_over);
    ASSERT_EQ(music->active_music_player_index(), 0);
    EXPECT_EQ(layer_db(0, 0), -60.0f);
    EXPECT_EQ(layer_db(0, 1), 0.0f);
}

TEST_F(MusicTest, ALayerChangeFollowsTheFadeTable) {
    struct Row {
        int layer;
        double fade_in;
        double fade_out;
    };
    const Row rows[] = {{1, 4.0, 4.0}, {2, 4.0, 4.0}, {3, 6.5, 6.5}, {4, 4.0, 4.0},
                        {5, 2.0, 1.0}, {6, 4.0, 6.0}, {7, 5.0, 5.0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.layer);
        music->play_levels_music(101);
        run(1.0);
        music->change_to_layer(row.layer);
        // The pending timer would otherwise bring the base in over the layer just chosen.
        EXPECT_TRUE(music->layer_0_timer->is_stopped());
        run(row.fade_in / 2);
        // The fade is linear in decibels, so half the time gives half of 60 dB. The shortest
        // fade-in, 2 s, moves 0.5 dB a frame, so the 0.6 dB margin allows about one frame.
        EXPECT_NEAR(layer_db(0, row.layer), -30.0f, 0.6f);
        EXPECT_EQ(layer_db(0, row.layer), layer_db(1, row.layer));  // both streams at once
        run(row.fade_in / 2);
        EXPECT_EQ(layer_db(0, row.layer), 0.0f);
        EXPECT_EQ(layer_db(1, row.layer), 0.0f);
        // The others start fading at 0.83 of the fade-in and take the table's fade-out time.
        double fade_starts = 0.83 * row.fade_in;
        int other = row.layer == 1 ? 0 : 1;
        // The middle of the fade-out can be measured only if it is still ahead. For layer 5 the
        // fade-out starts at 0.83 * 2 = 1.66 s and is halfway at 2.16 s, later than the 2 s
        // already run.
        if (fade_starts + row.fade_out / 2 > row.fade_in) {
            run(fade_starts + row.fade_out / 2 - row.fade_in);
            // The fade-out starts on the frame after its timer: a frame is 1 dB of a 1 s fade.
            EXPECT_NEAR(layer_db(0, other), -30.0f, 60.0 * 1.5 * FRAME / row.fade_out);
            run(row.fade_out / 2 + 0.05);
        } else {
            run(fade_starts + row.fade_out - row.fade_in + 0.05);
        }
        for (int k = 0; k < 8; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(layer_db(0, k), k == row.layer ? 0.0f : -60.0f);
            EXPECT_EQ(layer_db(1, k), k == row.layer ? 0.0f : -60.0f);
        }
    }
}

TEST_F(MusicTest, ALayerOutsideThePieceChangesNothingAndSaysSoOnce) {
    music->change_to_layer(3);  // no final-level music yet: nothing to change, nothing to say
    music->play_levels_music(101);
    log::Capture capture;
    // Three wrong numbers in a row give one message, about the first of them; the exact text
    // comparison below would catch a second line.
    for (int bad : {8, -1, 99}) music->change_to_layer(bad);
    // Layer 0 is inside the piece but not a layer to change to: the call writes no message and
    // leaves the opening volumes as they are.
    music->change_to_layer(0);
    run(10.0);
    EXPECT_EQ(capture.text(), "music: there is no layer 8 in the final level's piece (it has 8)\n");
    EXPECT_EQ(layer_db(0, 0), 0.0f);
    EXPECT_EQ(layer_db(1, 1), 0.0f);
    EXPECT_EQ(layer_db(0, 2), -60.0f);
}

TEST_F(MusicTest, ARestartOfTheFinalLevelLeavesOnlyTheBaseAfterFiveSeconds) {
    music->play_levels_music(101);
    run(1.0);
    music->change_to_layer(5);
    run(3.0);
    // Layer 5 is fully in by now, as its change takes 1.66 + 1 = 2.66 s. Layer 7 needs 5 s to come
    // in, so the restart below catches it halfway.
    music->change_to_layer(7);
    run(2.0);
    double at = layers(0)->playback_position();
    music->death_distortion();
    music->reset_last_level_music();
    run(1.0);
    // The base is back at full volume within a second on both streams, while layer 7 is still on
    // its way down.
    EXPECT_EQ(layer_db(0, 1), 0.0f);
    EXPECT_EQ(layer_db(1, 1), 0.0f);
    EXPECT_GT(layer_db(0, 7), -60.0f);
    run(4.05);
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(layer_db(0, k), k == 1 ? 0.0f : -60.0f);
        EXPECT_EQ(layer_db(1, k), k == 1 ? 0.0f : -60.0f);
    }
    // The piece played on (a little off its clock by the wobble); the cancelled fades stay gone.
    EXPECT_NEAR(layers(0)->playback_position(), at + 5.05, 0.05);
    // Layer 7's change would have faded the others 0.83 * 5 = 4.15 s after it began, which falls
    // inside the restart. Left running, this timer would have taken the base away again.
    EXPECT_TRUE(music->layer_change_timer->is_stopped());
}

TEST_F(MusicTest, PauseHoldsThePlaceAndTheQueueAndResumeCarriesOn) {
    music->play_levels_music(10);
    music->change_level_music(11);
    double hand_over = length(MusicPiece::loop_1) - MusicController::MUSIC_LOOP_FADE_DURATION;
    // Stops one second short of the hand-over, so the pause of 5 s outlasts what is left of the
    // cooldown.
    run(hand_over - 1.0);
    double at = loop(0)->playback_position();
    music->pause_music();
    run(5.0);
    EXPECT_DOUBLE_EQ(loop(0)->playback_position(), at);
    EXPECT_EQ(music->active_music_player_index(), 0);
    EXPECT_LE(music->queue_cooldown(), 0.0);  // kept counting while paused
    music->resume_music();
    run(1.0);
    EXPECT_NEAR(loop(0)->playback_position(), at + 1.0, 1e-6);
    // The cooldown ran out during the pause, so the bridge must come in within this second. Player
    // A goes on through its tail meanwhile, which is why its position still moved by a full
    // second.
    EXPECT_EQ(playing(), "loop_1_bridge");

    // The keyboard test's cooldown holds the next hand-over for a second.
    music->add_queue_cooldown();
    EXPECT_DOUBLE_EQ(music->queue_cooldown(), MusicController::KEYBOARD_TEST_COOLDOWN);

    // After the final level the menu theme is the pair in use: pausing and resuming keeps it.
    music->play_levels_music(101);
    music->stop_music();
    music->play_main_menu_music();
    run(2.0);
    music->pause_music();
    run(1.0);
    music->resume_music();
    run(1.0);
    // Two seconds before the pause and one after it; the paused second does not count.
    EXPECT_NEAR(loop(0)->playback_position(), 3.0, 1e-6);
}

TEST_F(MusicTest, APieceThatRanOutIsFollowedAtOnce) {
    music->play_levels_music(1);
    run(3.0);
    loop(0)->stop();  // as when a long stall outlasted the piece on the device
    tree.iteration(FRAME);
    // A single frame is enough to move on. Level 1 queued one piece, so the one that follows is
    // loop_1 again, on the other player.
    EXPECT_EQ(music->active_music_player_index(), 1);
    EXPECT_TRUE(loop(1)->is_playing());
    EXPECT_EQ(playing(), "loop_1");
}

TEST(MusicVolumes, SavedLevelsSetTheBusesAndMissingOnesAreSaved) {
    // The global state outlives a test, so it is set afresh before the trees are built.
    Global::reinit(BuildFlags{false, false});
    test::TempDir dir;
    SaveLoadConfig config = scratch_save_config(dir.path());
    {
        // The first tree is gone before the second one opens the same folder, so the second store
        // can only know the levels from the saved file.
        SceneTree tree;
        auto* store = tree.root()->add<SaveLoad>(config);
        // Without an "audio" section the controller has to write the defaults itself during the
        // first frame.
        store->delete_settings("audio");
        auto* music = tree.root()->add_child_typed(build_music_controller());
        music->save_load = store;
        tree.iteration(FRAME);
        EXPECT_EQ(store->get_loaded_settings()["audio"],
                  (Value{{"master", 100}, {"music", 100}, {"sounds", 100}}));
        EXPECT_EQ(audio_server(tree).bus_volume_db(1), 0.0f);  // left as it was
        store->save_settings("audio", Value{{"master", 50}, {"music", 70}, {"sounds", 0}});
    }
    SceneTree tree;
    auto* store = tree.root()->add<SaveLoad>(config);
    auto* music = tree.root()->add_child_typed(build_music_controller());
    music->save_load = store;
    tree.iteration(FRAME);
    auto& server = audio_server(tree);
    // Half the amplitude is 20 * log10(0.5) = -6.0206 dB. Music reaches the same value from 70,
    // because its scale runs to 140.
    EXPECT_NEAR(server.bus_volume_db(0), -6.0206f, 1e-3f);
    EXPECT_NEAR(server.bus_volume_db(1), -6.0206f, 1e-3f);  // 70 of 140
    // The logarithm of 0 is minus infinity, which means silence. The one "sounds" level sets both
    // bus 2 and bus 3.
    EXPECT_TRUE(std::isinf(server.bus_volume_db(2)) && server.bus_volume_db(2) < 0.0f);
    EXPECT_TRUE(std::isinf(server.bus_volume_db(3)) && server.bus_volume_db(3) < 0.0f);
}

}  // namespace
}  // namespace sb::game
