// All the game's music: the main-menu theme, the level music (a chain of loops and bridges that
// moves forward with the player's progress and never back), the layered piece of the final level,
// the pitch wobble on deaths and resets, pausing with the pause menu, and the saved bus volumes.
//
// Pieces join without a gap on two alternating players: the next piece starts on the idle one a
// bar before the current piece ends, on the exact sample (`play_in_step`), and the current piece's
// last bar rings out under it. The final level's piece does the same on a pair of layered players
// whose layers fade in and out as the player climbs.
//
// It keeps running while the tree is paused: a death freezes the tree, and the music plays on.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/node.hpp"
#include "game/state/main_scene_calls.hpp"

namespace sb {
class AudioStream;
class AudioStreamPlayer;
class AudioStreamSynchronized;
class Timer;
class Tween;
}  // namespace sb

namespace sb::game {

class SaveLoad;

// The level pieces, in the order they first play.
enum class MusicPiece {
    loop_0_intro,
    loop_0,
    loop_0_bridge,
    loop_1,
    loop_1_bridge,
    loop_2,
    loop_2_bridge,
    loop_3,
    loop_3_bridge,
    loop_4,
    loop_5,
    loop_6,
    loop_6_bridge,
    loop_7,
    loop_7_bridge,
    loop_8,
    loop_8_bridge,
    loop_9,
    loop_9_bridge,
    loop_10,
    loop_11,
    loop_11_bridge,
    loop_12,
};
constexpr int MUSIC_PIECE_COUNT = 23;
// "loop_3_bridge" and so on: the piece's file name without its extension.
const char* music_piece_name(MusicPiece piece);

// The pieces a music level adds to the queue, in order; the last is the row's target loop.
std::vector<MusicPiece> music_row(int music_level);

class MusicController : public sb::Node, public MusicControllerCalls, public MenuMusicCalls {
  public:
    // --- constants -------------------------------------------------------------------------------
    static constexpr double DEATH_DISTORTION_DURATION = 0.15;            // s, a step of the wobble
    static constexpr double DEATH_DISTORTION_DURATION_LAST_LEVEL = 0.3;  // s, in the final level
    static constexpr double MUSIC_LOOP_FADE_DURATION = 16.0 / 7.0;       // s, a bar at 105
    static constexpr double MAIN_MENU_MUSIC_LOOP_FADE_DURATION = 36.0 / 19.0;  // s, 3 beats at 95
    static constexpr double MUSIC_LAYER_FADE_DURATION = 48.0 / 19.0;           // s, a bar at 95
    static constexpr double QUEUE_COOLDOWN = 2.5;          // s after a piece starts
    static constexpr double KEYBOARD_TEST_COOLDOWN = 1.0;  // s
    static constexpr float LAYER_ON_DB = 0.0f;
    static constexpr float LAYER_OFF_DB = -60.0f;
    static constexpr double RESET_BASE_FADE_IN = 1.0;     // s
    static constexpr double RESET_OTHERS_FADE_OUT = 5.0;  // s
    // The opening layer alone for eight bars at 95 before the base fades in.
    static constexpr double LAYER_0_WAIT = 8 * 4 * 60.0 / 95.0;  // s
    static constexpr double LAYER_CHANGE_DELAY = 0.83;           // of the fade-in time
    static constexpr int MUSIC_BUS = 1;
    static constexpr int MASTER_BUS = 0;
    static constexpr int FINAL_MUSIC_LEVEL = 101;
    // The music level reads to the music bus at 100/140: a level of 100 is about -2.92 dB.
    static constexpr double MUSIC_LEVEL_SCALE = 140.0;

    // How long a layer takes to fade in, how long until the others start fading, and how long
    // they take to fade out.
    struct LayerFade {
        double fade_in;
        double fade_out;
    };
    static LayerFade layer_fade(int layer_index);

    MusicController();

    // --- set in the scene --------------------------------------------------------------------
    sb::Handle<SaveLoad> save_load;
    std::array<sb::Handle<sb::AudioStreamPlayer>, 2> music_players;
    std::array<sb::Handle<sb::AudioStreamPlayer>, 2> music_players_layers;
    sb::Handle<sb::Timer> layer_0_timer;
    sb::Handle<sb::Timer> layer_change_timer;
    std::shared_ptr<sb::AudioStream> main_menu_music;
    std::array<std::shared_ptr<sb::AudioStream>, MUSIC_PIECE_COUNT> pieces;
    std::shared_ptr<sb::AudioStream>& piece(MusicPiece p) { return pieces[static_cast<int>(p)]; }

    // --- what the loaders, menus and the final level call ------------------------------------
    void play_main_menu_music() override;
    void play_levels_music(int level) override;
    void change_level_music(int level) override;
    void death_distortion() override;
    void reset_last_level_music() override;
    void change_to_layer(int layer_index) override;
    void pause_music() override;
    void resume_music() override;
    void stop_music() override;
    void add_queue_cooldown() override;
    // Sets the buses from volume levels 0 to 100: master on bus 0, music on bus 1 (at 100/140),
    // sound effects on buses 2 and 3. Heard at once; nothing is stored.
    void apply_levels(const AudioLevels& levels);

    // --- read by tests and the audio menu ----------------------------------------------------
    const std::vector<std::shared_ptr<sb::AudioStream>>& streams_queue() const {
        return streams_queue_;
    }
    double queue_cooldown() const { return queue_cooldown_; }
    int current_music_level() const { return current_music_level_; }
    int active_music_player_index() const { return active_music_player_index_; }
    bool paused() const { return paused_; }
    bool main_menu_music_on() const { return main_menu_music_; }
    bool last_level_music_on() const { return last_level_music_; }
    // The final level's two layered streams (null until that music starts).
    const std::shared_ptr<sb::AudioStreamSynchronized>& layered_stream(int i) const {
        return layered_streams_[static_cast<size_t>(i & 1)];
    }
    // The name of a piece this controller holds ("loop_2", "main_menu_music"), or "".
    std::string piece_name(const sb::AudioStream* stream) const;

  protected:
    void ready() override;
    void process(double delta) override;

  private:
    void apply_saved_volumes();
    void stop_and_clear();
    void manage_level_music(int level);
    void manage_add_to_queue(int level, const std::vector<MusicPiece>& row);
    void start_last_level_music();
    void advance_queue();
    void advance_layers();
    void fade_out_other_layers(int layer_index);
    void set_layer_on_both(int layer, float db);
    sb::AudioStreamPlayer* loop_player(int i) const;
    sb::AudioStreamPlayer* layer_player(int i) const;
    void kill_tween(std::shared_ptr<sb::Tween>& tween);

    std::vector<std::shared_ptr<sb::AudioStream>> streams_queue_;
    double queue_cooldown_ = 0.0;
    int current_music_level_ = -1;
    int active_music_player_index_ = 0;
    std::array<std::shared_ptr<sb::AudioStreamSynchronized>, 2> layered_streams_;
    bool paused_ = true;
    bool main_menu_music_ = false;
    bool last_level_music_ = false;
    std::shared_ptr<sb::Tween> distortion_tween_;
    std::shared_ptr<sb::Tween> layer_in_tween_;
    std::shared_ptr<sb::Tween> layer_out_tween_;
    uint64_t layer_0_connection_ = 0;
    uint64_t layer_change_connection_ = 0;
    bool said_bad_layer_ = false;
};

// The node "music_controller" of the main scene: its players, timers and the game's pieces.
std::unique_ptr<MusicController> build_music_controller();

}  // namespace sb::game
