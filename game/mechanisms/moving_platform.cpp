/*
 * Carries a plank back and forth along a drawn track. MovingPlatform::ready() first picks the
 * short or long plank, then the base ready() hands out the track art, lets set_up_track() fix
 * start_ and end_, and works out the time for one way. Movement needs two things: the first input,
 * and the short timer that shows the plank and sets platform_set_. One endless tween then moves
 * the body between the two points.
 */
#include "game/mechanisms/moving_platform.hpp"

#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "game/mechanisms/platform_parts.hpp"

namespace sb::game {

using namespace platform_parts;

// --- both directions ---------------------------------------------------------------------------

void MovingPlatformBase::ready() {
    track_frames_ = sheet(*this, "moving_platform_track",
                          {"line", "end_right", "end_left", "end_top", "end_bottom", "stop"});
    // Must come before set_up_track(), which picks animations on these sprites; frames that were
    // set earlier are kept.
    for (auto& e : ends)
        if (e && !e->sprite_frames) e->sprite_frames = track_frames_;
    if (AnimatedSprite2D* o = origin.get(); o && !o->sprite_frames)
        o->sprite_frames = track_frames_;
    set_up_track();
    // The time for one way: a length of 96 at a speed of 48 gives 2 s, so 4 s for the round trip.
    // A speed of zero or less gives 0, and on_first_input() then leaves the plank at rest.
    duration_ = speed > 0.0f ? static_cast<double>(length) / speed : 0.0;
    platform_parts::on_first_input(*this, [this] { on_first_input(); });
    if (SceneTree* t = tree()) {
        Handle<Node> self(this);
        t->create_timer(SHOW_DELAY, false, true)->timeout.connect([self, this] {
            if (!self) return;
            show_platform();
            platform_set_ = true;
        });
    }
}

void MovingPlatformBase::show_platform() {
    if (AnimatableBody2D* p = platform.get()) p->visible = true;
}

void MovingPlatformBase::on_first_input() {
    // The retry below can bring in several calls, and a second tween would fight the first over
    // the body's position.
    if (started_) return;
    if (!platform_set_) {
        // Set-up is a step away: try again next frame.
        if (SceneTree* t = tree())
            t->process_frame.connect(
                this, [this](double) { on_first_input(); }, CONNECT_ONE_SHOT);
        return;
    }
    AnimatableBody2D* p = platform.get();
    if (!p || !(duration_ > 0.0)) return;
    started_ = true;
    if (!dont_play)
        if (AudioStreamPlayer2D* a = platform_audio.get()) {
            a->set_looping(true);
            a->play();
        }
    // One tween, looping forever, so that the time left over at each end carries on into the way
    // back and the platform keeps its beat.
    tween_ = create_tween();
    // The tween's functions hold a handle to the body instead of a bare pointer, so a step after
    // the body is gone does nothing.
    Handle<AnimatableBody2D> body(p);
    auto get = [body] { return body ? body->position : Vec2{}; };
    auto set = [body](Vec2 v) {
        if (body) body->position = v;
    };
    auto cling = [this] {
        if (dont_play) return;
        if (AudioStreamPlayer2D* a = platform_audio_cling.get()) a->play();
    };
    // The first leg sets out from wherever the body is, which is why set_up_track() must already
    // have left it at start_.
    tween_->tween_property<Vec2>(get, set, end_, duration_).set_trans(Trans::Linear);
    tween_->tween_callback(cling);
    tween_->tween_property<Vec2>(get, set, start_, duration_).set_trans(Trans::Linear);
    tween_->tween_callback(cling);
    tween_->set_loops(0);
}

// --- horizontal ----------------------------------------------------------------------------------

void MovingPlatform::ready() {
    // These three are read by the base class, so they must be chosen before its ready() runs at
    // the end.
    platform = long_platform ? platform_long : platform_short;
    platform_audio = long_platform ? platform_long_audio : platform_short_audio;
    platform_audio_cling = long_platform ? platform_long_audio_cling : platform_short_audio_cling;
    // The plank not used takes no part from the start; it is freed once the other shows.
    if (AnimatableBody2D* unused = (long_platform ? platform_short : platform_long).get())
        unused->set_disabled(true);
    give_sound(platform_short_audio.get(), "moving_platform");
    give_sound(platform_long_audio.get(), "moving_platform_long");
    give_sound(platform_short_audio_cling.get(), "moving_platform_cling");
    give_sound(platform_long_audio_cling.get(), "moving_platform_long_cling");
    MovingPlatformBase::ready();
}

// Turns the row of identical end pieces into a track of the wanted length and takes the two
// turning points from it. With end_index() at 2, pieces 0 and 1 become line pieces, piece 2 stays
// as the far end and the rest are hidden.
void MovingPlatform::set_up_track() {
    const int n = end_index();
    for (int i = 0; i < static_cast<int>(ends.size()); ++i) {
        AnimatedSprite2D* s = ends[static_cast<size_t>(i)].get();
        if (!s) continue;
        if (i < n) {
            show(s, nullptr, line_sprite.c_str());
            s->rotation = deg_to_rad(90.0f);
        } else if (i > n) {
            s->visible = false;
        }
    }
    AnimatableBody2D* p = platform.get();
    // An index outside the row gives no far piece; start_ and end_ then keep the values they had.
    AnimatedSprite2D* far =
        n >= 0 && n < static_cast<int>(ends.size()) ? ends[static_cast<size_t>(n)].get() : nullptr;
    if (!p || !far) return;
    Vec2 far_end = far->position;
    // The long plank is 48 px wide against 32, so it turns back at its own point, short of the far
    // piece's centre.
    if (long_platform) far_end.x -= LONG_END_INSET;
    if (start_left) {
        start_ = p->position;
        end_ = far_end;
    } else {
        end_ = p->position;
        start_ = far_end;
        // Starting from the far end, the plank is moved there now, while it is still hidden, and
        // its built position becomes the end of the first leg.
        p->position = start_;
    }
}

void MovingPlatform::show_platform() {
    MovingPlatformBase::show_platform();
    // By now the timer has fired and the chosen plank is visible. Only the handle of the plank not
    // in use is followed, so `platform` stays valid.
    if (AnimatableBody2D* unused = (long_platform ? platform_short : platform_long).get())
        unused->queue_free();
}

// --- scene ---------------------------------------------------------------------------------------

namespace {

// What differs between the two planks: the body's node name, the sheet its sprite loads, and its
// collision size in pixels.
struct PlankSpec {
    const char* name;
    const char* sheet_name;
    Vec2 size;
};
constexpr PlankSpec SHORT_PLANK{"Platform", "moving_platform", {32.0f, 8.0f}};
constexpr PlankSpec LONG_PLANK{"PlatformLong", "moving_platform_long", {48.0f, 8.0f}};

// A plank whose sprite takes its art once in the tree.
class PlankSprite : public AnimatedSprite2D {
  public:
    explicit PlankSprite(const char* sheet_name) : AnimatedSprite2D("Sprite"), sheet_(sheet_name) {}

  protected:
    void ready() override {
        // The sheet is looked up through the node's tree, so it waits for ready() instead of being
        // loaded in the constructor.
        if (!sprite_frames) show(this, sheet(*this, sheet_, {"platform"}), "platform");
    }

  private:
    // Only the pointer is kept, so the text must outlive the sprite; the string literals in the
    // plank specs do.
    const char* sheet_;
};

AnimatableBody2D* add_plank(Node* parent, const PlankSpec& spec) {
    auto* body = parent->add<AnimatableBody2D>(spec.name);
    body->collision_layer = SOLID;
    body->collision_mask = 0;
    body->visible = false;  // shown by the set-up
    add_rect(body, "CollisionShape2D", spec.size);
    body->add<PlankSprite>(spec.sheet_name);
    return body;
}

}  // namespace

// Builds every part a platform could need, because `long_platform` and the track length are read
// only in ready(). Both planks are made and one is dropped later, and the track gets its full
// MAX_LENGTH - 1 pieces, of which the surplus is hidden.
std::unique_ptr<MovingPlatform> build_moving_platform_scene() {
    auto made = std::make_unique<MovingPlatform>();
    MovingPlatform* m = made.get();
    AnimatedSprite2D* origin = add_sprite(m, "Origin");
    origin->set_animation("end_left");
    m->origin = origin;
    // Track pieces outward from the plank; each keeps the far end piece until the set-up.
    for (int i = 0; i < MovingPlatform::MAX_LENGTH - 1; ++i) {
        AnimatedSprite2D* s = add_sprite(m, "End");
        // The origin piece sits at 0, so piece i lies i + 1 steps to its right: piece 0 one step
        // away, piece 2 three steps.
        s->position = {MovingPlatformBase::TRACK_PIECE * static_cast<float>(i + 1), 0.0f};
        s->set_animation("end_right");
        m->ends.emplace_back(s);
    }
    AnimatableBody2D* plank = add_plank(m, SHORT_PLANK);
    AnimatableBody2D* plank_long = add_plank(m, LONG_PLANK);
    m->platform_short = plank;
    m->platform_long = plank_long;
    // The sounds are children of their own plank, so these positional players travel with it.
    m->platform_short_audio = add_sound(plank, "PlatformAudio");
    m->platform_short_audio_cling = add_sound(plank, "PlatformAudioCling");
    m->platform_long_audio = add_sound(plank_long, "PlatformLongAudio");
    m->platform_long_audio_cling = add_sound(plank_long, "PlatformLongAudioCling");
    return made;
}

}  // namespace sb::game
