// A level map as read from disk: a Tiled map (TMX) with CSV tile layers, external tilesets (TSX)
// whose tiles say whether they are solid, one-way or spikes, map properties for the level
// controller's fields, and object layers with the spawn points and mechanisms. Reading checks the
// whole map, so that a map that reads is one that builds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/result.hpp"
#include "game/level/level_tile_body.hpp"

namespace sb::game {

enum class PropertyType : uint8_t { String, Int, Float, Bool, Color, File, Object };
const char* property_type_name(PropertyType type);

// One custom property of the map or of an object.
struct MapProperty {
    std::string name;
    PropertyType type = PropertyType::String;
    std::string text;      // String, File
    bool boolean = false;  // Bool
    int64_t integer = 0;   // Int; Object: the id of the referenced object, 0 for none
    double real = 0.0;     // Float, and Int as a real
    sb::Color color;       // Color
    int line = 0;
};

struct PropertySet {
    std::vector<MapProperty> items;
    const MapProperty* find(std::string_view name) const;
    // The value when present (and of a fitting type), else `fallback`.
    bool get_bool(std::string_view name, bool fallback = false) const;
    double get_real(std::string_view name, double fallback = 0.0) const;
    int64_t get_int(std::string_view name, int64_t fallback = 0) const;
    std::string get_text(std::string_view name, const std::string& fallback = {}) const;
    sb::Color get_color(std::string_view name, sb::Color fallback) const;
    int get_object(std::string_view name) const;
};

struct MapTileset {
    std::string path;   // the .tsx file, absolute
    std::string image;  // the picture, relative to the data folder when it lies inside it
    int first_gid = 1;
    int tile_count = 0;
    int columns = 1;
    int tile_width = 16;
    int tile_height = 16;
    int margin = 0;
    int spacing = 0;
    std::vector<TileKind> kinds;  // per tile id
};

// A drawn cell of a tile layer.
struct MapTile {
    uint16_t column = 0;
    uint16_t row = 0;
    uint16_t tileset = 0;  // index into LevelMap::tilesets
    uint16_t tile = 0;     // tile id inside that tileset
    bool flip_h = false;
    bool flip_v = false;
};

struct MapTileLayer {
    std::string name;
    bool visible = true;
    float opacity = 1.0f;
    std::vector<TileKind> kinds;  // columns x rows, row-major
    std::vector<MapTile> tiles;   // the non-empty cells, row by row
    int line = 0;
};

struct MapObject {
    int id = 0;
    std::string name;
    std::string type;
    sb::Vec2 position;  // in map pixels: a point, or the centre of a rectangle or tile object
    sb::Vec2 size;
    float rotation = 0.0f;  // degrees, clockwise
    PropertySet properties;
    int line = 0;
};

struct MapLayerRef {
    enum class Kind { Tiles, Objects } kind = Kind::Tiles;
    size_t first = 0;  // tile layer index, or first object index
    size_t count = 0;  // objects in the layer
};

struct LevelMap {
    // The tile layer shown only in previews.
    static constexpr const char* PREVIEW_LAYER = "level_layout_preview";
    static constexpr int TILE_SIZE = 16;

    std::string path;  // the .tmx file, absolute
    std::string name;  // the file name without its extension
    int columns = 0;
    int rows = 0;
    PropertySet properties;
    std::vector<MapTileset> tilesets;
    std::vector<MapTileLayer> tile_layers;
    std::vector<MapObject> objects;   // every object layer's objects, in file order
    std::vector<MapLayerRef> layers;  // the layers in file order (bottom first)
    std::vector<TileKind> collision;  // collision_kinds(), worked out once when read

    // The map's pixel where the picture's top-left corner lies: the picture is centred in the map,
    // whose margins are what wide and tall windows show beyond it.
    sb::Vec2 picture_origin() const;
    const MapObject* find_object(int id) const;
    // The tile kinds of every colliding layer merged: spikes over solid over one-way.
    std::vector<TileKind> collision_kinds() const;
};

// Reads a tileset file; the error names the file (and line) and the problem.
Result<std::shared_ptr<const MapTileset>> read_tileset(const std::filesystem::path& tsx,
                                                       const std::filesystem::path& data_dir);

using TilesetLoader =
    std::function<Result<std::shared_ptr<const MapTileset>>(const std::filesystem::path& tsx)>;

// Reads and checks a level map; the error is one line naming the file (and line) and the problem.
// `tilesets` defaults to reading each tileset file anew.
Result<std::shared_ptr<const LevelMap>> read_level_map(const std::filesystem::path& tmx,
                                                       const std::filesystem::path& data_dir,
                                                       const TilesetLoader& tilesets = {});
// The same from text already in memory; `tmx` names the file in errors and anchors tilesets.
Result<std::shared_ptr<const LevelMap>> parse_level_map(std::string_view text,
                                                        const std::filesystem::path& tmx,
                                                        const std::filesystem::path& data_dir,
                                                        const TilesetLoader& tilesets = {});

}  // namespace sb::game
