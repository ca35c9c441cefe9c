/*
 * Plays the game's music on two pairs of players, one for the queue of level pieces and the menu
 * theme, one for the final level's layered piece. Level changes edit the queue; process() watches
 * the active player and, shortly before its piece ends, starts the other player of the pair in
 * step with it. In the final level both players hold the same layers, and timers and tweens move
 * the layer volumes. Both pairs share active_music_player_index_ and queue_cooldown_, so
 * stop_and_clear() comes before a switch from one kind of music to another.
 */
#include "game/presentation/music_controller.hpp"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/audio/audio_server.hpp"
#include "engine/audio/audio_stream.hpp"
#include "engine/audio/audio_stream_player.hpp"
#include "engine/audio/decibels.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/timer.hpp"
#include "engine/core/tween.hpp"
#include "game/persistence/save_load.hpp"
#include "game/state/global.hpp"

namespace sb::game {

namespace {

using Piece = MusicPiece;

// Indexed by the value of MusicPiece, so the order must match that enum. The names are also the
// names of the files that build_music_controller() loads.
constexpr const char* MUSIC_PIECE_NAMES[MUSIC_PIECE_COUNT] = {
    "loop_0_intro",  "loop_0",  "loop_0_bridge", "loop_1",         "loop_1_bridge", "loop_2",
    "loop_2_bridge", "loop_3",  "loop_3_bridge", "loop_4",         "loop_5",        "loop_6",
    "loop_6_bridge", "loop_7",  "loop_7_bridge", "loop_8",         "loop_8_bridge", "loop_9",
    "loop_9_bridge", "loop_10", "loop_11",       "loop_11_bridge", "loop_12",
};

struct MusicRow {
    // Rows must stay in ascending order of this value, because music_row() keeps the last row that
    // fits.
    int first_level;  // the row holds the levels from here up to the next row's first level
    std::vector<Piece> pieces;
};

// clang-format off
const MusicRow MUSIC_ROWS[] = {
    {0,  {Piece::loop_0_intro, Piece::loop_0}},
    {1,  {Piece::loop_0_bridge, Piece::loop_1}},
    {11, {Piece::loop_1_bridge, Piece::loop_2}},
    {20, {Piece::loop_2_bridge, Piece::loop_3}},
    {30, {Piece::loop_3_bridge, Piece::loop_4}},
    {40, {Piece::loop_5}},
    {50, {Piece::loop_6}},
    {60, {Piece::loop_6_bridge, Piece::loop_7}},
    {70, {Piece::loop_7_bridge, Piece::loop_8}},
    {80, {Piece::loop_8_bridge, Piece::loop_9}},
    {85, {Piece::loop_9_bridge, Piece::loop_10}},
    {90, {Piece::loop_11}},
    {95, {Piece::loop_11_bridge, Piece::loop_12}},
};

// Layer asked for: fade-in, then the others fade out over `fade_out` from 0.83 of the fade-in on.
struct LayerFadeRow {
    int layer;
    MusicController::LayerFade fade;
};
// The layers listed here replace the default fade; a layer without a row, such as 0, gets
// DEFAULT_LAYER_FADE.
constexpr LayerFadeRow LAYER_FADES[] = {
    {1, {4.0, 4.0}}, {2, {4.0, 4.0}}, {3, {6.5, 6.5}}, {4, {4.0, 4.0}},
    {5, {2.0, 1.0}}, {6, {4.0, 6.0}}, {7, {5.0, 5.0}},
};
// clang-format on
constexpr MusicController::LayerFade DEFAULT_LAYER_FADE{4.0, 4.0};

// Files are numbered from 0, so this loads layers 0 to 7.
constexpr int FINAL_LAYER_COUNT = 8;
constexpr float WOBBLE_UP = 1.1f;
constexpr float WOBBLE_DOWN = 0.9f;

// One generator for the whole process, seeded on first use, so that wobbles in quick succession do
// not start again from a new seed.
std::mt19937& wobble_random() {
    static std::mt19937 random{std::random_device{}()};
    return random;
}

}  // namespace

const char* music_piece_name(MusicPiece piece) {
    int i = static_cast<int>(piece);
    return i >= 0 && i < MUSIC_PIECE_COUNT ? MUSIC_PIECE_NAMES[i] : "";
}

// Walks the whole table and keeps the last row whose first level is not above the one asked for.
// Level 15 passes the rows for 0, 1 and 11 and fails at 20, so it gets loop_1_bridge and loop_2. A
// negative level matches no row and gives an empty list, which manage_add_to_queue() ignores.
std::vector<MusicPiece> music_row(int music_level) {
    const MusicRow* found = nullptr;
    for (const MusicRow& row : MUSIC_ROWS)
        if (music_level >= row.first_level) found = &row;
    return found ? found->pieces : std::vector<MusicPiece>{};
}

MusicController::LayerFade MusicController::layer_fade(int layer_index) {
    for (const LayerFadeRow& row : LAYER_FADES)
        if (row.layer == layer_index) return row.fade;
    return DEFAULT_LAYER_FADE;
}

MusicController::MusicController() : Node("music_controller") {
    // Deaths freeze the tree for a moment and the pause menu pauses it: the music carries on
    // (or is paused by hand), and the queue's cooldown keeps counting.
    set_process_mode(ProcessMode::Always);
}

// --- start ---------------------------------------------------------------------------------------

void MusicController::ready() {
    // The save store has read the settings by the end of this frame.
    call_deferred([this] { apply_saved_volumes(); });
}

// When no levels have been saved yet, this writes 100 for all three and returns without calling
// apply_levels() itself.
void MusicController::apply_saved_volumes() {
    SaveLoad* store = save_load.get();
    if (!store || !tree()) return;
    const std::optional<AudioLevels>& audio = store->settings().audio;
    if (!audio) {
        store->save_settings("audio", Value{{"master", 100}, {"music", 100}, {"sounds", 100}});
        return;
    }
    apply_levels(*audio);
}

// The saved levels are percentages, turned into a factor and then into decibels: 50 becomes 0.5,
// about -6 dB. Music is divided by its own scale, MUSIC_LEVEL_SCALE, and the sounds level sets
// both bus 2 and bus 3.
void MusicController::apply_levels(const AudioLevels& levels) {
    if (!tree()) return;
    sb::AudioServer& server = sb::audio_server(*tree());
    auto db = [](double factor) { return sb::linear_to_db(static_cast<float>(factor)); };
    server.set_bus_volume_db(MASTER_BUS, db(levels.master / 100.0));
    server.set_bus_volume_db(MUSIC_BUS, db(levels.music / MUSIC_LEVEL_SCALE));
    server.set_bus_volume_db(2, db(levels.sounds / 100.0));
    server.set_bus_volume_db(3, db(levels.sounds / 100.0));
}

// --- helpers -------------------------------------------------------------------------------------

sb::AudioStreamPlayer* MusicController::loop_player(int i) const {
    // The mask keeps the index at 0 or 1. The result is null when that player is not set, which
    // callers have to test.
    return music_players[static_cast<size_t>(i & 1)].get();
}

sb::AudioStreamPlayer* MusicController::layer_player(int i) const {
    return music_players_layers[static_cast<size_t>(i & 1)].get();
}

void MusicController::kill_tween(std::shared_ptr<sb::Tween>& tween) {
    if (tween) tween->kill();
    tween.reset();
}

// Compares stream pointers, not contents, so a clone of a piece has no name here and gives an
// empty text.
std::string MusicController::piece_name(const sb::AudioStream* stream) const {
    if (!stream) return "";
    if (stream == main_menu_music.get()) return "main_menu_music";
    for (int i = 0; i < MUSIC_PIECE_COUNT; ++i)
        if (pieces[static_cast<size_t>(i)].get() == stream) return MUSIC_PIECE_NAMES[i];
    return "";
}

// Each layered player has its own stream with its own volumes. Writing both keeps the mix from
// jumping when one player hands over to the other.
void MusicController::set_layer_on_both(int layer, float db) {
    for (auto& stream : layered_streams_)
        if (stream) stream->set_layer_volume_db(layer, db);
}

// Brings both pairs back to silence and the first player. The tweens are killed first, since a
// running one would overwrite the pitch and volumes set below. The loop players lose their
// streams, but the layered players keep theirs, because start_last_level_music() takes them from
// the players again. The paused flag is left to the caller.
void MusicController::stop_and_clear() {
    kill_tween(distortion_tween_);
    kill_tween(layer_in_tween_);
    kill_tween(layer_out_tween_);
    main_menu_music_ = false;
    last_level_music_ = false;
    for (int i = 0; i < 2; ++i) {
        if (sb::AudioStreamPlayer* p = loop_player(i)) {
            p->stop();
            p->set_stream(nullptr);
            p->set_volume_db(0.0f);
            // A wobble cut short would leave the next piece out of tune.
            p->set_pitch_scale(1.0f);
        }
        if (sb::AudioStreamPlayer* p = layer_player(i)) {
            p->stop();
            p->set_pitch_scale(1.0f);
        }
    }
    streams_queue_.clear();
    active_music_player_index_ = 0;
    if (sb::Timer* t = layer_change_timer.get()) t->stop();
}

// --- the main-menu theme -------------------------------------------------------------------------

void MusicController::play_main_menu_music() {
    if (!main_menu_music) return;
    // If the theme is already sounding on either player it is left alone, so a repeated call does
    // not restart it.
    for (int i = 0; i < 2; ++i) {
        sb::AudioStreamPlayer* p = loop_player(i);
        if (p && p->is_playing() && p->stream() == main_menu_music) return;
    }
    stop_and_clear();
    if (sb::AudioStreamPlayer* a = loop_player(0)) {
        a->set_stream(main_menu_music);
        a->play();
    }
    // A queue of one entry repeats: advance_queue() keeps the last entry and starts it again on
    // the other player.
    streams_queue_ = {main_menu_music};
    main_menu_music_ = true;
    queue_cooldown_ = QUEUE_COOLDOWN;
    paused_ = false;
}

// --- the level music -----------------------------------------------------------------------------

void MusicController::manage_level_music(int level) {
    // The queue changes only when the level rises, yet the level is stored either way. Going back
    // from 25 to 15 therefore leaves the music as it is, and a later climb to 20 counts as a rise
    // again; loop_3 is then found in the queue and not added twice.
    manage_add_to_queue(level, music_row(level));
    current_music_level_ = level;
}

// Edits what comes after the playing piece, which is the front of the queue and stays there. A
// level in the same row as the one before finds its last piece already queued: level 11 adds
// loop_1_bridge and loop_2, and level 12 then finds loop_2 and adds nothing.
void MusicController::manage_add_to_queue(int level, const std::vector<MusicPiece>& row) {
    if (level <= current_music_level_ || row.empty()) return;
    current_music_level_ = level;
    auto stream_of = [this](MusicPiece p) { return piece(p); };
    // Leaving the tutorial while its intro plays: the bridge follows the intro directly.
    if (row.front() == Piece::loop_0_bridge) {
        // The search starts at the second entry, so a loop_0 that is already playing is not
        // removed. A queue of intro and loop_0 is cut to the intro and then becomes intro,
        // loop_0_bridge, loop_1.
        auto loop_0 = stream_of(Piece::loop_0);
        auto it = streams_queue_.size() > 1
                      ? std::find(streams_queue_.begin() + 1, streams_queue_.end(), loop_0)
                      : streams_queue_.end();
        if (loop_0 && it != streams_queue_.end()) streams_queue_.erase(it, streams_queue_.end());
    }
    auto target = stream_of(row.back());
    auto found = std::find(streams_queue_.begin(), streams_queue_.end(), target);
    if (target && found != streams_queue_.end()) {
        // Drops what was queued beyond the wanted piece, so the music settles on it.
        streams_queue_.erase(found + 1, streams_queue_.end());
        return;
    }
    // Pieces that are not loaded are left out, so the queue holds no null streams.
    for (MusicPiece p : row)
        if (auto s = stream_of(p)) streams_queue_.push_back(s);
}

void MusicController::play_levels_music(int level) {
    stop_and_clear();
    // A fresh start is heard at once, so the queue runs even when no menu came first (a level
    // started from the command line).
    paused_ = false;
    if (level >= FINAL_MUSIC_LEVEL) {
        current_music_level_ = FINAL_MUSIC_LEVEL;
        start_last_level_music();
        return;
    }
    // Set below every level so that manage_level_music() accepts this one, even when it is lower
    // than the level played before.
    current_music_level_ = -1;
    manage_level_music(level);
    // A start past level 0 has no earlier piece to lead over from, so the bridge is dropped: level
    // 15 queues loop_1_bridge and loop_2 and keeps loop_2. Level 0 keeps its intro.
    if (level > 0 && streams_queue_.size() > 1)
        streams_queue_.erase(streams_queue_.begin(), streams_queue_.end() - 1);
    active_music_player_index_ = 0;
    if (sb::AudioStreamPlayer* a = loop_player(0); a && !streams_queue_.empty()) {
        a->set_stream(streams_queue_.front());
        a->play();
    }
}

// Below the final music level the playing piece runs on and just the queue changes. From that
// level on, the layered piece is started afresh with each call.
void MusicController::change_level_music(int level) {
    if (level >= FINAL_MUSIC_LEVEL) {
        stop_and_clear();
        play_levels_music(FINAL_MUSIC_LEVEL);
        return;
    }
    manage_level_music(level);
}

void MusicController::add_queue_cooldown() {
    // Replaces whatever time was left; it does not add to it.
    queue_cooldown_ = KEYBOARD_TEST_COOLDOWN;
}

// --- the frame -----------------------------------------------------------------------------------

void MusicController::process(double delta) {
    // Counted down before the pause test, so a cooldown also runs out while the music is paused.
    if (queue_cooldown_ > 0.0) queue_cooldown_ -= delta;
    if (paused_ || queue_cooldown_ > 0.0) return;
    double since_mix = tree() ? sb::audio_server(*tree()).time_since_last_mix() : 0.0;
    // The piece's position at the next frame's mix: the hand-over is due once it reaches the bar
    // that plays under the next piece. A piece that already ran out (a long stall) is due too.
    auto due = [&](sb::AudioStreamPlayer* p, double overlap) {
        if (!p || !p->stream()) return false;
        if (!p->is_playing()) return true;
        // For a piece of 60 s with an overlap of 4 s, this turns true once the position, carried
        // forward to the next frame, reaches 56 s.
        return p->playback_position() + since_mix + delta >= p->stream()->length() - overlap;
    };
    if (!streams_queue_.empty()) {
        double overlap =
            main_menu_music_ ? MAIN_MENU_MUSIC_LOOP_FADE_DURATION : MUSIC_LOOP_FADE_DURATION;
        if (due(loop_player(active_music_player_index_), overlap)) advance_queue();
    }
    // The cooldown is tested again because advance_queue() may have set it a moment ago; a second
    // hand-over in the same frame would flip the shared player index back.
    if (last_level_music_ && queue_cooldown_ <= 0.0 &&
        due(layer_player(active_music_player_index_), MUSIC_LAYER_FADE_DURATION))
        advance_layers();
}

void MusicController::advance_queue() {
    double overlap =
        main_menu_music_ ? MAIN_MENU_MUSIC_LOOP_FADE_DURATION : MUSIC_LOOP_FADE_DURATION;
    // The front is the piece that is ending. With several entries it is removed and the next one
    // plays; a single entry stays and loops. This also keeps the queue from becoming empty, which
    // front() below relies on, as does the caller's test.
    if (streams_queue_.size() > 1) streams_queue_.erase(streams_queue_.begin());
    sb::AudioStreamPlayer* current = loop_player(active_music_player_index_);
    active_music_player_index_ = 1 - active_music_player_index_;
    sb::AudioStreamPlayer* next = loop_player(active_music_player_index_);
    queue_cooldown_ = QUEUE_COOLDOWN;
    if (!next) return;
    next->set_stream(streams_queue_.front());
    // The new piece is tied to the voice of the current one and to a position in it, the length
    // less the overlap, so the two line up whatever the moment of the frame. Without a current
    // stream there is nothing to line up with, and it starts plainly.
    if (current && current->stream())
        next->play_in_step(current->voice(), current->stream()->length() - overlap);
    else
        next->play();
}

// Does for the layered pair what advance_queue() does for the loop pair, but both players already
// hold their streams, so no stream is set.
void MusicController::advance_layers() {
    queue_cooldown_ = QUEUE_COOLDOWN;
    sb::AudioStreamPlayer* current = layer_player(active_music_player_index_);
    active_music_player_index_ = 1 - active_music_player_index_;
    sb::AudioStreamPlayer* next = layer_player(active_music_player_index_);
    if (!next) return;
    if (current && current->stream())
        next->play_in_step(current->voice(),
                           current->stream()->length() - MUSIC_LAYER_FADE_DURATION);
    else
        next->play();
    // The opening is heard on the first pass only.
    auto& first = layered_streams_[0];
    // Index 0 comes round again after two hand-overs. If the first stream still has its opening
    // layer at full volume by then, layer 1 takes its place, matching what the second stream has
    // played from the start.
    if (active_music_player_index_ == 0 && first && first->layer_volume_db(0) == LAYER_ON_DB) {
        first->set_layer_volume_db(0, LAYER_OFF_DB);
        first->set_layer_volume_db(1, LAYER_ON_DB);
    }
}

// --- the final level -----------------------------------------------------------------------------

void MusicController::start_last_level_music() {
    stop_and_clear();
    last_level_music_ = true;
    for (int i = 0; i < 2; ++i) {
        sb::AudioStreamPlayer* p = layer_player(i);
        // A player that is missing or holds another kind of stream leaves a null entry, which the
        // layer functions skip.
        layered_streams_[static_cast<size_t>(i)] =
            p ? std::dynamic_pointer_cast<sb::AudioStreamSynchronized>(p->stream()) : nullptr;
        auto& stream = layered_streams_[static_cast<size_t>(i)];
        if (!stream) continue;
        for (int k = 0; k < stream->layer_count(); ++k)
            stream->set_layer_volume_db(k, LAYER_OFF_DB);
        // The first player opens with layer 0 and the second with layer 1, so the base layer is
        // heard from the first hand-over even if no layer change came before it.
        stream->set_layer_volume_db(i == 0 ? 0 : 1, LAYER_ON_DB);
    }
    active_music_player_index_ = 0;
    if (sb::AudioStreamPlayer* p = layer_player(0)) p->play();
    if (sb::Timer* timer = layer_0_timer.get()) {
        if (layer_0_connection_ && timer->timeout.is_connected(layer_0_connection_)) {
            // A second start before the opening ran out: the base layer waits for the climb.
            timer->timeout.disconnect(layer_0_connection_);
            layer_0_connection_ = 0;
            timer->stop();
        } else {
            layer_0_connection_ = timer->timeout.connect(
                this, [this] { change_to_layer(1); }, sb::CONNECT_ONE_SHOT);
            timer->start();
        }
    }
    queue_cooldown_ = QUEUE_COOLDOWN;
}

// Raises one layer on both streams and schedules the fall of the others. Layer 0 is ignored, since
// it belongs to the opening. An index outside the piece is logged once and otherwise has no
// effect.
void MusicController::change_to_layer(int layer_index) {
    if (layer_index == 0) return;
    const auto& active = layered_streams_[static_cast<size_t>(active_music_player_index_)];
    if (!active) return;
    if (layer_index < 0 || layer_index >= active->layer_count()) {
        if (!said_bad_layer_)
            sb::log::error("music: there is no layer " + std::to_string(layer_index) +
                           " in the final level's piece (it has " +
                           std::to_string(active->layer_count()) + ")");
        said_bad_layer_ = true;
        return;
    }
    // The opening's timer would call this function for layer 1 and undo the change asked for here.
    if (sb::Timer* t = layer_0_timer.get()) t->stop();
    kill_tween(layer_in_tween_);
    kill_tween(layer_out_tween_);
    LayerFade fade = layer_fade(layer_index);
    // The rise starts from the present volume, so a layer caught halfway through a fade does not
    // jump. One that is already at full volume gets no tween.
    float now = active->layer_volume_db(layer_index);
    if (now < LAYER_ON_DB) {
        layer_in_tween_ = create_tween();
        layer_in_tween_->tween_method<float>(
            [this, layer_index](float db) { set_layer_on_both(layer_index, db); }, now, LAYER_ON_DB,
            fade.fade_in);
    }
    if (sb::Timer* t = layer_change_timer.get()) {
        // Without this the handler for the layer asked for earlier would run as well, and would
        // fade out the new one.
        if (layer_change_connection_) t->timeout.disconnect(layer_change_connection_);
        layer_change_connection_ =
            t->timeout.connect(this, [this, layer_index] { fade_out_other_layers(layer_index); });
        // The others start to fall while the new layer is still rising, so the music does not thin
        // out in between. For layer 3, with a fade-in of 6.5 s, the wait is 6.5 times
        // LAYER_CHANGE_DELAY.
        t->start(LAYER_CHANGE_DELAY * fade.fade_in);
    }
}

void MusicController::fade_out_other_layers(int layer_index) {
    kill_tween(layer_out_tween_);
    const auto& a = layered_streams_[0];
    const auto& b = layered_streams_[1];
    int count = std::max(a ? a->layer_count() : 0, b ? b->layer_count() : 0);
    std::shared_ptr<sb::Tween> tween;
    for (int k = 0; k < count; ++k) {
        if (k == layer_index) continue;
        // One tween drives the layer on both streams, so it starts from the louder of the two.
        // Layers already at the off level are skipped.
        float loudest = std::max(a ? a->layer_volume_db(k) : LAYER_OFF_DB,
                                 b ? b->layer_volume_db(k) : LAYER_OFF_DB);
        if (!(loudest > LAYER_OFF_DB)) continue;
        // Created at the first layer that needs it, so that a call with nothing to fade makes no
        // empty tween.
        if (!tween) {
            tween = create_tween();
            tween->set_parallel(true);
        }
        tween->tween_method<float>([this, k](float db) { set_layer_on_both(k, db); }, loudest,
                                   LAYER_OFF_DB, layer_fade(layer_index).fade_out);
    }
    layer_out_tween_ = tween;
}

// Returns the piece to its base layer 1. Each stream fades from its own volumes here, because the
// opening can leave the two with different layers on. Both timers are stopped first, as a pending
// one would start another fade against this one.
void MusicController::reset_last_level_music() {
    kill_tween(layer_in_tween_);
    kill_tween(layer_out_tween_);
    if (sb::Timer* t = layer_0_timer.get()) t->stop();
    if (sb::Timer* t = layer_change_timer.get()) t->stop();
    std::shared_ptr<sb::Tween> tween;
    for (auto& stream : layered_streams_) {
        if (!stream) continue;
        // The tween holds weak pointers, so it does not keep a stream alive and does nothing once
        // the stream is gone.
        std::weak_ptr<sb::AudioStreamSynchronized> weak = stream;
        for (int k = 0; k < stream->layer_count(); ++k) {
            float now = stream->layer_volume_db(k);
            // Layer 1 is faded even when it is silent, since it has to rise; the other layers
            // matter only while they are above the off level.
            if (k != 1 && !(now > LAYER_OFF_DB)) continue;
            if (!tween) {
                tween = create_tween();
                tween->set_parallel(true);
            }
            float to = k == 1 ? LAYER_ON_DB : LAYER_OFF_DB;
            double time = k == 1 ? RESET_BASE_FADE_IN : RESET_OTHERS_FADE_OUT;
            tween->tween_method<float>(
                [weak, k](float db) {
                    if (auto s = weak.lock()) s->set_layer_volume_db(k, db);
                },
                now, to, time);
        }
    }
    // Kept in the fade-out slot so that the next change_to_layer() or stop_and_clear() kills it.
    layer_out_tween_ = tween;
}

// --- the wobble ----------------------------------------------------------------------------------

void MusicController::death_distortion() {
    // Finishing the earlier wobble lets the new one start from its end values, so quick deaths do
    // not pile up pitch changes.
    if (distortion_tween_ && distortion_tween_->is_valid()) distortion_tween_->complete();
    distortion_tween_.reset();
    // Up or down with equal chance: a pitch of 1.1 or 0.9.
    float pitch = std::bernoulli_distribution(0.5)(wobble_random()) ? WOBBLE_UP : WOBBLE_DOWN;
    bool last = current_music_level_ >= FINAL_MUSIC_LEVEL;
    // The final level sounds on the layered pair, so the wobble goes there. Both players are bent,
    // because a hand-over may have the two sounding at once.
    const auto& pair = last ? music_players_layers : music_players;
    double step = last ? DEATH_DISTORTION_DURATION_LAST_LEVEL : DEATH_DISTORTION_DURATION;
    sb::Handle<sb::AudioStreamPlayer> a = pair[0];
    sb::Handle<sb::AudioStreamPlayer> b = pair[1];
    auto getter = [](sb::Handle<sb::AudioStreamPlayer> h) {
        return [h] { return h.get() ? h->pitch_scale() : 1.0f; };
    };
    auto setter = [](sb::Handle<sb::AudioStreamPlayer> h) {
        return [h](float v) {
            if (h.get()) h->set_pitch_scale(v);
        };
    };
    auto tween = create_tween();
    tween->tween_property<float>(getter(a), setter(a), pitch, step);
    tween->parallel().tween_property<float>(getter(b), setter(b), pitch, step);
    tween->tween_property<float>(getter(a), setter(a), 1.0f, step);
    tween->tween_property<float>(getter(b), setter(b), 1.0f, step);
    distortion_tween_ = tween;
}

// --- pause ---------------------------------------------------------------------------------------

void MusicController::pause_music() {
    // Both pairs are paused, whichever is in use, and the flag stops process() from handing over
    // while the positions stand still.
    for (int i = 0; i < 2; ++i) {
        if (sb::AudioStreamPlayer* p = loop_player(i)) p->set_stream_paused(true);
        if (sb::AudioStreamPlayer* p = layer_player(i)) p->set_stream_paused(true);
    }
    paused_ = true;
}

void MusicController::resume_music() {
    // The pair in use: the menu theme plays on the loop pair even after the final level.
    bool layers = last_level_music_;
    for (int i = 0; i < 2; ++i)
        if (sb::AudioStreamPlayer* p = layers ? layer_player(i) : loop_player(i))
            p->set_stream_paused(false);
    paused_ = false;
}

void MusicController::stop_music() {
    // Cleared so that the queue is not held back when music is started again after a stop during a
    // pause.
    paused_ = false;
    stop_and_clear();
}

// --- the scene -----------------------------------------------------------------------------------

std::unique_ptr<MusicController> build_music_controller() {
    auto music = std::make_unique<MusicController>();
    ResourceCache& files = Global::get().resources();
    auto load = [&files](const std::string& name) {
        return sb::load_audio_sample(files, "assets/music/" + name + ".ogg");
    };
    for (size_t i = 0; i < 2; ++i) {
        auto* loop =
            music->add<sb::AudioStreamPlayer>(i == 0 ? "music_player_a" : "music_player_b");
        loop->set_bus(MusicController::MUSIC_BUS);
        music->music_players[i] = loop;
    }
    std::vector<std::string> layer_files;
    for (int k = 0; k < FINAL_LAYER_COUNT; ++k)
        layer_files.push_back("assets/music/last_level_layer_" + std::to_string(k) + ".ogg");
    auto layers = sb::load_audio_layers(files, layer_files);
    for (size_t i = 0; i < 2; ++i) {
        auto* p = music->add<sb::AudioStreamPlayer>(i == 0 ? "music_player_layers_a"
                                                           : "music_player_layers_b");
        p->set_bus(MusicController::MUSIC_BUS);
        // The second player gets a clone because the two play at different positions and carry
        // their own layer volumes.
        p->set_stream(i == 0 ? std::shared_ptr<sb::AudioStream>(layers) : layers->clone());
        music->music_players_layers[i] = p;
    }
    auto* opening = music->add<sb::Timer>("layer_0_timer");
    opening->wait_time = MusicController::LAYER_0_WAIT;
    opening->one_shot = true;
    music->layer_0_timer = opening;
    // Has no wait time here, because change_to_layer() passes one with each start.
    auto* change = music->add<sb::Timer>("layer_change_timer");
    change->one_shot = true;
    music->layer_change_timer = change;
    music->main_menu_music = load("main_menu_music");
    for (int i = 0; i < MUSIC_PIECE_COUNT; ++i)
        music->pieces[static_cast<size_t>(i)] = load(music_piece_name(static_cast<MusicPiece>(i)));
    return music;
}

}  // namespace sb::game
