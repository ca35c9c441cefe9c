/*
 * Simulates a fixed pool of particles. `advance` first ages and moves the living ones, then makes
 * the births that are due in the current cycle, and last checks whether the emitter has run dry;
 * `draw` changes nothing. The birth number within a cycle is also the slot number in the pool.
 */
#include "engine/render/cpu_particles2d.hpp"

#include <algorithm>
#include <cmath>

namespace sb {

float CPUParticles2D::random01() {
    if (!seeded_) {
        // The seed is read at the first draw, so later changes to it have no effect. Zero is
        // replaced because xorshift never leaves a zero state.
        rng_state_ = seed ? seed : 0x9e3779b9u;
        seeded_ = true;
    }
    // xorshift32: cheap, and the same sequence on every machine.
    rng_state_ ^= rng_state_ << 13;
    rng_state_ ^= rng_state_ >> 17;
    rng_state_ ^= rng_state_ << 5;
    // The top 24 bits over 2^24 fit a float exactly, so the result is at least 0 and always below
    // 1.
    return static_cast<float>(rng_state_ >> 8) / 16777216.0f;
}

// Turning emission off lets living particles finish; setting the value it already has does not
// restart the cycle.
void CPUParticles2D::set_emitting(bool on) {
    if (on == emitting_) return;
    emitting_ = on;
    if (on) {
        cycle_time_ = 0.0;
        spawned_in_cycle_ = 0;
    }
}

void CPUParticles2D::restart() {
    for (Particle& p : particles_) p.alive = false;
    was_alive_ = false;
    emitting_ = true;
    cycle_time_ = 0.0;
    spawned_in_cycle_ = 0;
}

size_t CPUParticles2D::live_count() const {
    return static_cast<size_t>(std::count_if(particles_.begin(), particles_.end(),
                                             [](const Particle& p) { return p.alive; }));
}

void CPUParticles2D::spawn(Particle& p) {
    Vec2 origin;
    float base_rotation = 0.0f;
    // World-space particles take the emitter's place and rotation once, at birth; local ones get
    // theirs from the transform in `draw`.
    if (!local_coords) {
        Transform2D g = global_transform();
        origin = g.origin;
        base_rotation = g.rotation();
    }
    Vec2 jitter{(random01() * 2.0f - 1.0f) * emission_rect_extents.x,
                (random01() * 2.0f - 1.0f) * emission_rect_extents.y};
    float angle = deg_to_rad((random01() * 2.0f - 1.0f) * spread);
    Vec2 dir = direction.normalized();
    if (dir == Vec2{}) dir = {1.0f, 0.0f};
    dir = dir.rotated(angle + base_rotation);
    float speed = lerp(initial_velocity_min, initial_velocity_max, random01());
    p.position = origin + jitter;
    p.velocity = dir * speed;
    p.age = 0.0;
    p.alive = true;
}

void CPUParticles2D::advance(double delta) {
    if (delta <= 0.0) return;
    const int n = std::max(amount, 1);
    // A changed `amount` rebuilds the pool, which drops the particles still alive.
    if (static_cast<int>(particles_.size()) != n)
        particles_.assign(static_cast<size_t>(n), Particle{});
    // The floor keeps the divisions by `life` finite and lets the cycle loop below end.
    const double life = std::max(lifetime, 1e-3);

    for (Particle& p : particles_) {
        if (!p.alive) continue;
        p.age += delta;
        if (p.age >= life) {
            p.alive = false;
            continue;
        }
        float dt = static_cast<float>(delta);
        p.velocity += gravity * dt;
        if (damping > 0.0f) {
            float speed = p.velocity.length();
            // Damping shortens the velocity but never reverses it: at speed 100, damping 30 and a
            // step of 0.1 s, 97 is left.
            float slowed = std::max(speed - damping * dt, 0.0f);
            p.velocity = speed > 0.0f ? p.velocity * (slowed / speed) : Vec2{};
        }
        p.position += p.velocity * dt;
    }

    if (emitting_) {
        cycle_time_ += delta;
        // Births are spread evenly over this window. With a life of 1 s and 8 particles,
        // explosiveness 0 makes them due at 0, 0.125 and so on up to 0.875 s; explosiveness 1
        // makes the window 0, so they are due together.
        const double window = life * (1.0 - clamp(static_cast<double>(explosiveness), 0.0, 1.0));
        // One pass per cycle, so a delta longer than a lifetime still goes through the cycles it
        // covers, and the time left over carries into the next.
        for (;;) {
            while (spawned_in_cycle_ < n && window * spawned_in_cycle_ / n <= cycle_time_) {
                // A slot still in use gives its particle up: the emitter never holds more than
                // `amount`.
                spawn(particles_[static_cast<size_t>(spawned_in_cycle_)]);
                ++spawned_in_cycle_;
            }
            if (cycle_time_ < life) break;
            if (one_shot) {
                emitting_ = false;
                break;
            }
            cycle_time_ -= life;
            spawned_in_cycle_ = 0;
        }
    }

    bool alive = live_count() > 0;
    if (alive) was_alive_ = true;
    // `was_alive_` makes `finished` fire once per run, and not for an emitter that has had no
    // living particle yet.
    if (!alive && was_alive_ && !emitting_) {
        was_alive_ = false;
        finished.emit();
    }
}

void CPUParticles2D::draw(Canvas& canvas, const Transform2D& xf, const Color& mod, int z) {
    const double life = std::max(lifetime, 1e-3);
    Vec2 size = texture.valid() ? Vec2{float(texture.size.x), float(texture.size.y)} * particle_size
                                : Vec2{particle_size, particle_size};
    for (const Particle& p : particles_) {
        if (!p.alive) continue;
        Color c = color_end ? lerp(color, *color_end, static_cast<float>(p.age / life)) : color;
        Transform2D at = Transform2D::make(p.position - size * 0.5f, 0.0f, {1.0f, 1.0f});
        SpriteDraw d;
        // World-space positions already include the emitter's transform, so applying `xf` would
        // move them twice.
        d.transform = local_coords ? xf * at : at;
        d.size = size;
        d.modulate = c * mod;
        d.z = z;
        if (texture.valid()) {
            d.texture = texture.id;
            d.region = Rect2{{}, {float(texture.size.x), float(texture.size.y)}};
            d.size = size;
        }
        canvas.draw_sprite(d);
    }
}

}  // namespace sb
