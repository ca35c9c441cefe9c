// A small particle emitter computed on the CPU: `amount` particles live `lifetime` seconds each,
// leaving in `direction` within `spread` degrees at a speed between the two initial velocities,
// pulled by `gravity`. Particles are drawn as squares of `particle_size` pixels (or the texture)
// in `color`, fading along `color_end` when it is set. A one-shot emitter sends its batch once and
// stops emitting; `finished` fires when the last particle dies.
//
// Particles live in world space unless `local_coords`, so dust stays where it was kicked up when
// the emitter moves on. Random draws come from the emitter's own seeded generator.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/node2d.hpp"
#include "engine/core/signal.hpp"
#include "engine/render/texture_registry.hpp"

namespace sb {

class CPUParticles2D : public Node2D {
  public:
    explicit CPUParticles2D(std::string name = "CPUParticles2D") : Node2D(std::move(name)) {}

    int amount = 8;
    double lifetime = 1.0;
    bool one_shot = false;
    float explosiveness = 0.0f;  // 0: spread births over the lifetime; 1: all at once
    bool local_coords = false;
    Vec2 direction{1.0f, 0.0f};
    float spread = 45.0f;  // degrees either side of `direction`
    float initial_velocity_min = 0.0f;
    float initial_velocity_max = 0.0f;
    Vec2 gravity{0.0f, 980.0f};
    float damping = 0.0f;        // pixels per second lost each second
    Vec2 emission_rect_extents;  // births spread over this half-size box around the origin
    float particle_size = 1.0f;
    Color color;
    std::optional<Color> color_end;
    Texture texture;
    uint32_t seed = 1;

    bool is_emitting() const { return emitting_; }
    void set_emitting(bool on);
    // Kills every particle and starts emitting again from the beginning.
    void restart();
    size_t live_count() const;

    Signal<> finished;

    struct Particle {
        Vec2 position;  // world (or local) pixels
        Vec2 velocity;
        double age = 0.0;
        bool alive = false;
    };
    const std::vector<Particle>& particles() const { return particles_; }

    void advance(double delta);
    void draw(Canvas& canvas, const Transform2D& xf, const Color& color, int z) override;

  protected:
    void process(double delta) override { advance(delta); }

  private:
    float random01();
    void spawn(Particle& p);

    std::vector<Particle> particles_;
    bool emitting_ = true;
    double cycle_time_ = 0.0;  // seconds into the current emission cycle
    int spawned_in_cycle_ = 0;
    bool was_alive_ = false;
    uint32_t rng_state_ = 0;
    bool seeded_ = false;
};

}  // namespace sb
