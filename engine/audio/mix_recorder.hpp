// Writes what the game sounds like to a WAV file (16-bit stereo), for checking by ear or with sox.
//
//   auto& audio = audio_server(tree);
//   audio.open_loopback(48000);
//   ... build the scene, start the music ...
//   render_tree_audio_to_wav(tree, 10.0, "/tmp/music.wav");
#pragma once

#include <cstdint>
#include <filesystem>

#include "engine/core/result.hpp"

namespace sb {

class AudioServer;
class SceneTree;

// Mixes `seconds` of a loopback server's output into `file`. Returns the frames written.
Result<int64_t> render_mix_to_wav(AudioServer& server, double seconds,
                                  const std::filesystem::path& file);

// Runs `tree` frame by frame for `seconds` (frames of `frame_delta`) and writes the audio mixed
// in step with it, so the game's own timing (queues, fades, `finished`) is heard as it plays.
// The tree's server must be in loopback mode.
Result<int64_t> render_tree_audio_to_wav(SceneTree& tree, double seconds,
                                         const std::filesystem::path& file,
                                         double frame_delta = 1.0 / 60.0);

}  // namespace sb
