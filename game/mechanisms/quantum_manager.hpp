// A quantum manager: groups quantum cubes and double cubes, of which a fixed number are missing.
// Each new life of the level draws a new arrangement with as many gaps as the level's initial
// layout, at least one of them where a cube stood in the life before; the level loader carries
// the arrangement from life to life through the level controller.
//
// An arrangement is one flag per cube, in the manager's order, true for a cube that is present.
// Draws come from the game's seeded random source (Global::random_source).
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/node.hpp"
#include "game/state/level_hooks.hpp"

namespace sb::game {

class QuantumPiece;

class QuantumManager : public sb::Node, public QuantumManagerInterface {
  public:
    static constexpr const char* GROUP = "quantum_manager";

    QuantumManager();

    // The cubes and double cubes, in order (nodes that are QuantumPieces).
    std::vector<sb::Handle<sb::Node>> quantum_cubes;
    void add_quantum_cube(sb::Node& piece);

    // The initial layout: each cube's `start_active`.
    std::vector<bool> get_cubes_states() override;
    // A new life: the cubes start from the initial layout; the gaps are drawn anew and returned.
    std::vector<bool> initialize(const std::vector<bool>& previous) override;
    // The arrangement shown now.
    std::vector<bool> current_states() const;

    // The draw itself, on plain data: `holes` gaps among `count` places, at least one of them at a
    // place that `previous` marks present. When no place qualifies (no gaps, or `previous` holds
    // no cube) the result is `fallback`, the initial layout: it never loops.
    static std::vector<bool> draw(size_t count, size_t holes, const std::vector<bool>& previous,
                                  const std::vector<bool>& fallback, std::mt19937_64& random);

  protected:
    void enter_tree() override;

  private:
    std::vector<QuantumPiece*> pieces() const;
};

}  // namespace sb::game
