// The tilesets and level maps that ship with the game read without a problem: a map that would be
// refused at run time fails here first, with the same line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "game/final_level/final_level_scenes.hpp"
#include "game/level/level_map.hpp"
#include "game/level/level_scenes.hpp"
#include "tests/shipped_tilesets.hpp"

namespace sb::game {
namespace {

namespace fs = std::filesystem;

// These tests read the real game data in the source tree, not the fixtures. LEVELS is built from
// this constant, so the two must keep their order.
const fs::path SHIPPED_SOURCE = STAFFBOUND_SOURCE_DIR;
const fs::path LEVELS = SHIPPED_SOURCE / "scenes" / "levels";

TEST(ShippedLevels, TilesetsSayWhatEachTileDoes) {
    for (const std::string& name : sb::testing::shipped_tilesets()) {
        auto ts = read_tileset(LEVELS / name, SHIPPED_SOURCE);
        ASSERT_TRUE(ts) << ts.error();
        const MapTileset& t = *ts.value();
        // 48 tiles in 8 columns make 6 rows.
        EXPECT_EQ(t.tile_count, 48) << name;
        EXPECT_EQ(t.columns, 8) << name;
        // Looks at the ends of each range: 0 to 23 solid, 24 to 27 one-way, 28 to 31 spikes, and
        // no collision from 32 on. A tileset with another order of tiles would fail here.
        EXPECT_EQ(t.kinds[0], TileKind::Solid);
        EXPECT_EQ(t.kinds[23], TileKind::Solid);
        EXPECT_EQ(t.kinds[24], TileKind::OneWay);
        EXPECT_EQ(t.kinds[27], TileKind::OneWay);
        EXPECT_EQ(t.kinds[28], TileKind::Spikes);
        EXPECT_EQ(t.kinds[31], TileKind::Spikes);
        EXPECT_EQ(t.kinds[32], TileKind::Empty);
        EXPECT_EQ(t.image.rfind("assets/tiles/", 0), 0u) << t.image;
        // The image path starts at the source root, so it is joined to that and not to the levels
        // folder.
        EXPECT_TRUE(fs::exists(SHIPPED_SOURCE / t.image)) << t.image;
    }
}

TEST(ShippedLevels, TilesetsAgreeWithTheArtsTileTable) {
    std::ifstream in(SHIPPED_SOURCE / "assets" / "tiles" / "tileset.json");
    // Without the table there is nothing to compare, so the test is skipped and does not fail.
    if (!in) GTEST_SKIP() << "no tile table";
    auto table = nlohmann::json::parse(in);
    auto ts = read_tileset(LEVELS / "tileset.tsx", SHIPPED_SOURCE);
    ASSERT_TRUE(ts) << ts.error();
    // Equal counts are required before the single tiles are compared by id.
    ASSERT_EQ(table.at("tile_count").get<int>(), ts.value()->tile_count);
    for (const auto& tile : table.at("tiles")) {
        int id = tile.at("id").get<int>();
        std::string kind = tile.at("kind").get<std::string>();
        // A kind with any other name is expected not to collide, so the table can describe purely
        // decorative tiles.
        TileKind expected = kind == "solid"     ? TileKind::Solid
                            : kind == "one_way" ? TileKind::OneWay
                            : kind == "spikes"  ? TileKind::Spikes
                                                : TileKind::Empty;
        EXPECT_EQ(ts.value()->kinds.at(static_cast<size_t>(id)), expected)
            << "tile " << id << " " << kind;
    }
}

TEST(ShippedLevels, EveryMapReads) {
    // Every object type a shipped map may hold, the final level's too.
    register_level_scenes();
    // Both registrations come before the first map is read, because an object of an unknown class
    // makes the whole map fail.
    register_final_level_scenes();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(LEVELS, ec)) {
        if (entry.path().extension() != ".tmx") continue;
        auto map = read_level_map(entry.path(), SHIPPED_SOURCE);
        // EXPECT lets the loop go on, so one run reports every map that does not read.
        EXPECT_TRUE(map) << map.error();
    }
}

}  // namespace
}  // namespace sb::game
