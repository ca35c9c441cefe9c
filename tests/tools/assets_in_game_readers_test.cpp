// The generated sheet descriptions and tileset must load through the game's own readers, with the
// animations and tile kinds the game relies on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_stream.hpp"
#include "engine/render/sprite_frames.hpp"
#include "engine/render/texture_registry.hpp"
#include "game/level/level_map.hpp"
#include "tests/shipped_tilesets.hpp"

namespace fs = std::filesystem;

namespace {

// Loads the committed sheets, tilesets and sounds from the source tree through the engine's and
// the game's readers, and compares the results with the JSON files that describe them. The
// manifest lists the sheets with their animation lengths and the sound files; tileset.json gives
// the kind of each tile. A reader's result is tested before its value is used, so a failed load
// reports the reader's own error.
const fs::path kSource = STAFFBOUND_SOURCE_DIR;

// An unreadable file gives an empty string. The JSON parser throws on that, and gtest reports the
// exception as a failure.
std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

TEST(AssetsInGameReaders, EverySheetOfTheManifestLoadsWithItsAnimations) {
    const auto manifest = nlohmann::json::parse(slurp(kSource / "assets/manifest.json"));
    sb::TextureRegistry textures;
    textures.set_base_dir(kSource);
    // The key is the sheet's path below assets and the value its description. The manifest is
    // const, so operator[] needs the key to exist; it cannot add one.
    for (const auto& [rel, spec] : manifest["sheets"].items()) {
        SCOPED_TRACE(rel);
        const fs::path path = kSource / "assets" / rel;
        auto parsed = sb::SpriteFrames::parse(slurp(path), path, textures);
        ASSERT_TRUE(parsed) << parsed.error();
        const auto& frames = *parsed.value();
        // The image name is taken relative to the sheet's own folder: for sprites/staff.json the
        // picture is looked for in assets/sprites.
        const auto image =
            path.parent_path() / nlohmann::json::parse(slurp(path))["image"].get<std::string>();
        const sb::Texture sheet = textures.find(image.string());
        ASSERT_TRUE(sheet.valid()) << image;
        EXPECT_FALSE(textures.is_placeholder(sheet.id)) << image;
        // The comparison runs one way: an animation in the sheet that the manifest does not list
        // goes unnoticed.
        for (const auto& [name, length] : spec["animations"].items()) {
            EXPECT_TRUE(frames.has_animation(name)) << name;
            EXPECT_EQ(frames.frame_count(name), length.get<int>()) << name;
        }
    }
}

TEST(AssetsInGameReaders, BodyAnimationsNamedByTheCharacterExist) {
    sb::TextureRegistry textures;
    textures.set_base_dir(kSource);
    const fs::path body = kSource / "assets/sprites/chara.json";
    const fs::path staff = kSource / "assets/sprites/staff.json";
    auto b = sb::SpriteFrames::parse(slurp(body), body, textures);
    auto s = sb::SpriteFrames::parse(slurp(staff), staff, textures);
    ASSERT_TRUE(b && s);
    // The body has a left and a right version of its 6 animations, 12 names such as idle_l; the
    // staff's 4 have no side.
    for (const char* side : {"_l", "_r"}) {
        for (const char* anim : {"idle", "walking", "ascend", "descend", "death", "win"}) {
            EXPECT_TRUE(b.value()->has_animation(std::string(anim) + side)) << anim << side;
        }
    }
    for (const char* anim : {"idle", "walking", "ascend", "descend"})
        EXPECT_TRUE(s.value()->has_animation(anim)) << anim;
}

// The level maps use the Tiled tilesets in scenes/levels; their tile kinds must be the ones the art
// draws (a spike drawn where the map says floor kills the player unseen).
TEST(AssetsInGameReaders, TiledTilesetsMatchTheTileTable) {
    const auto table = nlohmann::json::parse(slurp(kSource / "assets/tiles/tileset.json"));
    // Background and backdrop are both Empty to the level. A kind in the table that is not listed
    // here makes at() throw, so a new kind needs an entry.
    const std::map<std::string, sb::game::TileKind> kinds = {
        {"solid", sb::game::TileKind::Solid},
        {"one_way", sb::game::TileKind::OneWay},
        {"spikes", sb::game::TileKind::Spikes},
        {"background", sb::game::TileKind::Empty},
        {"backdrop", sb::game::TileKind::Empty}};
    for (const std::string& tsx : sb::testing::shipped_tilesets()) {
        // Swaps the last four characters, .tsx, for .png. The names come from shipped_tilesets,
        // which returns only names with that ending, so the subtraction cannot wrap.
        const std::string image = tsx.substr(0, tsx.size() - 4) + ".png";
        SCOPED_TRACE(tsx);
        auto ts = sb::game::read_tileset(kSource / "scenes/levels" / tsx, kSource);
        ASSERT_TRUE(ts) << ts.error();
        EXPECT_EQ(ts.value()->image, std::string("assets/tiles/") + image);
        // Equal counts are required before the tiles are compared, because the ids of the table
        // index the kinds of the tileset.
        ASSERT_EQ(ts.value()->tile_count, table["tile_count"].get<int>());
        for (const auto& tile : table["tiles"]) {
            const int id = tile["id"].get<int>();
            EXPECT_EQ(ts.value()->kinds.at(static_cast<size_t>(id)),
                      kinds.at(tile["kind"].get<std::string>()))
                << "tile " << id << " " << tile["name"].get<std::string>();
        }
    }
}

TEST(AssetsInGameReaders, EverySoundOpensThroughTheGameDecoder) {
    const auto manifest = nlohmann::json::parse(slurp(kSource / "assets/manifest.json"));
    for (const auto& rel : manifest["sounds"]["files"]) {
        SCOPED_TRACE(rel.get<std::string>());
        auto sample = sb::AudioSample::open(kSource / "assets" / rel.get<std::string>());
        ASSERT_TRUE(sample) << sample.error();
        EXPECT_EQ(sample.value()->sample_rate(), 44100);
        EXPECT_EQ(sample.value()->channels(), 1);
        // Both limits are exclusive: a length of exactly 0.02 or 2.0 fails.
        EXPECT_GT(sample.value()->length(), 0.02);
        EXPECT_LT(sample.value()->length(), 2.0);
    }
}
