/*
 * Checks which receivers a Signal calls when its connections change around or during an emission.
 * Receivers disconnect others, add new ones, free a receiver's node or destroy the signal itself
 * while emit is still running. Deferred connections go through the SceneTree: emit only queues the
 * call, and the end of the frame or a flush runs it if the owning node still exists.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/core/signal.hpp"

namespace sb {
namespace {

TEST(Signal, ReceiversRunInConnectionOrderAndOneShotRunsOnce) {
    Signal<int> s;
    std::vector<std::string> calls;
    s.connect([&](int v) { calls.push_back("a" + std::to_string(v)); });
    Connection once =
        s.connect([&](int v) { calls.push_back("once" + std::to_string(v)); }, CONNECT_ONE_SHOT);
    s.connect([&](int v) { calls.push_back("c" + std::to_string(v)); });
    s.emit(1);
    EXPECT_FALSE(s.is_connected(once));
    s.emit(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "once1", "c1", "a2", "c2"}));
}

TEST(Signal, DisconnectDuringEmissionSkipsTheLaterReceiver) {
    Signal<> s;
    std::vector<int> calls;
    // The first receiver captures this by reference, so it reads the id assigned further down,
    // once emit runs.
    Connection second = 0;
    s.connect([&] {
        calls.push_back(1);
        s.disconnect(second);
    });
    second = s.connect([&] { calls.push_back(2); });
    s.emit();
    s.emit();
    EXPECT_EQ(calls, (std::vector<int>{1, 1}));
    EXPECT_FALSE(s.is_connected(second));
}

TEST(Signal, ConnectionMadeDuringEmissionWaitsForTheNextOne) {
    Signal<> s;
    int late = 0;
    // One-shot on the outer receiver keeps the second emit from connecting yet another inner one.
    s.connect([&] { s.connect([&] { ++late; }); }, CONNECT_ONE_SHOT);
    s.emit();
    EXPECT_EQ(late, 0);
    s.emit();
    EXPECT_EQ(late, 1);
}

TEST(Signal, ReceiverFreedDuringEmissionIsNotCalled) {
    SceneTree tree;
    Node* a = tree.root()->add<Node>("a");
    auto b_owned = std::make_unique<Node>("b");
    Node* b = b_owned.get();
    tree.root()->add_child(std::move(b_owned));
    Signal<> s;
    int b_calls = 0;
    s.connect(a, [&] { tree.root()->remove_child(b).reset(); });  // frees b now
    s.connect(b, [&] { ++b_calls; });
    s.emit();
    EXPECT_EQ(b_calls, 0);
    // The connection bound to b went away with its node, leaving the one bound to a.
    EXPECT_EQ(s.connection_count(), 1u);
}

TEST(Signal, EmitterDestroyedByAReceiverStopsTheEmission) {
    auto s = std::make_unique<Signal<>>();
    int after = 0;
    // The signal is destroyed inside its own emit, which must notice this and touch neither its
    // members nor the remaining receivers.
    s->connect([&] { s.reset(); });
    s->connect([&] { ++after; });
    s->emit();
    EXPECT_EQ(after, 0);
}

TEST(Signal, DeferredConnectionRunsAtTheEndOfTheFrameWithItsArguments) {
    SceneTree tree;
    Node* owner = tree.root()->add<Node>("owner");
    Signal<int> s;
    std::vector<int> got;
    s.connect(
        owner, [&](int v) { got.push_back(v); }, CONNECT_DEFERRED);
    // The argument has to be kept with the queued call, as emit has returned by the time the
    // receiver runs.
    s.emit(7);
    EXPECT_TRUE(got.empty());
    tree.iteration(SceneTree::PHYSICS_DELTA);
    EXPECT_EQ(got, std::vector<int>{7});
}

TEST(Signal, DeferredCallIsDroppedWhenItsOwnerIsFreedFirst) {
    SceneTree tree;
    Node* owner = tree.root()->add<Node>("owner");
    Signal<> s;
    int calls = 0;
    s.connect(
        owner, [&] { ++calls; }, CONNECT_DEFERRED);
    s.emit();
    // The call is already queued when its owner dies, so the owner must be checked again at the
    // flush.
    tree.root()->remove_child(owner).reset();
    tree.flush();
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace sb
