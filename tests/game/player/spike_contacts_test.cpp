// Spikes kill where they are drawn: a heir touching the drawn points dies, one standing beside a
// spike or inside the empty part of its cell lives. The shapes are the shipped tileset's own, so
// the game, the level check and the planner all judge the same rectangles.
#include <filesystem>

#include "game/level/level_map.hpp"
#include "tests/game/player/player_test_support.hpp"
#include "tests/shipped_tilesets.hpp"

namespace sb::game::testing {
namespace {

// Tile ids of the spikes in the shipped tileset, by the direction their points face.
constexpr int SPIKE_UP = 28, SPIKE_RIGHT = 29, SPIKE_DOWN = 30, SPIKE_LEFT = 31;

// '#' wall, '^' '>' 'v' '<' spikes pointing up, right, down and left, anything else open; the
// spikes get the collision shapes of `tileset`.
std::unique_ptr<TileMapBody> spiked_tiles(const std::vector<std::string>& rows,
                                          const MapTileset& tileset) {
    const int columns = static_cast<int>(rows.front().size());
    std::vector<TileKind> kinds;
    std::vector<Rect2> shapes;
    for (const std::string& r : rows)
        for (char ch : r) {
            int id = ch == '^'   ? SPIKE_UP
                     : ch == '>' ? SPIKE_RIGHT
                     : ch == 'v' ? SPIKE_DOWN
                     : ch == '<' ? SPIKE_LEFT
                                 : -1;
            kinds.push_back(id >= 0     ? TileKind::Spikes
                            : ch == '#' ? TileKind::Solid
                                        : TileKind::Empty);
            shapes.push_back(id >= 0 ? tileset.shapes[id] : Rect2{{0, 0}, {TILE, TILE}});
        }
    auto body = std::make_unique<TileMapBody>("TileMap");
    body->set_tiles(columns, static_cast<int>(rows.size()), std::move(kinds), TILE);
    body->set_cell_rects(std::move(shapes));
    return body;
}

TEST(SpikeContacts, TouchingTheDrawnPointsKillsAndStandingBesideThemDoesNot) {
    auto tileset =
        read_tileset(std::filesystem::path(STAFFBOUND_SOURCE_DIR) / "scenes/levels/tileset.tsx",
                     STAFFBOUND_SOURCE_DIR);
    ASSERT_TRUE(tileset) << tileset.error();

    // Every map is 12 by 8 tiles with its floor on row 7 (y = 112); the spike's cell is named.
    // clang-format off
    const std::vector<std::string> FLOOR_SPIKE = {
        "############", "#          #", "#          #", "#          #",
        "#          #", "#          #", "#    ^     #", "############"};  // cell x 80..96, y 96..112
    const std::vector<std::string> CEILING_SPIKE = {
        "############", "#          #", "#          #", "#          #",
        "############", "#    v     #", "#          #", "############"};  // cell x 80..96, y 80..96
    const std::vector<std::string> WALL_SPIKES = {
        "############", "#          #", "#          #", "#          #",
        "#          #", "#          #", "##>     <###", "############"};  // cells x 32..48, 128..144
    struct Case {
        const char* what;
        const std::vector<std::string>* map;
        Vec2 start;
        const char* hold;  // an action held from the start, or none
        bool dies;
    };
    const float FLOOR = standing_y(7);
    const Case cases[] = {
        {"up: walking into it",                    &FLOOR_SPIKE,   {40, FLOOR},  "right_l", true},
        {"up: falling onto it",                    &FLOOR_SPIKE,   {88, 40},     nullptr,   true},
        {"up: standing against its cell",          &FLOOR_SPIKE,   {74, FLOOR},  nullptr,   false},
        {"up: standing against it from the right", &FLOOR_SPIKE,   {102, FLOOR}, nullptr,   false},
        {"down: jumping into it",                  &CEILING_SPIKE, {88, FLOOR},  "up_l",    true},
        {"down: standing under it",                &CEILING_SPIKE, {88, FLOOR},  nullptr,   false},
        {"right: walking into it",                 &WALL_SPIKES,   {80, FLOOR},  "left_l",  true},
        {"right: standing in its cell's open part", &WALL_SPIKES,  {47, FLOOR},  nullptr,   false},
        {"left: walking into it",                  &WALL_SPIKES,   {100, FLOOR}, "right_l", true},
        {"left: standing in its cell's open part", &WALL_SPIKES,   {129, FLOOR}, nullptr,   false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A world of its own for each case.
        Global::reinit(BuildFlags{false, false});
        reset_scene_registry();
        SceneTree world;
        auto& input = InputMap::of(world);
        for (const char* a : {"up_l", "right_l", "left_l", "up_r", "right_r", "left_r"})
            input.add_action(a);
        world.root()->add_child(spiked_tiles(*c.map, **tileset));
        auto made = build_player_scene();
        made->position = c.start;
        PlayerChara* heir = world.root()->add_child_typed(std::move(made));
        heir->set_chara(-1);
        Global::get().player_charas[0] = heir;
        world.iteration(SceneTree::PHYSICS_DELTA);
        if (c.hold) input.action_press(c.hold);
        for (int i = 0; i < 60 && !heir->is_dead(); ++i) world.iteration(SceneTree::PHYSICS_DELTA);
        EXPECT_EQ(heir->is_dead(), c.dies)
            << "at " << heir->global_position().x << ", " << heir->global_position().y;
        Global::get().player_charas = {};
        reset_scene_registry();
    }
}

TEST(SpikeShapes, EveryLookOfTheTilesetShapesItsSpikesAlike) {
    // Every look draws the same spikes, so they must kill in the same places; the points face
    // away from a base that lies on the cell's edge.
    const auto names = sb::testing::shipped_tilesets();
    ASSERT_GE(names.size(), 5u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto ts =
            read_tileset(std::filesystem::path(STAFFBOUND_SOURCE_DIR) / "scenes/levels" / name,
                         STAFFBOUND_SOURCE_DIR);
        ASSERT_TRUE(ts) << ts.error();
        const Rect2 up = (*ts)->shapes[SPIKE_UP], right = (*ts)->shapes[SPIKE_RIGHT];
        const Rect2 down = (*ts)->shapes[SPIKE_DOWN], left = (*ts)->shapes[SPIKE_LEFT];
        EXPECT_EQ(up.end().y, TILE);
        EXPECT_EQ(down.position.y, 0.0f);
        EXPECT_EQ(right.position.x, 0.0f);
        EXPECT_EQ(left.end().x, TILE);
        // Each is the one before it turned a quarter.
        EXPECT_EQ(up.size.x, right.size.y);
        EXPECT_EQ(up.size.y, right.size.x);
        EXPECT_EQ(down.size.x, up.size.x);
        EXPECT_EQ(left.size.x, right.size.x);
        // Smaller than the cell: the empty part of a spike's cell is open.
        EXPECT_LT(up.size.y, TILE / 2);
        EXPECT_EQ((*ts)->shapes[0].size.x, TILE);  // walls fill their tiles
    }
}

}  // namespace
}  // namespace sb::game::testing
