#include "game/mechanisms/quantum_manager.hpp"

#include "game/mechanisms/quantum_cube.hpp"
#include "game/state/global.hpp"

namespace sb::game {

namespace {

// An index below `bound` from the 64-bit source; our own rule rather than a library
// distribution's, so that an arrangement is the same on every build.
size_t quantum_index_below(size_t bound, std::mt19937_64& random) {
    return static_cast<size_t>(random() % static_cast<uint64_t>(bound));
}

}  // namespace

QuantumManager::QuantumManager() : Node("quantum_manager") {}

void QuantumManager::enter_tree() {
    add_to_group(GROUP);
}

void QuantumManager::add_quantum_cube(Node& piece) {
    if (dynamic_cast<QuantumPiece*>(&piece)) quantum_cubes.emplace_back(&piece);
}

std::vector<QuantumPiece*> QuantumManager::pieces() const {
    std::vector<QuantumPiece*> out;
    for (const auto& h : quantum_cubes)
        if (auto* p = dynamic_cast<QuantumPiece*>(h.get())) out.push_back(p);
    return out;
}

std::vector<bool> QuantumManager::get_cubes_states() {
    std::vector<bool> states;
    for (QuantumPiece* p : pieces()) states.push_back(p->start_active());
    return states;
}

std::vector<bool> QuantumManager::current_states() const {
    std::vector<bool> states;
    for (QuantumPiece* p : pieces()) states.push_back(p->is_enabled());
    return states;
}

std::vector<bool> QuantumManager::draw(size_t count, size_t holes,
                                       const std::vector<bool>& previous,
                                       const std::vector<bool>& fallback, std::mt19937_64& random) {
    // A hand-over of another size (another map under the same level) says nothing of this one.
    const std::vector<bool>& before = previous.size() == count ? previous : fallback;
    std::vector<size_t> qualifying;
    for (size_t i = 0; i < count; ++i)
        if (before[i]) qualifying.push_back(i);
    if (holes == 0 || holes > count || qualifying.empty()) return fallback;

    std::vector<bool> layout(count, true);
    const size_t first = qualifying[quantum_index_below(qualifying.size(), random)];
    layout[first] = false;
    // The other gaps anywhere else, drawn without repeats (a partial shuffle).
    std::vector<size_t> rest;
    for (size_t i = 0; i < count; ++i)
        if (i != first) rest.push_back(i);
    for (size_t k = 0; k + 1 < holes; ++k) {
        const size_t pick = k + quantum_index_below(rest.size() - k, random);
        std::swap(rest[k], rest[pick]);
        layout[rest[k]] = false;
    }
    return layout;
}

std::vector<bool> QuantumManager::initialize(const std::vector<bool>& previous) {
    const std::vector<QuantumPiece*> all = pieces();
    std::vector<bool> initial;
    size_t holes = 0;
    for (QuantumPiece* p : all) {
        initial.push_back(p->start_active());
        if (!p->start_active()) ++holes;
    }
    std::vector<bool> layout =
        draw(all.size(), holes, previous, initial, Global::get().random_source);
    for (size_t i = 0; i < all.size(); ++i) layout[i] ? all[i]->enable() : all[i]->disable();
    return layout;
}

}  // namespace sb::game
