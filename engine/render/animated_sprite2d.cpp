/*
 * Turns elapsed time into a frame index plus a 0..1 progress within that frame, and draws the
 * frame it has reached. The playback calls set the state, `advance` moves it on and reports each
 * border it crosses through the signals, and `draw` reads it. The sign of the combined speed picks
 * the direction: forward runs progress up to 1, backward runs it down to 0. The animation is
 * looked up by name again at each use, so the frames may be swapped between calls.
 */
#include "engine/render/animated_sprite2d.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/sprite2d.hpp"

namespace sb {

const SpriteAnimation* AnimatedSprite2D::current() const {
    return sprite_frames ? sprite_frames->animation(animation_) : nullptr;
}

double AnimatedSprite2D::playing_speed() const {
    const SpriteAnimation* a = current();
    return a ? a->speed * speed_scale * custom_speed_ : 0.0;
}

// An unknown or empty animation leaves the playback state as it was, so what is playing goes on.
void AnimatedSprite2D::play(const std::string& name, double custom_speed, bool from_end) {
    std::string target = name.empty() ? animation_ : name;
    const SpriteAnimation* a = sprite_frames ? sprite_frames->animation(target) : nullptr;
    if (!a || a->frames.empty()) return;
    int end_frame = static_cast<int>(a->frames.size()) - 1;
    if (target != animation_) {
        animation_ = target;
        // Backward play consumes progress from 1 down to 0, so it enters at the far end: with 4
        // frames, frame 3 at progress 1.0.
        frame_ = from_end ? end_frame : 0;
        progress_ = from_end ? 1.0 : 0.0;
        animation_changed.emit();
    } else {
        // Replaying a finished animation in its direction starts it over.
        bool backward = std::signbit(speed_scale * custom_speed);
        // Only a position at the very end of the requested direction restarts; anywhere else play
        // resumes from the current frame and progress.
        if (from_end && backward && frame_ == 0 && progress_ <= 0.0) {
            frame_ = end_frame;
            progress_ = 1.0;
        } else if (!from_end && !backward && frame_ == end_frame && progress_ >= 1.0) {
            frame_ = 0;
            progress_ = 0.0;
        }
    }
    custom_speed_ = custom_speed;
    playing_ = true;
}

void AnimatedSprite2D::stop() {
    playing_ = false;
    frame_ = 0;
    progress_ = 0.0;
}

void AnimatedSprite2D::pause() {
    playing_ = false;
}

// `playing_` is left alone, so an animation that was running carries on with the new one from its
// first frame.
void AnimatedSprite2D::set_animation(const std::string& name) {
    if (name == animation_) return;
    animation_ = name;
    frame_ = 0;
    progress_ = 0.0;
    animation_changed.emit();
}

void AnimatedSprite2D::set_frame(int frame) {
    const SpriteAnimation* a = current();
    int count = a ? static_cast<int>(a->frames.size()) : 0;
    // Out-of-range frames are clamped: with 4 frames, 9 becomes 3. Without frames the index falls
    // back to 0.
    int f = count > 0 ? std::clamp(frame, 0, count - 1) : 0;
    progress_ = 0.0;
    if (f != frame_) {
        frame_ = f;
        frame_changed.emit();
    }
}

// Spends `delta` in steps that end at frame borders. At 10 frames per second, 0.25 s from the
// start of frame 0 uses 0.1 s there, 0.1 s on frame 1 and 0.05 s on frame 2, leaving progress at
// 0.5.
void AnimatedSprite2D::advance(double delta) {
    if (!playing_ || delta <= 0.0) return;
    double remaining = delta;
    int steps = 0;
    while (remaining > 0.0) {
        const SpriteAnimation* a = current();
        if (!a || a->frames.empty()) return;
        double speed = a->speed * speed_scale * custom_speed_;
        if (speed == 0.0) return;
        double abs_speed = std::fabs(speed);
        int last = static_cast<int>(a->frames.size()) - 1;
        if (speed > 0.0) {
            // A border is crossed when there is time left to spend beyond it, so a full frame can
            // rest at progress 1.0 until the next call.
            if (progress_ >= 1.0) {
                if (frame_ >= last) {
                    if (!a->loop) {
                        frame_ = last;
                        // Cleared before the signal so that a handler can call `play` and have it
                        // stick. Progress stays at 1.0, which is how `play` recognises a finished
                        // animation.
                        playing_ = false;
                        animation_finished.emit();
                        return;
                    }
                    frame_ = 0;
                    animation_looped.emit();
                } else {
                    ++frame_;
                }
                progress_ = 0.0;
                frame_changed.emit();
            }
            double step = std::min((1.0 - progress_) / abs_speed, remaining);
            progress_ += step * abs_speed;
            remaining -= step;
        } else {
            // Mirror of the forward case: the border is at progress 0, and the previous frame is
            // entered at 1.0.
            if (progress_ <= 0.0) {
                if (frame_ <= 0) {
                    if (!a->loop) {
                        frame_ = 0;
                        playing_ = false;
                        animation_finished.emit();
                        return;
                    }
                    frame_ = last;
                    animation_looped.emit();
                } else {
                    --frame_;
                }
                progress_ = 1.0;
                frame_changed.emit();
            }
            double step = std::min(progress_ / abs_speed, remaining);
            progress_ -= step * abs_speed;
            remaining -= step;
        }
        // A signal handler may have swapped the frames or stopped us; and a huge delta must not
        // spin: after a full pass over the frames, the rest of the time is dropped.
        if (!playing_ || ++steps > last + 2) return;
    }
}

void AnimatedSprite2D::draw(Canvas& canvas, const Transform2D& xf, const Color& color, int z) {
    const SpriteAnimation* a = current();
    if (!a || a->frames.empty()) return;
    // `sprite_frames` can be replaced by a shorter set without `frame_` being touched, so the
    // index is clamped again here.
    const SpriteFrame& f = a->frames[std::clamp(frame_, 0, static_cast<int>(a->frames.size()) - 1)];
    if (!f.texture.valid()) return;
    if (sprite_frames->origin) {
        // Flipping mirrors about the origin, so a flipped character keeps its feet in place.
        Vec2 o = *sprite_frames->origin;
        // A mirrored origin lies as far from the right edge as it did from the left. With a width
        // of 32 and an origin at x = 10, the left edge goes to -10 unflipped and to -22 flipped.
        Vec2 top_left{flip_h ? o.x - f.region.size.x : -o.x, flip_v ? o.y - f.region.size.y : -o.y};
        canvas.draw_sprite(make_sprite_draw(f.texture, f.region, false, offset + top_left, flip_h,
                                            flip_v, xf, color, z));
        return;
    }
    canvas.draw_sprite(
        make_sprite_draw(f.texture, f.region, centered, offset, flip_h, flip_v, xf, color, z));
}

}  // namespace sb
