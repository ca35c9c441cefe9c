/*
 * Replays one fixture level, named by the M3_NAME environment variable, and prints the outcome for
 * each of the four deals. If M3_TRACE is also set, it plays the plain deal again in the test's own
 * world, printing positions as it goes.
 */
#include <cstdio>
#include <cstdlib>
#include "game/mechanisms/directional_block.hpp"
#include "tests/game/mechanisms/mechanisms_3_support.hpp"

namespace sb::game::testing {
namespace {
class Mech3Debug : public MechanismLevelWorld {};
TEST_F(Mech3Debug, Explore) {
    const char* name = std::getenv("M3_NAME");
    if (!name) GTEST_SKIP();
    // A printed 0 means the heirs never met or the replay failed to load.
    for (Deal3 d : {Deal3::Plain, Deal3::Mirror, Deal3::Swap, Deal3::Both})
        std::printf("%s %s: %llu\n", name, deal3_name(d), (unsigned long long)play_mechanism_3_replay(name, d));
    const char* trace = std::getenv("M3_TRACE");
    if (!trace) return;
    // Capturing starts before the level loads, so load messages are in the final printout too.
    sb::log::Capture cap;
    // No settling frames: the default two would delay the replay's start.
    play(name, Deal3::Plain, 0);
    Result<Replay> r = Replay::load(std::filesystem::path(STAFFBOUND_SOURCE_DIR) / (MECHANISM_3_MAPS + name + ".replay"));
    auto session = ReplaySession::play(tree, std::move(*r));
    for (int f = 0; f < 600 && !session->finished(); ++f) {
        tree.iteration(SceneTree::PHYSICS_DELTA);
        session->after_frame();
        // M3_TRACE is the interval in frames: 10 prints f0, f10, f20.
        if (f % std::atoi(trace) == 0) {
            // Looked up afresh each time, as a reload may replace them.
            PlayerChara* a = chara(0); PlayerChara* b = chara(1);
            DirectionalBlock* blk = find<DirectionalBlock>();
            if (a) for (int i = 0; i < a->get_slide_collision_count(); ++i) { auto c = a->get_slide_collision(i); std::printf("  hit %s n(%.2f,%.2f)\n", c.get_collider() ? c.get_collider()->name().c_str() : "?", c.normal.x, c.normal.y); }
            if (blk) std::printf("  blk y %.2f\n", blk->animatable_body->global_position().y);
            std::printf("f%d L(%.1f,%.1f)%s R(%.1f,%.1f)%s blk %.1f %s\n", f, a ? a->global_position().x : 0, a ? a->global_position().y : 0,
                        a && a->is_dead() ? " dead" : "", b ? b->global_position().x : 0, b ? b->global_position().y : 0, b && b->is_dead() ? " dead" : "",
                        blk ? blk->animatable_body->global_position().x : 0.f, blk && blk->is_moving() ? "moving" : "");
        }
    }
    std::printf("won %llu\n%s", (unsigned long long)session->won_at_frame(), cap.text().c_str());
}
}  // namespace
}  // namespace sb::game::testing
