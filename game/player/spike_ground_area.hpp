// The area under the character's feet that detects spiked ground only: anything entering it kills.
#pragma once

#include "engine/core/handle.hpp"
#include "engine/physics/area_2d.hpp"

namespace sb::game {

class DamageArea;

class SpikeGroundArea : public sb::Area2D {
  public:
    explicit SpikeGroundArea(std::string name = "SpikeGroundArea") : Area2D(std::move(name)) {}

    sb::Handle<DamageArea> damage_area;

  protected:
    void ready() override;
};

}  // namespace sb::game
