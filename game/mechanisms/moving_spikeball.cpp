/*
 * Rolls a hazard ball to and fro between two points of a track, beginning at a character's first
 * input. ready() settles the length, lays the path and listens for the input. on_first_input()
 * then shows the node, starts the rolling sound and sets a flag, which physics_process() picks up
 * to start the looping tween. The trip rests on `start_`, `end_` and `duration_`, so set_path()
 * must have filled them first. The waits for the characters and for the path both retry on the
 * next frame.
 */
#include "game/mechanisms/moving_spikeball.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "game/player/player_chara.hpp"

namespace sb::game {

MovingSpikeball::MovingSpikeball() : Node2D("moving_spikeball") {}

void MovingSpikeball::ready() {
    // This comes before set_path(), which derives the piece index from the length, and before
    // still() is asked.
    length = std::clamp(length, MIN_LENGTH, MAX_LENGTH);
    set_path();
    // Upright tracks stand exactly upright; the ball and its picture stay the right way up.
    const float degrees = rad_to_deg(rotation);
    // Past 89 degrees either way the track becomes exactly 90 with the same sign. At 89.6 it turns
    // to 90 and the picture to -90, so the two cancel out and the ball looks upright.
    if (std::fabs(degrees) > SNAP_FROM) {
        const float snapped = degrees > 0.0f ? 90.0f : -90.0f;
        rotation = deg_to_rad(snapped);
        if (spikeball_sprite) spikeball_sprite->rotation = deg_to_rad(-snapped);
    }
    if (spikeball) spikeball->visible = true;
    if (forest) {
        if (spikeball_sprite) spikeball_sprite->show("ball_forest");
        if (origin_sprite) origin_sprite->show("origin_forest");
        if (audio) {
            audio->set_path("assets/sounds/spikeball_move_forest.wav");
            audio->set_volume_db(FOREST_MOVE_DB);
            audio->set_max_distance(FOREST_HEARING);
        }
        if (audio_cling) {
            audio_cling->set_path("assets/sounds/spikeball_cling_forest.wav");
            audio_cling->set_volume_db(FOREST_CLING_DB);
            audio_cling->set_max_distance(FOREST_HEARING);
        }
        // The forest's ball comes out of hiding when it starts.
        visible = false;
    }
    connect_first_input();
}

// With length 5, `last` is 3: pieces 0 to 2 show the line, piece 3 is the end at x 64, and at
// speed 2 one way takes 5 / 2 = 2.5 s. With length 1, `last` is -1: every piece is hidden and both
// ends are the ball's placed position.
void MovingSpikeball::set_path() {
    if (!visible_path || !spikeball) return;
    const int n = length - 2;
    std::vector<SheetSprite*> pieces;
    // Child 0 is the origin, which is not a piece to dress.
    for (size_t i = 1; i < visible_path->child_count(); ++i)
        if (auto* s = dynamic_cast<SheetSprite*>(visible_path->child(i))) pieces.push_back(s);
    if (pieces.empty()) return;
    // A track with fewer pieces than the length asks for ends at its last piece instead of
    // indexing past the list.
    const int last = std::min(n, static_cast<int>(pieces.size()) - 1);
    for (int i = 0; i < static_cast<int>(pieces.size()); ++i) {
        SheetSprite* p = pieces[static_cast<size_t>(i)];
        p->visible = i <= last;
        if (i < last) {
            p->show(forest ? "line_forest" : "line");
            // The castle track piece is drawn upright.
            p->rotation = forest ? 0.0f : deg_to_rad(90.0f);
        } else if (i == last) {
            p->show(forest ? "end_forest" : "end");
        }
    }
    const Vec2 placed = spikeball->position;
    const Vec2 far = last < 0 ? placed : pieces[static_cast<size_t>(last)]->position;
    if (start_left) {
        start_ = placed;
        end_ = far;
    } else {
        start_ = far;
        end_ = placed;
        // The ball itself is moved to the far end later, by physics_process() or by
        // begin_motion(), whichever comes first.
        position_queued_ = true;
    }
    // `last + 2` equals the length unless the track ran out of pieces, and the lower bound on
    // speed keeps a zero from dividing.
    duration_ = static_cast<double>(last + 2) / std::max(speed, 1.0e-3);
    path_set_ = true;
}

// Waits, a frame at a time, until the group holds two characters, so that the first input of
// either one can start the ball. `connected_` keeps a repeated call from connecting twice.
void MovingSpikeball::connect_first_input() {
    if (connected_ || !tree()) return;
    std::vector<Node*> charas = tree()->get_nodes_in_group("player_chara");
    if (charas.size() < 2) {
        Handle<MovingSpikeball> self(this);
        call_next_frame(*this, [self] { self->connect_first_input(); });
        return;
    }
    connected_ = true;
    Handle<MovingSpikeball> self(this);
    for (Node* n : charas) {
        auto* c = dynamic_cast<PlayerChara*>(n);
        if (!c) continue;
        connections_.emplace_back(n->handle(), c->first_input.connect(
                                                   this,
                                                   [self] {
                                                       if (self) self->on_first_input();
                                                   },
                                                   CONNECT_ONE_SHOT));
    }
}

void MovingSpikeball::on_first_input() {
    if (!path_set_) {
        Handle<MovingSpikeball> self(this);
        call_next_frame(*this, [self] { self->on_first_input(); });
        return;
    }
    // Each character has its own one-shot connection, so the second one's first input also arrives
    // here and must not restart the trip.
    if (started_) return;
    visible = true;
    started_ = true;
    move_queued_ = true;
    // A ball on a one-piece track is shown and counts as started, but makes no rolling sound.
    if (still()) return;
    if (!dont_play && audio) audio->play_sound();
}

// A queued start goes before a queued placement, since begin_motion() puts the ball at `start_`
// itself.
void MovingSpikeball::physics_process(double) {
    if (move_queued_) {
        move_queued_ = false;
        if (!still()) begin_motion();
    } else if (position_queued_) {
        position_queued_ = false;
        if (spikeball) spikeball->position = start_;
    }
}

void MovingSpikeball::begin_motion() {
    if (!spikeball) return;
    position_queued_ = false;
    spikeball->position = start_;
    tween_ = create_tween();
    tween_->set_loops(0);
    // The tween's functions run long after this method returns, so they hold handles and test them
    // on each use.
    Handle<StaticBody2D> ball = spikeball;
    Handle<MovingSpikeball> self(this);
    auto leg = [&](Vec2 to) {
        tween_
            ->tween_property<Vec2>([ball] { return ball ? ball->position : Vec2{}; },
                                   [ball](Vec2 p) {
                                       if (ball) ball->position = p;
                                   },
                                   to, duration_)
            .set_trans(Trans::Linear);
        // Runs at the end of each leg, so both ends clang. `dont_play` is read at that moment, so
        // a change during the motion takes effect.
        tween_->tween_callback([self] {
            MovingSpikeball* s = self.get();
            if (s && !s->dont_play && s->audio_cling) s->audio_cling->play_sound();
        });
    };
    // The ball stands at `start_`, so the outward leg must come first; the second leg brings it
    // back to where the loop begins.
    leg(end_);
    leg(start_);
}

std::unique_ptr<MovingSpikeball> build_moving_spikeball_scene(bool forest) {
    using namespace mechanism_layers;
    auto made = std::make_unique<MovingSpikeball>();
    MovingSpikeball* s = made.get();
    s->forest = forest;
    // The origin has to be the first child here, because set_path() skips child 0 and takes the
    // following sprites in order as the track.
    auto* path = s->add<Node2D>("VisiblePath");
    s->visible_path = path;
    auto* origin = path->add<SheetSprite>("Origin", "moving_spikeball.json", "origin");
    s->origin_sprite = origin;
    for (int i = 0; i <= MovingSpikeball::MAX_LENGTH - 2; ++i) {
        auto* piece = path->add<SheetSprite>("Piece", "moving_spikeball.json", "line");
        piece->position = {MovingSpikeball::PIECE * static_cast<float>(i + 1), 0.0f};
    }
    auto* ball = s->add<StaticBody2D>("Spikeball");
    ball->collision_layer = HAZARDS;
    ball->collision_mask = 0;
    ball->add<CollisionShape2D>("CollisionShape2D")->set_circle(MovingSpikeball::BALL_RADIUS);
    s->spikeball = ball;
    s->spikeball_sprite =
        ball->add<SheetSprite>("SpikeballSprite", "moving_spikeball.json", "ball");
    s->audio = s->add<MechanismSound>("Audio", "assets/sounds/spikeball_move.wav", true);
    s->audio_cling = s->add<MechanismSound>("AudioCling", "assets/sounds/spikeball_cling.wav");
    return made;
}

}  // namespace sb::game
