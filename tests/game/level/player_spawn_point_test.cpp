/*
 * Checks how a level's spawn points create the two characters, and how level scenes are made from
 * map files. Adding an instantiated level to the tree creates the characters at once and enters
 * them in Global, while their sides and the player_created signal follow in the next tree
 * iteration, so the tests look on both sides of that step. Failure cases change the scene registry
 * or ask for bad paths, and count the console lines with log::Capture. The base fixture resets the
 * registry and Global around each test, so such changes do not carry over.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "game/level/general_level_controller.hpp"
#include "game/level/player_spawn_point.hpp"
#include "game/player/player_chara.hpp"
#include "tests/game/level/level_test_support.hpp"

namespace sb::game {
namespace {

class SpawnPointTest : public testing::LevelTest {};

TEST_F(SpawnPointTest, CharactersExistAtOnceAndKnowTheirSideAtTheEndOfTheFrame) {
    auto level = instantiate_scene("scenes/levels/small");
    ASSERT_TRUE(level);
    // The controller is the first child of the level's root and can list its spawn points before
    // the level is in a tree.
    auto* c = dynamic_cast<GeneralLevelController*>(level->child(0));
    auto sp = c->spawn_points();
    std::vector<PlayerChara*> announced;
    // Connected before the level enters the tree, so no announcement can be missed.
    for (PlayerSpawnPoint* p : sp)
        p->player_created.connect([&](PlayerChara* ch) { announced.push_back(ch); });

    // Ownership moves to the tree and `level` is empty afterwards, so the test later reaches the
    // level through the root.
    tree.root()->add_child(std::move(level));
    // Slot 0 is the left character and slot 1 the right one.
    PlayerChara* left = Global::get().player_charas[0].get();
    PlayerChara* right = Global::get().player_charas[1].get();
    ASSERT_TRUE(left && right);
    // Each character is a child of its spawn point and is therefore freed together with the level.
    EXPECT_EQ(left->parent(), sp[0]);
    EXPECT_EQ(right->parent(), sp[1]);
    EXPECT_EQ(left->global_position(), sp[0]->global_position());
    EXPECT_TRUE(left->is_in_group("player_chara"));
    // Sides and the announcement wait for the end of the frame.
    EXPECT_FALSE(left->side_set);
    EXPECT_TRUE(announced.empty());
    EXPECT_FALSE(sp[0]->is_player_created);

    // One iteration runs the deferred work: sides first become known here, and the points announce
    // their characters, left before right.
    tree.iteration(SceneTree::PHYSICS_DELTA);
    EXPECT_TRUE(left->side_set && left->side_left);
    EXPECT_TRUE(right->side_set && !right->side_left);
    EXPECT_EQ(announced, (std::vector<PlayerChara*>{left, right}));
    EXPECT_TRUE(sp[0]->is_player_created && sp[1]->is_player_created);
    EXPECT_FALSE(left->static_staff);
    EXPECT_TRUE(right->static_staff);  // set on the right spawn point in the map
    EXPECT_FALSE(left->chara_disabled);
    EXPECT_EQ(tree.group_size("spawner"), 2u);
    EXPECT_EQ(tree.group_size("player_chara"), 2u);

    // Freeing the level leaves no character behind in Global.
    tree.root()->child(0)->queue_free();
    // queue_free only marks the node; the iteration frees it, and the entries in Global then turn
    // empty.
    tree.iteration(SceneTree::PHYSICS_DELTA);
    EXPECT_FALSE(Global::get().player_charas[0]);
    EXPECT_FALSE(Global::get().player_charas[1]);
}

TEST_F(SpawnPointTest, MirrorTwiceLeavesThePointAsItWas) {
    // Stands alone without a tree, since mirroring changes nothing but the point's own scale.
    PlayerSpawnPoint p(PlayerSpawnPoint::Side::Right);
    p.mirror();
    EXPECT_EQ(p.scale.x, -1.0f);
    p.unmirror();
    EXPECT_EQ(p.scale, (Vec2{1.0f, 1.0f}));
}

TEST_F(SpawnPointTest, AMissingCharacterSceneIsOneConsoleLine) {
    // The map itself still loads, so the level enters the tree with its points but without
    // characters.
    unregister_scene("scenes/player");
    log::Capture capture;
    tree.root()->add_child(instantiate_scene("scenes/levels/small"));
    tree.iteration(SceneTree::PHYSICS_DELTA);
    EXPECT_EQ(capture.count("scene scenes/player: no such scene"), 2u)
        << capture.text();  // one per point
    EXPECT_FALSE(Global::get().player_charas[0]);
    auto* c = dynamic_cast<GeneralLevelController*>(tree.root()->child(0)->child(0));
    EXPECT_FALSE(c->spawn_points()[0]->is_player_created);
}

TEST_F(SpawnPointTest, ACharacterSceneOfTheWrongTypeIsRefused) {
    // The scene exists and builds, but its root is a plain Node2D and not a PlayerChara.
    register_scene("scenes/player", [] { return std::make_unique<Node2D>(); });
    log::Capture capture;
    tree.root()->add_child(instantiate_scene("scenes/levels/small"));
    // No iteration is needed first, because the characters are created while the level enters the
    // tree.
    EXPECT_TRUE(capture.contains("scene scenes/player: its root is not of the expected type"));
    EXPECT_FALSE(Global::get().player_charas[1]);
}

// --- the registry's level paths -----------------------------------------------------------------

TEST_F(SpawnPointTest, LevelScenesComeFromTheirMaps) {
    EXPECT_TRUE(has_scene("scenes/levels/small"));
    EXPECT_FALSE(has_scene("scenes/levels/absent"));
    // A level path counts as a scene because its map file exists, not because a builder was
    // registered for it.
    EXPECT_FALSE(has_scene_builder("scenes/levels/small"));
    auto a = instantiate_scene("scenes/levels/small");
    auto b = instantiate_scene("scenes/levels/small");
    ASSERT_TRUE(a && b);
    // Each call builds a new set of nodes, so two copies of a level can exist side by side.
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->name(), "small");
    EXPECT_TRUE(dynamic_cast<GeneralLevelController*>(a->child(0)));
    EXPECT_TRUE(a->child(0)->find_child("TileMap", false));
    EXPECT_EQ(level_map_path("scenes/levels/small"), "scenes/levels/small.tmx");
}

TEST_F(SpawnPointTest, BadLevelPathsAreOneConsoleLineAndNothingElse) {
    struct Case {
        const char* path;
        const char* says;
    };
    // The third path would lead to an existing map if it were resolved, yet it is refused like an
    // unknown scene.
    const Case cases[] = {
        {"scenes/levels/absent", "absent.tmx: file not found"},
        {"scenes/levels/broken", "broken.tmx:"},
        {"scenes/levels/../levels/small", "no such scene"},
        {"scenes/levels/", "no such scene"},
        {"scenes/nothing_here", "no such scene"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that each path is judged by its own output alone.
        log::Capture capture;
        EXPECT_FALSE(instantiate_scene(c.path)) << c.path;
        EXPECT_EQ(std::count(capture.text().begin(), capture.text().end(), '\n'), 1)
            << capture.text();
        EXPECT_TRUE(capture.contains(c.says)) << c.path << ": " << capture.text();
    }
    log::Capture capture;
    instantiate_scene("scenes/levels/broken");
    // The loop above asks only for the file name; this asks for the reason, a wrong number of
    // spawn points.
    EXPECT_TRUE(capture.contains("it needs exactly two")) << capture.text();
    EXPECT_EQ(tree.root()->child_count(), 0u);
}

}  // namespace
}  // namespace sb::game
