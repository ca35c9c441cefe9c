// Players without a sound card: the server is headless and every voice keeps time with the tree.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_stream_player.hpp"
#include "engine/audio/decibels.hpp"
#include "engine/core/log.hpp"

namespace sb {
namespace {

constexpr double FRAME = 1.0 / 60.0;

// Builds a mono sample of zeros; half a second at the default rate is 3000 values.
std::shared_ptr<AudioSample> silence(double seconds, int rate = 6000) {
    return AudioSample::from_pcm(std::vector<int16_t>(static_cast<size_t>(seconds * rate)), 1,
                                 rate);
}

// Time moves only through frames(), in steps of 1/60 s, so positions can be worked out exactly: 15
// frames are 0.25 s. The tree owns the players that add() returns.
struct Fixture {
    SceneTree tree;
    AudioStreamPlayer* add(double seconds, const std::string& name = "P") {
        auto* p = tree.root()->add<AudioStreamPlayer>(name);
        p->set_stream(silence(seconds));
        return p;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tree.iteration(FRAME);
    }
};

TEST(AudioPlayerHeadless, PositionFollowsTheTreeClockAtThePitchAndFinishesOnce) {
    struct Row {
        float pitch;
        // The sound's length divided by the pitch: at 1.5 it lasts 0.667 s, which is 40 frames.
        int frames_to_finish;  // of 1/60 s for a one-second sound
    };
    for (const Row& row : {Row{1.0f, 60}, Row{1.5f, 40}, Row{0.5f, 120}, Row{2.0f, 30}}) {
        SCOPED_TRACE(row.pitch);
        Fixture f;
        auto* p = f.add(1.0);
        int finished = 0;
        int finished_at = -1;
        p->finished.connect([&] {
            ++finished;
            // The handler runs inside an iteration that frames_drawn() has not counted yet, hence
            // the added one.
            finished_at = static_cast<int>(f.tree.frames_drawn()) + 1;
        });
        p->set_pitch_scale(row.pitch);
        EXPECT_EQ(audio_server(f.tree).mode(), AudioServer::Mode::Headless);
        p->play();
        EXPECT_TRUE(p->is_playing());
        f.frames(15);
        // The position is in seconds of the sound, not of the clock: 0.25 s at pitch 1.5 is 0.375.
        EXPECT_NEAR(p->playback_position(), 0.25 * row.pitch, 1e-9);
        // Together with the first 15 frames this goes well past the slowest row's 120, so a second
        // finish would be counted.
        f.frames(200);
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(finished_at, row.frames_to_finish);
        EXPECT_FALSE(p->is_playing());
        EXPECT_EQ(p->playback_position(), 0.0);
    }
}

TEST(AudioPlayerHeadless, LoopingWrapsAroundAndNeverFinishes) {
    Fixture f;
    auto* p = f.add(0.5);
    p->set_looping(true);
    int finished = 0;
    p->finished.connect([&] { ++finished; });
    p->play(0.25);
    f.frames(44);  // 0.25 + 0.7333: into the second lap
    // 0.25 + 44/60 is 0.98333, and taking off one lap of 0.5 leaves 0.48333.
    EXPECT_NEAR(p->playback_position(), 0.48333333, 1e-6);
    f.frames(6);
    // Six more frames make 1.08333, which is two whole laps and 0.08333.
    EXPECT_NEAR(p->playback_position(), 0.08333333, 1e-6);
    EXPECT_TRUE(p->is_playing());
    EXPECT_EQ(finished, 0);
    // Starting past the end of a loop starts where the lap would be.
    p->play(1.2);
    EXPECT_NEAR(p->playback_position(), 0.2, 1e-9);
}

// Twelve frames reach 0.2, and the 30 paused ones add nothing. A paused player still counts as
// playing, so is_playing() cannot be used to detect a pause.
TEST(AudioPlayerHeadless, PausingHoldsThePlaceAndPlayStartsAfresh) {
    Fixture f;
    auto* p = f.add(1.0);
    p->play();
    f.frames(12);
    p->set_stream_paused(true);
    f.frames(30);
    EXPECT_NEAR(p->playback_position(), 0.2, 1e-9);
    EXPECT_TRUE(p->is_playing());
    p->set_stream_paused(false);
    f.frames(6);
    EXPECT_NEAR(p->playback_position(), 0.3, 1e-9);
    p->set_stream_paused(true);
    // play() clears the pause and goes back to the start, so six frames later the place is 0.1 and
    // not 0.4.
    p->play();
    EXPECT_FALSE(p->stream_paused());
    f.frames(6);
    EXPECT_NEAR(p->playback_position(), 0.1, 1e-9);
}

// The level stops at its first 6 frames, 0.1 s, while the menu's Always mode lets it run through
// all 18, 0.3 s.
TEST(AudioPlayerHeadless, ATreePauseHoldsPausablePlayersOnly) {
    Fixture f;
    auto* level = f.add(1.0, "Level");
    auto* menu = f.add(1.0, "Menu");
    menu->set_process_mode(Node::ProcessMode::Always);
    level->play();
    menu->play();
    f.frames(6);
    f.tree.set_paused(true);
    f.frames(12);
    EXPECT_NEAR(level->playback_position(), 0.1, 1e-9);
    EXPECT_NEAR(menu->playback_position(), 0.3, 1e-9);
    EXPECT_FALSE(level->stream_paused());  // the tree's pause is not the player's own
    f.tree.set_paused(false);
    f.frames(6);
    EXPECT_NEAR(level->playback_position(), 0.2, 1e-9);
}

TEST(AudioPlayerHeadless, SeekAndStartingPointsAreKeptInsideTheStream) {
    Fixture f;
    auto* p = f.add(1.0);
    int finished = 0;
    p->finished.connect([&] { ++finished; });

    p->seek(0.5);  // not playing: nothing to move
    EXPECT_FALSE(p->is_playing());

    // NaN and negative starting points both become the beginning of the sound.
    p->play(std::nan(""));
    EXPECT_EQ(p->playback_position(), 0.0);
    p->seek(0.75);
    EXPECT_NEAR(p->playback_position(), 0.75, 1e-9);
    p->play(-3.0);
    EXPECT_EQ(p->playback_position(), 0.0);

    // Starting at or past the end counts as reaching it: finished on the next frame.
    p->play(5.0);
    EXPECT_TRUE(p->is_playing());
    EXPECT_EQ(finished, 0);
    f.frames(1);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(p->is_playing());

    p->play();
    // Seeking past the end ends the sound as starting there does, on the next frame and with its
    // own finished signal.
    p->seek(2.0);
    f.frames(1);
    EXPECT_EQ(finished, 2);
}

// A placeholder has no length, so its end is reached on the first frame and whatever waits for the
// finished signal still gets it.
TEST(AudioPlayerHeadless, AMissingSoundIsSilenceThatStillFinishes) {
    Fixture f;
    auto* p = f.tree.root()->add<AudioStreamPlayer>();
    p->set_stream(AudioSample::placeholder("/data/assets/sounds/gone.wav"));
    int finished = 0;
    p->finished.connect([&] { ++finished; });
    p->play();
    f.frames(1);
    EXPECT_EQ(finished, 1);

    // No stream at all: there is nothing to play, and nothing finishes.
    auto* empty = f.tree.root()->add<AudioStreamPlayer>();
    empty->play();
    f.frames(1);
    EXPECT_FALSE(empty->is_playing());
}

// The handlers run while the server is updating its voices, so that update has to cope with a
// voice that starts again or disappears under it.
TEST(AudioPlayerHeadless, FinishedHandlersMayRestartOrDestroyPlayers) {
    Fixture f;
    auto* again = f.add(0.1, "Again");
    auto* doomed = f.add(0.1, "Doomed");
    auto* other = f.add(1.0, "Other");
    int restarts = 0;
    again->finished.connect([&] {
        ++restarts;
        again->play();
    });
    // Destroyed at once, from inside the server's own update.
    doomed->finished.connect([&] { f.tree.root()->remove_child(doomed); });
    again->play();
    doomed->play();
    other->play();
    // A sound of 0.1 s lasts 6 frames, so the first player restarts at frames 6 and 12 and is one
    // frame into its third run at 13.
    f.frames(13);
    EXPECT_EQ(restarts, 2);
    EXPECT_TRUE(again->is_playing());
    EXPECT_EQ(f.tree.root()->find_child("Doomed"), nullptr);
    // The voices of the restarted player and the long one remain; the destroyed player's voice
    // went with it.
    EXPECT_EQ(audio_server(f.tree).voice_count(), 2u);
    EXPECT_NEAR(other->playback_position(), 13 * FRAME, 1e-9);
}

TEST(AudioPlayerHeadless, PlayersLiveInTreesAutoplayOnEnteringAndStopOnLeaving) {
    SceneTree tree;
    auto owned = std::make_unique<AudioStreamPlayer>();
    AudioStreamPlayer* p = owned.get();
    p->set_stream(silence(1.0));
    // This request is dropped, not kept for later: it is autoplay that starts the sound on
    // entering.
    p->play();  // outside a tree there is no device to play on
    EXPECT_FALSE(p->is_playing());
    p->autoplay = true;
    p->set_volume_db(-6.0f);
    tree.root()->add_child(std::move(owned));
    EXPECT_TRUE(p->is_playing());
    EXPECT_EQ(p->volume_db(), -6.0f);

    int finished = 0;
    p->finished.connect([&] { ++finished; });
    // remove_child() hands the ownership back, so p stays valid and the same player can enter the
    // tree again below.
    auto back = tree.root()->remove_child(p);
    EXPECT_FALSE(p->is_playing());
    // Two seconds pass, twice the sound's length, to show that leaving the tree silences the
    // player without a finished signal then or later.
    for (int i = 0; i < 120; ++i) tree.iteration(FRAME);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(audio_server(tree).voice_count(), 0u);

    // Replacing the stream stops the old one.
    tree.root()->add_child(std::move(back));
    // Autoplay works on each entry, not just the first.
    EXPECT_TRUE(p->is_playing());
    p->set_stream(silence(0.5));
    EXPECT_FALSE(p->is_playing());
}

// Out-of-range pitches are brought into range, with 16 as the top, and NaN leaves the pitch as it
// was. Minus infinity is a valid volume: it means a gain of exactly zero.
TEST(AudioPlayerHeadless, SettingsRejectNonsense) {
    Fixture f;
    auto* p = f.add(1.0);
    p->set_pitch_scale(0.0f);
    EXPECT_GT(p->pitch_scale(), 0.0f);
    p->set_pitch_scale(1000.0f);
    EXPECT_EQ(p->pitch_scale(), 16.0f);
    p->set_pitch_scale(std::nanf(""));
    EXPECT_EQ(p->pitch_scale(), 16.0f);
    p->set_volume_db(std::nanf(""));
    EXPECT_EQ(p->volume_db(), 0.0f);
    p->set_volume_db(-INFINITY);
    EXPECT_EQ(db_to_linear(p->volume_db()), 0.0f);
}

TEST(AudioBuses, GainsChainThroughTheMasterAndBadIndexesAreReported) {
    AudioServer server;
    ASSERT_EQ(server.bus_count(), 4);
    EXPECT_EQ(server.bus_index("Master"), 0);
    EXPECT_EQ(server.bus_index("Music"), 1);
    EXPECT_EQ(server.bus_index("Effects"), 2);
    EXPECT_EQ(server.bus_index("Effects2"), 3);
    EXPECT_EQ(server.bus_index("Voices"), -1);

    server.set_bus_volume_db(0, -6.0f);
    server.set_bus_volume_db(1, -6.0f);
    // Decibels add where gains multiply: -6 on the bus and -6 on the master make -12. The master's
    // own gain counts its volume once.
    EXPECT_NEAR(server.bus_gain(1), db_to_linear(-12.0f), 1e-6);
    EXPECT_NEAR(server.bus_gain(2), db_to_linear(-6.0f), 1e-6);
    EXPECT_NEAR(server.bus_gain(0), db_to_linear(-6.0f), 1e-6);
    EXPECT_NEAR(server.bus_gain(9), db_to_linear(-6.0f), 1e-6);  // unknown: the master alone

    server.set_bus_mute(1, true);
    EXPECT_EQ(server.bus_gain(1), 0.0f);
    EXPECT_NEAR(server.bus_gain(3), db_to_linear(-6.0f), 1e-6);
    server.set_bus_mute(0, true);
    EXPECT_EQ(server.bus_gain(3), 0.0f);
    server.set_bus_volume_db(2, -INFINITY);
    // The master is unmuted first, so the zero that follows can come only from bus 2's own volume.
    server.set_bus_mute(0, false);
    EXPECT_EQ(server.bus_gain(2), 0.0f);

    log::Capture capture;
    // With four buses, 4 is the first index past the end; it and -1 must each print one line.
    server.set_bus_volume_db(4, 0.0f);
    server.set_bus_mute(-1, true);
    EXPECT_EQ(capture.count("there is no bus"), 2u) << capture.text();
    server.set_bus_volume_db(1, std::nanf(""));
    EXPECT_EQ(server.bus_volume_db(1), -6.0f);
}

TEST(AudioPlayer2D, GainAndPanFollowTheListener) {
    SceneTree tree;
    auto& server = audio_server(tree);
    auto* p = tree.root()->add<AudioStreamPlayer2D>();
    p->set_stream(silence(10.0));
    p->set_max_distance(400.0f);
    p->play();

    struct Row {
        Vec2 at;
        float attenuation;
        float gain;
        float pan;
    };
    const Row rows[] = {
        {{100, 50}, 1.0f, 1.0f, 0.0f},    // on the listener
        {{300, 50}, 1.0f, 0.5f, 1.0f},    // 200 to the right: half the distance, fully right
        {{0, 50}, 2.0f, 0.5625f, -0.5f},  // 100 to the left, steeper fall-off
        {{100, 450}, 1.0f, 0.0f, 0.0f},   // at the edge of hearing
        {{-900, 50}, 1.0f, 0.0f, -1.0f},  // beyond it
    };
    server.set_listener_2d({100, 50}, 200.0f);
    for (const Row& row : rows) {
        p->position = row.at;
        p->set_attenuation(row.attenuation);
        // Moving the node is not enough; the voice takes its new gain and pan during the
        // iteration.
        tree.iteration(FRAME);
        EXPECT_NEAR(p->voice().positional_gain(), row.gain, 1e-5) << row.at.x << "," << row.at.y;
        EXPECT_NEAR(p->voice().pan(), row.pan, 1e-5) << row.at.x << "," << row.at.y;
    }
    p->set_panning_strength(0.0f);
    p->position = {300, 50};
    tree.iteration(FRAME);
    EXPECT_EQ(p->voice().pan(), 0.0f);

    server.clear_listener_2d();
    tree.iteration(FRAME);
    // The player is still 200 away, where a listener would give 0.5; without one, distance no
    // longer counts.
    EXPECT_EQ(p->voice().positional_gain(), 1.0f);
}

}  // namespace
}  // namespace sb
