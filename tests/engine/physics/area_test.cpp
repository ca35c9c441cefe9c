/*
 * Pins down when an area reports bodies and other areas as entering or leaving. Scenes are built
 * through the fixture, advanced with steps, and checked by overlap queries or by the journal j,
 * which holds "+name" for an enter, "-name" for an exit and an "@" before the name of an area.
 * Enters appear during a physics step. Exits appear at the next step when something moves away or
 * is switched off, but inside the call itself when a node is removed from the tree or the area
 * stops monitoring.
 */
#include <string>
#include <vector>

#include "tests/engine/physics/physics_fixture.hpp"

namespace sb::test {
namespace {

using Areas = PhysicsScene;

TEST_F(Areas, EnterAndExitFireOncePerOverlapInCreationOrder) {
    auto* area = add_area({100.0f, 50.0f}, {40.0f, 40.0f});
    j.watch(area);
    // Positions are centres, so the area spans x 80 to 120. At 2 px a step the bodies first
    // overlap at x = 76 (right face 81) and are clear at x = 126 (left face 121), well within the
    // 100 steps.
    auto* a = add_box<AnimatableBody2D>({0.0f, 50.0f}, {10.0f, 10.0f});
    a->set_name("a");
    auto* b = add_box<AnimatableBody2D>({0.0f, 45.0f}, {10.0f, 10.0f});
    b->set_name("b");
    // Both cross the area side by side: enter in the same step, leave in the same step.
    for (int i = 0; i < 100; ++i) {
        a->position.x += 2.0f;
        b->position.x += 2.0f;
        steps(1);
        if (i == 40) {
            EXPECT_TRUE(area->overlaps_body(a));
            EXPECT_EQ(area->get_overlapping_bodies(), (std::vector<Node*>{a, b}));
        }
    }
    EXPECT_EQ(j.lines, (std::vector<std::string>{"+a", "+b", "-a", "-b"}));
    EXPECT_FALSE(area->has_overlapping_bodies());
}

TEST_F(Areas, BodiesTouchingTheEdgeAreNotInside) {
    auto* area = add_area({0.0f, 0.0f}, {20.0f, 20.0f});
    add_box({15.0f, 0.0f}, {10.0f, 10.0f});  // left face on the area's right face
    steps(1);
    EXPECT_FALSE(area->has_overlapping_bodies());
}

TEST_F(Areas, ABodyFreedOrRemovedWhileInsideExitsOnce) {
    auto* area = add_area({0.0f, 0.0f}, {40.0f, 40.0f});
    j.watch(area);
    auto* freed = add_box({0.0f, 0.0f}, {10.0f, 10.0f});
    freed->set_name("freed");
    auto* moved = add_box({5.0f, 0.0f}, {10.0f, 10.0f});
    moved->set_name("moved");
    steps(1);
    freed->queue_free();
    // Removal reports the exit inside the call, while queue_free waits for the flush, so "-moved"
    // comes before "-freed". Holding the returned owner keeps the node alive to be put back later.
    auto keep = root()->remove_child(moved);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"+freed", "+moved", "-moved"}));
    tree.flush();
    steps(2);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"+freed", "+moved", "-moved", "-freed"}));
    // Put back where it was, it enters again.
    root()->add_child(std::move(keep));
    steps(1);
    EXPECT_EQ(j.lines.back(), "+moved");
    EXPECT_EQ(j.lines.size(), 5u);
}

TEST_F(Areas, AnAreaLeavingTheTreeExitsWhatIsInsideAndEntersAgainOnReturn) {
    auto* area = add_area({0.0f, 0.0f}, {40.0f, 40.0f});
    j.watch(area);
    add_box({0.0f, 0.0f}, {10.0f, 10.0f})->set_name("box");
    steps(1);
    // The raw pointer stays usable below because keep owns the detached area. Its exits have
    // already fired when remove_child returns.
    auto keep = root()->remove_child(area);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"+box", "-box"}));
    EXPECT_FALSE(area->has_overlapping_bodies());
    root()->add_child(std::move(keep));
    steps(1);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"+box", "-box", "+box"}));
}

TEST_F(Areas, DisablingAndEnablingMonitoringFiresExitsAtOnceAndEntersAtTheNextStep) {
    auto* area = add_area({0.0f, 0.0f}, {40.0f, 40.0f});
    auto* other = add_area({10.0f, 0.0f}, {10.0f, 10.0f});
    other->set_name("other");
    j.watch(area);
    add_box({0.0f, 0.0f}, {10.0f, 10.0f})->set_name("box");
    steps(1);
    // One step reports bodies before areas, and the exits below keep that order.
    ASSERT_EQ(j.lines, (std::vector<std::string>{"+box", "+@other"}));
    area->set_monitoring(false);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"+box", "+@other", "-box", "-@other"}));
    steps(3);
    EXPECT_EQ(j.lines.size(), 4u);
    area->set_monitoring(true);
    EXPECT_EQ(j.lines.size(), 4u);
    steps(1);
    EXPECT_EQ(j.lines,
              (std::vector<std::string>{"+box", "+@other", "-box", "-@other", "+box", "+@other"}));
    // A whole area switched off behaves the same; one that is not monitorable is not seen.
    other->set_monitorable(false);
    steps(1);
    EXPECT_EQ(j.lines.back(), "-@other");
    area->set_disabled(true);
    EXPECT_EQ(j.lines.back(), "-box");
    area->set_disabled(false);
    steps(1);
    EXPECT_EQ(j.lines.back(), "+box");
    // Six lines up to the second pair of enters, then "-@other", "-box" and "+box" make nine. The
    // other area does not come back because it is still not monitorable.
    EXPECT_EQ(j.lines.size(), 9u);
}

TEST_F(Areas, ABodyDisabledOrWithItsShapeOffLeavesAtTheNextStep) {
    auto* area = add_area({0.0f, 0.0f}, {40.0f, 40.0f});
    j.watch(area);
    auto* box = add_box({0.0f, 0.0f}, {10.0f, 10.0f});
    box->set_name("box");
    steps(1);
    box->set_disabled(true);
    steps(1);
    box->set_disabled(false);
    steps(1);
    static_cast<CollisionShape2D*>(box->shapes()[0])->set_disabled(true);
    steps(1);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"+box", "-box", "+box", "-box"}));
}

TEST_F(Areas, AHandlerThatRemovesABodyWhoseEnterIsPendingSilencesBoth) {
    auto* area = add_area({0.0f, 0.0f}, {40.0f, 40.0f});
    auto* first = add_box({0.0f, 0.0f}, {10.0f, 10.0f});
    first->set_name("first");
    auto* second = add_box({5.0f, 0.0f}, {10.0f, 10.0f});
    second->set_name("second");
    j.watch(area);
    // Both enters belong to the same step, and first is reported first because it was created
    // first. The pointer second dangles after the removal, so this branch must run just once,
    // which holds because first enters once.
    area->body_entered.connect([&](Node* n) {
        if (n == first) root()->remove_child(second);  // freed at once, mid-dispatch
    });
    steps(3);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"+first"}));
}

TEST_F(Areas, MasksSelectLayersAndTileSpikesAlone) {
    auto* map = add_tiles({
        "....",
        "^^##",
    });
    map->spikes_layer = 1u << 2;
    // Spans x -16 to 48, over the spikes and part of the solid tiles, yet its mask picks out the
    // spikes' layer. The ground area spans x 38 to 58 and so meets no spike.
    auto* spikes_only = add_area({16.0f, 16.0f}, {64.0f, 8.0f});
    spikes_only->collision_mask = 1u << 2;
    auto* ground = add_area({48.0f, 16.0f}, {20.0f, 8.0f});  // over the solid tiles only
    ground->collision_mask = 1u << 2;
    steps(1);
    EXPECT_TRUE(spikes_only->overlaps_body(map));
    EXPECT_FALSE(ground->overlaps_body(map));
    ground->collision_mask = 1;
    steps(1);
    EXPECT_TRUE(ground->overlaps_body(map));
}

TEST_F(Areas, NothingHappensWhileTheTreeIsPaused) {
    auto* area = add_area({0.0f, 0.0f}, {40.0f, 40.0f});
    j.watch(area);
    add_box({0.0f, 0.0f}, {10.0f, 10.0f})->set_name("box");
    // Steps taken while paused report nothing, and the enter is not lost: it fires at the first
    // step after the pause.
    tree.set_paused(true);
    steps(3);
    EXPECT_TRUE(j.lines.empty());
    tree.set_paused(false);
    steps(1);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"+box"}));
}

}  // namespace
}  // namespace sb::test
