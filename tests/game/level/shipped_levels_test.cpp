// The tilesets and level maps that ship with the game read without a problem: a map that would be
// refused at run time fails here first, with the same line.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/level/level_map.hpp"

namespace sb::game {
namespace {

namespace fs = std::filesystem;

const fs::path SOURCE = STAFFBOUND_SOURCE_DIR;
const fs::path LEVELS = SOURCE / "scenes" / "levels";

TEST(ShippedLevels, TilesetsSayWhatEachTileDoes) {
    for (const char* name : {"tileset.tsx", "tileset_forest.tsx"}) {
        auto ts = read_tileset(LEVELS / name, SOURCE);
        ASSERT_TRUE(ts) << ts.error();
        const MapTileset& t = *ts.value();
        EXPECT_EQ(t.tile_count, 48) << name;
        EXPECT_EQ(t.columns, 8) << name;
        EXPECT_EQ(t.kinds[0], TileKind::Solid);
        EXPECT_EQ(t.kinds[23], TileKind::Solid);
        EXPECT_EQ(t.kinds[24], TileKind::OneWay);
        EXPECT_EQ(t.kinds[27], TileKind::OneWay);
        EXPECT_EQ(t.kinds[28], TileKind::Spikes);
        EXPECT_EQ(t.kinds[31], TileKind::Spikes);
        EXPECT_EQ(t.kinds[32], TileKind::Empty);
        EXPECT_EQ(t.image.rfind("assets/tiles/", 0), 0u) << t.image;
    }
}

TEST(ShippedLevels, EveryMapReads) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(LEVELS, ec)) {
        if (entry.path().extension() != ".tmx") continue;
        auto map = read_level_map(entry.path(), SOURCE);
        EXPECT_TRUE(map) << map.error();
    }
}

}  // namespace
}  // namespace sb::game
