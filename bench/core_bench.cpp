// One frame of a busy tree: 10,000 nodes with per-frame and fixed-rate updates, 1,000 live tweens
// and 1,000 timers.
#include <benchmark/benchmark.h>

#include "engine/core/node2d.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/timer.hpp"
#include "engine/core/tween.hpp"

namespace {

class Spinner : public sb::Node2D {
  public:
    Spinner() : sb::Node2D("spinner") {}

  protected:
    void process(double delta) override { rotation += static_cast<float>(delta); }
    void physics_process(double delta) override { position.x += static_cast<float>(delta); }
};

void BM_FrameOfBusyTree(benchmark::State& state) {
    sb::SceneTree tree;
    std::vector<Spinner*> spinners;
    for (int group = 0; group < 100; ++group) {
        auto* parent = tree.root()->add<Spinner>();
        // The parent goes in first, so each group fills 100 slots and the parents sit at multiples
        // of 100.
        spinners.push_back(parent);
        for (int i = 0; i < 99; ++i) spinners.push_back(parent->add<Spinner>());
    }
    // Sized once up front: the tweens are given the addresses of its elements, which a
    // reallocation would invalidate.
    std::vector<float> values(1000);
    for (int i = 0; i < 1000; ++i) {
        auto t = spinners[static_cast<size_t>(i) * 10]->create_tween();
        t->set_loops(0);
        // The first leg lasts 1 to 7 s by i % 7, so the tweens do not all change direction in the
        // same frame.
        t->tween_field(&values[static_cast<size_t>(i)], 100.0f, 1.0 + i % 7)
            .set_trans(sb::Trans::Sine);
        t->tween_field(&values[static_cast<size_t>(i)], 0.0f, 1.0);
    }
    for (int i = 0; i < 1000; ++i) {
        // Index i * 10 + 1 is never a multiple of 100, so timers hang from child spinners; the
        // last is 9991.
        auto* timer = spinners[static_cast<size_t>(i) * 10 + 1]->add<sb::Timer>();
        timer->one_shot = false;
        timer->start(0.5 + i % 11);
    }
    for (auto _ : state) {
        tree.iteration(sb::SceneTree::PHYSICS_DELTA);
        benchmark::ClobberMemory();
    }
    // 10,000 spinners plus the 1,000 timers make 11,000; the root is not counted.
    state.counters["nodes"] = static_cast<double>(spinners.size() + 1000);
    state.counters["tweens"] = static_cast<double>(tree.tween_count());
}
BENCHMARK(BM_FrameOfBusyTree)->Unit(benchmark::kMicrosecond);

}  // namespace
