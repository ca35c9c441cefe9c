// The two shared players of the interface sounds: a sound on the first player is never cut.
#include <gtest/gtest.h>

#include "engine/audio/audio_stream.hpp"
#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/scene_tree.hpp"
#include "game/presentation/ui_sounds.hpp"

namespace sb::game {
namespace {

// A second of silence at 44.1 kHz: long enough to be still playing.
std::shared_ptr<sb::AudioStream> second_of_sound() {
    return sb::AudioSample::from_pcm(std::vector<int16_t>(44100, 0), 1, 44100);
}

TEST(UiSounds, ABusyFirstPlayerPlaysOnWhileTheSecondTakesEachNewSound) {
    SceneTree tree;
    auto* sounds = tree.root()->add<UiSounds>();
    auto* first = sounds->add<AudioStreamPlayer>("first");
    auto* second = sounds->add<AudioStreamPlayer>("second");
    sounds->ui_players = {first, second};
    auto a = second_of_sound();
    auto b = second_of_sound();
    auto c = second_of_sound();
    sounds->play_sound(a);
    sounds->play_sound(b);
    sounds->play_sound(c);
    EXPECT_EQ(first->stream(), a);
    EXPECT_TRUE(first->is_playing());
    EXPECT_EQ(second->stream(), c);
    EXPECT_TRUE(second->is_playing());
    // Once the first is free it takes the next one.
    first->stop();
    sounds->play_sound(b);
    EXPECT_EQ(first->stream(), b);
    EXPECT_EQ(second->stream(), c);
}

}  // namespace
}  // namespace sb::game
