/*
 * Drives a SceneTree by hand and checks how nodes enter, get ready, run, pause and are freed.
 * Probe nodes write their lifecycle calls into a log owned by the test and count their updates, so
 * a test builds a small tree, runs iteration or flush, and compares the log or the counts.
 * Deletion is checked through handles, because raw pointers to freed nodes must not be read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"

namespace sb {
namespace {

// Records its lifecycle calls into a shared log.
class Probe : public Node {
  public:
    // The log is borrowed, not owned, and must outlive the probe because the destructor still
    // writes to it.
    Probe(std::string name, std::vector<std::string>* log) : Node(std::move(name)), log_(log) {}
    ~Probe() override { log_->push_back("free " + name()); }
    std::function<void(Probe&)> on_process;
    int processed = 0;
    int physics_processed = 0;

  protected:
    void enter_tree() override { log_->push_back("enter " + name()); }
    void ready() override { log_->push_back("ready " + name()); }
    void exit_tree() override { log_->push_back("exit " + name()); }
    // Counts first and calls the hook second, so a hook already sees the current frame in
    // processed.
    void process(double) override {
        ++processed;
        if (on_process) on_process(*this);
    }
    void physics_process(double) override { ++physics_processed; }

  private:
    std::vector<std::string>* log_;
};

// The three nodes are linked before they join the tree, so one add_child triggers the whole enter
// and ready sequence.
TEST(Node, EnterTopDownReadyBottomUpExitBottomUp) {
    std::vector<std::string> log;  // outlives the tree, whose nodes log as they go
    SceneTree tree;
    auto a = std::make_unique<Probe>("a", &log);
    a->add<Probe>("b", &log)->add<Probe>("c", &log);
    Node* a_raw = tree.root()->add_child(std::move(a));
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter b", "enter c", "ready c", "ready b",
                                             "ready a"}));
    log.clear();
    // remove_child hands ownership back, so the nodes leave the tree without being destroyed and
    // no "free" line appears in the log.
    auto owned = tree.root()->remove_child(a_raw);
    EXPECT_EQ(log, (std::vector<std::string>{"exit c", "exit b", "exit a"}));
    log.clear();
    // Ready runs once per node, even when it enters again.
    a_raw = tree.root()->add_child(std::move(owned));
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter b", "enter c"}));
}

TEST(Node, PathsGroupsAndAncestry) {
    SceneTree tree;
    Node* a = tree.root()->add<Node>("a");
    Node* b = a->add<Node>("b");
    Node* c = b->add<Node>("c");
    EXPECT_EQ(a->get_node("b/c"), c);
    // Climbs from c to b, then from b to a.
    EXPECT_EQ(c->get_node("../.."), a);
    EXPECT_EQ(a->get_node("b/missing"), nullptr);
    EXPECT_EQ(tree.root()->find_child("c"), c);
    EXPECT_TRUE(a->is_ancestor_of(c));
    EXPECT_FALSE(c->is_ancestor_of(a));

    c->add_to_group("g");
    a->add_to_group("g");
    // Members come back in the order they joined the group, so c precedes a although a is its
    // ancestor.
    EXPECT_EQ(tree.get_nodes_in_group("g"), (std::vector<Node*>{c, a}));
    // Resetting the returned owner destroys a together with b and c, which has to empty the group
    // as well.
    tree.root()->remove_child(a).reset();
    EXPECT_EQ(tree.group_size("g"), 0u);
}

TEST(Node, QueueFreeRunsAtTheEndOfTheFrameAndIsSafeDuringIteration) {
    std::vector<std::string> log;  // outlives the tree, whose nodes log as they go
    SceneTree tree;
    std::vector<Probe*> probes;
    for (int i = 0; i < 4; ++i)
        probes.push_back(
            tree.root()->add_child_typed(std::make_unique<Probe>("p" + std::to_string(i), &log)));
    // The first node frees itself and a later sibling while the frame walks the tree.
    probes[0]->on_process = [&](Probe& self) {
        // Both nodes must stay alive until the walk is over: p0 is still running its own hook, and
        // p2 has yet to be visited.
        self.queue_free();
        probes[2]->queue_free();
    };
    // Handles are taken before the frame because probes[0] and probes[2] dangle after it.
    Handle<Node> h0(probes[0]), h2(probes[2]);
    tree.iteration(SceneTree::PHYSICS_DELTA);
    EXPECT_FALSE(h0);
    EXPECT_FALSE(h2);
    // Queued nodes still get the rest of the frame they were queued in.
    EXPECT_EQ(probes[3]->processed, 1);
    // Four probes minus the two queued ones, p0 and p2.
    EXPECT_EQ(tree.root()->child_count(), 2u);
    EXPECT_EQ(std::count(log.begin(), log.end(), "free p0"), 1);
}

TEST(Node, HandleReadsAbsentAfterFreeIncludingChildren) {
    SceneTree tree;
    Node* a = tree.root()->add<Node>("a");
    Node* b = a->add<Node>("b");
    Handle<Node> ha(a), hb(b);
    a->queue_free();
    b->queue_free();  // freed with its parent already; must not be freed twice
    // Queueing alone destroys nothing; both handles stay readable until the flush.
    EXPECT_TRUE(ha && hb);
    EXPECT_TRUE(a->is_queued_for_deletion());
    tree.flush();
    EXPECT_FALSE(ha);
    EXPECT_FALSE(hb);
}

TEST(Node, PauseModesDecideWhoRuns) {
    std::vector<std::string> log;  // outlives the tree, whose nodes log as they go
    SceneTree tree;
    struct Row {
        Node::ProcessMode parent_mode, child_mode;
        bool runs_unpaused, runs_paused;
    };
    using M = Node::ProcessMode;
    // The first two columns are the parent's and the child's mode. An Inherit child takes its
    // parent's mode, so Always over Inherit runs while paused, whereas a child with its own mode
    // ignores the parent: Pausable over Always runs too.
    const Row rows[] = {
        {M::Inherit, M::Inherit, true, false},    {M::Always, M::Inherit, true, true},
        {M::Always, M::Pausable, true, false},    {M::Pausable, M::Always, true, true},
        {M::Inherit, M::WhenPaused, false, true}, {M::Inherit, M::Disabled, false, false},
        {M::Disabled, M::Inherit, false, false},
    };
    for (const Row& row : rows) {
        Node* parent = tree.root()->add<Node>("parent");
        parent->set_process_mode(row.parent_mode);
        auto* child = parent->add<Probe>("child", &log);
        child->set_process_mode(row.child_mode);
        tree.set_paused(false);
        tree.iteration(SceneTree::PHYSICS_DELTA);
        // One iteration of PHYSICS_DELTA gives one frame update and one fixed step, so a count of
        // 1 means the child ran and 0 means it was held back.
        EXPECT_EQ(child->processed == 1, row.runs_unpaused);
        EXPECT_EQ(child->physics_processed == 1, row.runs_unpaused);
        tree.set_paused(true);
        // The counter restarts, so the paused check sees the paused frame alone.
        child->processed = 0;
        tree.iteration(SceneTree::PHYSICS_DELTA);
        EXPECT_EQ(child->processed == 1, row.runs_paused);
        // Destroys the pair, so the next row starts from an empty root.
        tree.root()->remove_child(parent).reset();
    }
}

TEST(Node, NodesAddedDuringAFrameStartWithTheNextOne) {
    std::vector<std::string> log;  // outlives the tree, whose nodes log as they go
    SceneTree tree;
    auto* spawner = tree.root()->add_child_typed(std::make_unique<Probe>("spawner", &log));
    Probe* spawned = nullptr;
    spawner->on_process = [&](Probe& self) {
        // The guard limits this to one spawn, as the hook runs again in the second frame.
        if (!spawned) spawned = self.add_child_typed(std::make_unique<Probe>("spawned", &log));
    };
    tree.iteration(SceneTree::PHYSICS_DELTA);
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->processed, 0);
    tree.iteration(SceneTree::PHYSICS_DELTA);
    EXPECT_EQ(spawned->processed, 1);
}

}  // namespace
}  // namespace sb
