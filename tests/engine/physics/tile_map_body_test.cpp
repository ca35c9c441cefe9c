/*
 * Checks how a grid of tiles becomes collision shapes and how it answers lookups. Rows of text are
 * parsed into tiles, the map merges neighbours of one kind into rectangular pieces, and the tests
 * compare those pieces with the grid they came from. Later tests drop walkers onto the map and
 * step the physics, so they also cover edits and mirrored parents. The cell arithmetic assumes the
 * default tile size of 16 units, with the map's origin at its top left corner and y growing
 * downwards.
 */
#include "engine/core/log.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

namespace sb::test {
namespace {

using TileMap = PhysicsScene;

struct MergeCase {
    const char* name;
    std::vector<std::string> rows;
    size_t pieces;
};

// GoogleTest finds this overload by argument lookup and shows the case by name; without it a
// failure would print the struct's raw bytes.
void PrintTo(const MergeCase& c, std::ostream* os) {
    *os << c.name;
}

class Merge : public PhysicsScene, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(Merge, MergesIntoFewPiecesCoveringEveryTileOnce) {
    const MergeCase& c = GetParam();
    auto* map = add_tiles(c.rows);
    EXPECT_EQ(map->pieces().size(), c.pieces);
    // Every non-empty tile lies in exactly one piece of its own kind.
    for (int r = 0; r < map->rows(); ++r)
        for (int col = 0; col < map->columns(); ++col) {
            // Counting, rather than stopping at the first hit, also catches two pieces that
            // overlap on one cell.
            int covering = 0;
            for (const auto& p : map->pieces())
                if (col >= p.column && col < p.column + p.columns && r >= p.row &&
                    r < p.row + p.rows) {
                    ++covering;
                    EXPECT_EQ(p.kind, map->tile_at(col, r));
                }
            EXPECT_EQ(covering, map->tile_at(col, r) == TileKind::Empty ? 0 : 1)
                << "cell " << col << "," << r;
        }
}

// The lambda turns the case name into the test's suffix, so names must be unique and hold just
// letters, digits and underscores. In screen_border the two full bottom rows form one slab, which
// with the top row and two side columns makes 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, Merge,
    ::testing::Values(MergeCase{"empty", {"....", "...."}, 0},
                      MergeCase{"screen_border",
                                {"############################", "#..........................#",
                                 "#..........................#", "#..........................#",
                                 "#..........................#", "#..........................#",
                                 "#..........................#", "#..........................#",
                                 "#..........................#", "#..........................#",
                                 "#..........................#", "#..........................#",
                                 "#..........................#", "#..........................#",
                                 "############################", "############################"},
                                4},
                      MergeCase{"thick_block", {"......", ".####.", ".####.", ".####."}, 1},
                      MergeCase{"kinds_kept_apart", {"..^^..", "######"}, 2},
                      // Stacked one-way rows stay separate: each is a landing of its own.
                      MergeCase{"one_way_rows", {"-----.", "-----.", "######"}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TileMap, BadSizesLeaveAnEmptyMapAndSaySo) {
    auto* map = root()->add<TileMapBody>();
    ASSERT_EQ(map->name(), "TileMap");
    // A valid 2 by 1 map is loaded first, so the zero column count below proves that a failed call
    // clears the old tiles.
    EXPECT_TRUE(map->set_tiles(2, 1, {TileKind::Solid, TileKind::Solid}));
    struct Bad {
        int columns, rows;
        size_t count;
        float size;
    };
    // In turn: 3 cells wanted but 2 given; two negative sizes whose product still matches the
    // count; a zero tile size; a NaN one; and 2^32 cells, which wraps to 0 in 32-bit arithmetic.
    for (Bad b : {Bad{3, 1, 2, 16.0f}, Bad{-1, -2, 2, 16.0f}, Bad{2, 1, 2, 0.0f},
                  Bad{2, 1, 2, std::nanf("")}, Bad{1 << 20, 1 << 12, 2, 16.0f}}) {
        log::Capture capture;
        EXPECT_FALSE(map->set_tiles(b.columns, b.rows,
                                    std::vector<TileKind>(b.count, TileKind::Solid), b.size));
        EXPECT_TRUE(capture.contains("tile map"));
        EXPECT_EQ(map->columns(), 0);
        EXPECT_TRUE(map->pieces().empty());
    }
    EXPECT_EQ(map->tile_at(0, 0), TileKind::Empty);
    EXPECT_EQ(map->tile_at(-5, 99), TileKind::Empty);
}

TEST_F(TileMap, CellsAndKindsUnderWorldPoints) {
    auto* map = add_tiles({"#.", ".^"}, {100.0f, 50.0f});
    // The point is (17, 16) from the map's corner; 16 / 16 = 1, so a point exactly on an edge
    // belongs to the cell that starts there.
    EXPECT_EQ(map->cell_at_point({117.0f, 66.0f}), (Vec2i{1, 1}));
    EXPECT_EQ(map->tile_at_point({117.0f, 66.0f}), TileKind::Spikes);
    EXPECT_EQ(map->tile_at_point({101.0f, 51.0f}), TileKind::Solid);
    // One unit left of the map gives column -1 when rounded down. Truncating towards zero would
    // give column 0 and wrongly find the solid tile.
    EXPECT_EQ(map->tile_at_point({99.0f, 51.0f}), TileKind::Empty);
    EXPECT_EQ(map->tile_at_point({std::nanf(""), 0.0f}), TileKind::Empty);
}

TEST_F(TileMap, EditingATileChangesWhatCollides) {
    auto* map = add_tiles({"....", "....", "####"});
    auto* w = add_walker({24.0f, 20.0f});
    steps_until([&] { return w->is_on_floor(); });
    ASSERT_NEAR(w->position.y, 32.0f, 0.1f);
    // The cell spans x 16 to 32 and y 32 to 48, right under the walker at x 24, which must fall
    // through the gap.
    map->set_tile(1, 2, TileKind::Empty);
    steps(30);
    EXPECT_GT(w->position.y, 40.0f);
}

TEST_F(TileMap, AMirroredMapStillCollides) {
    // Mirroring the level layout flips the map around its parent's origin.
    auto* layout = root()->add<Node2D>();
    layout->scale = {-1.0f, 1.0f};
    // A local x becomes 64 - x in the world, so world x 50 is local 14, in solid column 0, and x
    // 14 is local 50, in empty column 3.
    layout->position = {64.0f, 0.0f};
    auto* map = layout->add<TileMapBody>();
    int columns = 0;
    map->set_tiles(4, 3, parse_tiles({"....", "....", "##.."}, columns));
    // Mirrored, the floor covers x 32 .. 64.
    auto* on = add_walker({50.0f, 10.0f});
    auto* off = add_walker({14.0f, 10.0f});
    steps(60);
    EXPECT_TRUE(on->is_on_floor());
    EXPECT_NEAR(on->position.y, 32.0f, 0.1f);
    EXPECT_FALSE(off->is_on_floor());
    EXPECT_EQ(map->tile_at_point({50.0f, 40.0f}), TileKind::Solid);
}

}  // namespace
}  // namespace sb::test
