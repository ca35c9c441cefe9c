// The bridge to the store client: its start-up line, when it counts as initialised, and what it
// hands over.
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "game/state/global.hpp"
#include "game/state/steam_manager.hpp"

namespace sb::game {
namespace {

// Rebuilds the process-wide Global with the wanted steam flag and, when the test ends, again with
// the binary's own flags, even after an early return. Declare it before the SceneTree: locals are
// destroyed in reverse order, so the tree and its bridge go first.
class SteamFlags {
  public:
    explicit SteamFlags(bool steam) { Global::reinit({false, steam}); }
    ~SteamFlags() { Global::reinit(build_flags()); }
};

TEST(SteamManager, InitialisesOnSteamBuildsAndPrintsTheAnswer) {
    SteamFlags flags(true);
    SceneTree tree;
    auto fake = std::make_unique<FakeSteamClient>();
    // The bridge takes ownership of the fake, so this pointer is how the test still reaches it
    // while the tree lives.
    FakeSteamClient* client = fake.get();
    // Capturing has to begin before the add, since adding the node is what prints the line.
    log::Capture cap;
    auto* bridge = tree.root()->add<SteamManager>(std::move(fake), "1234");
    EXPECT_TRUE(bridge->is_initialized());
    EXPECT_EQ(client->init_app_ids, std::vector<std::string>{"1234"});
    EXPECT_EQ(Global::get().steam_manager.get(), bridge);
    EXPECT_EQ(
        cap.text(),
        "Did Steam initialize?: {\"status\":0,\"verbal\":\"Steamworks active.\"}  (0 = yes)\n");
}

TEST(SteamManager, AFailedOrAbsentClientLeavesItInert) {
    SteamFlags flags(true);
    SceneTree tree;
    auto fake = std::make_unique<FakeSteamClient>();
    // Any answer but 0 counts as failed here, and it must be set before the add, which asks for
    // it.
    fake->init_status = 2;
    FakeSteamClient* client = fake.get();
    auto* failed = tree.root()->add<SteamManager>(std::move(fake));
    EXPECT_FALSE(failed->is_initialized());
    // Opened after the first bridge is in, so its start-up line is not captured and empty text
    // means the unlock printed nothing.
    log::Capture cap;
    failed->unlock_achievements(Achievements{{"glass"}});
    EXPECT_TRUE(client->achievements_set.empty());
    EXPECT_EQ(cap.text(), "");

    // With no client at all the bridge still prints an answer, with status 1.
    auto* absent = tree.root()->add<SteamManager>();
    EXPECT_FALSE(absent->is_initialized());
    EXPECT_TRUE(cap.contains("Did Steam initialize?: {\"status\":1,"));
}

TEST(SteamManager, WithoutSteamTheBridgeDoesNothingAtAll) {
    SteamFlags flags(false);
    SceneTree tree;
    auto fake = std::make_unique<FakeSteamClient>();
    FakeSteamClient* client = fake.get();
    log::Capture cap;
    auto* bridge = tree.root()->add<SteamManager>(std::move(fake));
    bridge->unlock_achievements(Achievements{{"glass"}});
    // Not even an init call is recorded, so the client is never asked to start, and the bridge
    // does not enter itself in Global.
    EXPECT_TRUE(client->calls.empty());
    EXPECT_EQ(cap.text(), "");
    EXPECT_FALSE(Global::get().steam_manager);
}

TEST(SteamManager, UnlockingSetsEachAchievementInOrderAndStoresAfterEach) {
    SteamFlags flags(true);
    SceneTree tree;
    auto fake = std::make_unique<FakeSteamClient>();
    FakeSteamClient* client = fake.get();
    auto* bridge = tree.root()->add<SteamManager>(std::move(fake), "7");
    log::Capture cap;
    bridge->unlock_achievements(Achievements{{"swapper", "box"}});
    // Each achievement is stored before the next is set, so the two pairs must not be merged into
    // one store at the end.
    EXPECT_EQ(client->calls,
              (std::vector<std::string>{"init:7", "set:swapper", "store", "set:box", "store"}));
    EXPECT_EQ(cap.text(), "unlocked achievement: swapper\nunlocked achievement: box\n");
}

}  // namespace
}  // namespace sb::game
