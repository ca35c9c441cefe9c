// Swappers: a column of segments that, when either character touches it, exchanges the two
// characters' places once and disappears in a burst of sparks. A swap asked for after either
// character has won never happens (the column is spent and stays).
#pragma once

#include <memory>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/render/animated_sprite2d.hpp"
#include "engine/render/cpu_particles2d.hpp"

namespace sb {
class AudioStreamPlayer;
}

namespace sb::game {

// What a swapper segment calls: the plain container below, or the final level's boss swapper.
class SwapperContainerCalls {
  public:
    virtual ~SwapperContainerCalls() = default;
    virtual void activate() = 0;
};

// One 16 px segment of the column: an area that sees characters.
class Swapper : public sb::Node2D {
  public:
    static constexpr float SEGMENT_HEIGHT = 16.0f;  // px

    Swapper();

    sb::Handle<sb::Area2D> area;
    sb::Handle<sb::AnimatedSprite2D> sprite;
    sb::Handle<sb::Node> container;

    void activate();

  protected:
    void ready() override;
};

class SwapperContainer : public sb::Node2D, public SwapperContainerCalls {
  public:
    // The two far places the characters pass through, so that no area sees them meet mid-swap.
    static constexpr sb::Vec2 AWAY_FIRST{-999.0f, -999.0f};
    static constexpr sb::Vec2 AWAY_SECOND{999.0f, 999.0f};

    SwapperContainer();

    sb::Handle<sb::AudioStreamPlayer> audio;
    sb::Handle<sb::CPUParticles2D> particles_l;
    sb::Handle<sb::CPUParticles2D> particles_r;

    // The segments, stacked downward from the container's origin (each segment's y is its top).
    std::vector<sb::Handle<Swapper>> segments() const;
    Swapper* add_segment();

    void activate() override;
    void reactivate_areas();
    bool is_activated() const { return activated_; }
    bool is_queued() const { return activate_; }
    int swaps() const { return swaps_; }

  protected:
    void ready() override;
    void physics_process(double delta) override;

  private:
    void swap();

    bool activate_ = false;
    bool activated_ = false;
    bool call_reactivate_areas_ = false;
    int swaps_ = 0;
};

// A column of `segments` segments (at least one).
std::unique_ptr<SwapperContainer> build_swapper_container_scene(int segments);

}  // namespace sb::game
