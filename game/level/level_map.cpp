/*
 * Reads Tiled maps and tilesets into the data that level scenes are built from. read_level_map
 * loads the text and parse_level_map hands it to a MapReader, which takes the top elements in file
 * order, then the map's properties, then checks whatever needs the whole map. A reading step
 * returns an empty optional on success; the first Problem stops the reading and becomes the text
 * of the failed Result. The collision grid is derived last, from the finished tile layers, and the
 * PropertySet getters serve both the checks here and later users of the map.
 */
#include "game/level/level_map.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <unordered_set>

#include <pugixml.hpp>

#include "engine/resource/resource_cache.hpp"
#include "game/level/level_objects.hpp"

namespace sb::game {

namespace fs = std::filesystem;

namespace {

// Large enough for the tall final level, small enough that a hostile size cannot eat the memory.
constexpr int MAX_MAP_CELLS_PER_SIDE = 1024;
// Keeps a tile's index within its tileset small enough for the 16 bits that put_tile() stores it
// in.
constexpr int MAX_TILESET_TILES = 65535;
// A number in a tile layer carries four flags in its top bits and the tile's id in the lower 28.
// For example 2147483653 is 0x80000005: tile id 5, flipped horizontally.
constexpr uint32_t FLIP_H = 0x80000000u;
constexpr uint32_t FLIP_V = 0x40000000u;
constexpr uint32_t FLIP_D = 0x20000000u;
constexpr uint32_t ROTATE_HEX = 0x10000000u;
constexpr uint32_t GID_MASK = 0x0FFFFFFFu;

// The error of a map: "file:line: problem", one line.
struct Problem {
    std::string text;
};

// Turns byte offsets into line numbers. The line feeds are recorded once, in ascending order, so a
// lookup is a binary search and not a new scan of the text.
class Lines {
  public:
    explicit Lines(std::string_view text) {
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n') breaks_.push_back(i);
    }
    int at(ptrdiff_t offset) const {
        if (offset < 0) return 0;
        auto it = std::lower_bound(breaks_.begin(), breaks_.end(), static_cast<size_t>(offset));
        return static_cast<int>(it - breaks_.begin()) + 1;
    }

  private:
    std::vector<size_t> breaks_;
};

// Reading state of one XML file: its name for errors and its line table.
struct Source {
    std::string path;
    Lines lines;
    // The offset counts from the start of the parsed buffer, so `lines` must be built from the
    // same text that the document was loaded from.
    int line_of(const pugi::xml_node& n) const { return lines.at(n.offset_debug()); }
    Problem at(int line, const std::string& what) const {
        if (line > 0) return {path + ":" + std::to_string(line) + ": " + what};
        return {path + ": " + what};
    }
    Problem at(const pugi::xml_node& n, const std::string& what) const {
        return at(line_of(n), what);
    }
};

// The whole text must be the number: "12a", " 12" and "+12" are refused, as is a value too large
// for 64 bits. `out` may already be changed when this returns false ("12a" leaves 12 in it), so
// use it only after true.
bool parse_int64(std::string_view s, int64_t& out) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// strtod needs a terminated string, which a view does not promise, hence the copy. The end test
// refuses trailing text such as "1.5px", and isfinite refuses "inf", "nan" and overflows like
// "1e999". As in parse_int64(), `out` has no meaning after false.
bool parse_real(std::string_view s, double& out) {
    if (s.empty() || s.size() > 64) return false;
    std::string copy(s);
    char* end = nullptr;
    out = std::strtod(copy.c_str(), &end);
    return end == copy.c_str() + copy.size() && std::isfinite(out);
}

// Returns -1 for a character that is no hex digit, which parse_color() tests before it combines
// two digits into a byte.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Tiled writes colours as #AARRGGBB, or #RRGGBB when opaque.
bool parse_color(std::string_view s, sb::Color& out) {
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
    uint8_t bytes[4];
    size_t n = (s.size() - 1) / 2;
    for (size_t i = 0; i < n; ++i) {
        int hi = hex_digit(s[1 + 2 * i]), lo = hex_digit(s[2 + 2 * i]);
        if (hi < 0 || lo < 0) return false;
        bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    // With four bytes the alpha comes first in the text but last in rgba8(). "#80FF0000" gives the
    // bytes 128, 255, 0, 0 and so red at about half opacity.
    if (n == 4)
        out = sb::Color::rgba8(bytes[1], bytes[2], bytes[3], bytes[0]);
    else
        out = sb::Color::rgba8(bytes[0], bytes[1], bytes[2]);
    return true;
}

// Reads an integer attribute; absent ones keep `out` unless required.
std::optional<Problem> int_attr(const Source& src, const pugi::xml_node& n, const char* name,
                                bool required, int64_t lo, int64_t hi, int64_t& out) {
    pugi::xml_attribute a = n.attribute(name);
    if (!a) {
        if (required)
            return src.at(n, std::string("<") + n.name() + "> lacks the attribute '" + name + "'");
        return std::nullopt;
    }
    // Parsed into a local first, so a malformed or out-of-range value does not reach the caller's
    // variable.
    int64_t v = 0;
    if (!parse_int64(a.value(), v))
        return src.at(n, std::string("attribute '") + name + "' of <" + n.name() +
                             "> is not a whole number: '" + a.value() + "'");
    if (v < lo || v > hi)
        return src.at(n, std::string("attribute '") + name + "' of <" + n.name() +
                             "> is out of range (" + std::to_string(lo) + " to " +
                             std::to_string(hi) + "): " + a.value());
    out = v;
    return std::nullopt;
}

// An absent attribute leaves `out` as it was, so the caller's initial value is the default: 0 for
// offsets, 1 for opacity. A malformed one may overwrite it, and the caller is expected to give up
// on the Problem.
std::optional<Problem> real_attr(const Source& src, const pugi::xml_node& n, const char* name,
                                 double& out) {
    pugi::xml_attribute a = n.attribute(name);
    if (!a) return std::nullopt;
    if (!parse_real(a.value(), out))
        return src.at(n, std::string("attribute '") + name + "' of <" + n.name() +
                             "> is not a number: '" + a.value() + "'");
    return std::nullopt;
}

// Appends the properties of `owner` to `out`, converted to the type they declare. The duplicate
// test looks through all of `out`, so names must be unique even across several <properties>
// blocks. When a Problem is returned, `out` keeps the properties read before it.
std::optional<Problem> read_properties(const Source& src, const pugi::xml_node& owner,
                                       PropertySet& out) {
    for (pugi::xml_node props : owner.children("properties")) {
        for (pugi::xml_node p : props.children()) {
            if (p.type() != pugi::node_element) continue;
            if (std::string_view(p.name()) != "property")
                return src.at(p, std::string("unexpected <") + p.name() + "> among properties");
            MapProperty prop;
            prop.name = p.attribute("name").value();
            // The line is stored with the property because check() works on the finished LevelMap
            // and has no XML node left to ask.
            prop.line = src.line_of(p);
            if (prop.name.empty()) return src.at(p, "a property has no name");
            if (out.find(prop.name))
                return src.at(p, "property '" + prop.name + "' is given twice");
            std::string type = p.attribute("type").value();
            // Tiled puts a text of several lines into the element's body and not into the
            // attribute, so the body is read when the attribute is missing.
            std::string value =
                p.attribute("value") ? p.attribute("value").value() : p.text().get();
            auto bad = [&](const char* what) {
                return src.at(p, "property '" + prop.name + "': '" + value + "' is not " + what);
            };
            if (type.empty() || type == "string") {
                prop.type = PropertyType::String;
                prop.text = value;
            } else if (type == "file") {
                prop.type = PropertyType::File;
                prop.text = value;
            } else if (type == "int") {
                prop.type = PropertyType::Int;
                if (!parse_int64(value, prop.integer)) return bad("a whole number");
                // A whole number fills both members, which lets get_real() answer for an int
                // property as well as for a float one.
                prop.real = static_cast<double>(prop.integer);
            } else if (type == "float") {
                prop.type = PropertyType::Float;
                if (!parse_real(value, prop.real)) return bad("a number");
            } else if (type == "bool") {
                prop.type = PropertyType::Bool;
                if (value == "true")
                    prop.boolean = true;
                else if (value == "false")
                    prop.boolean = false;
                else
                    return bad("true or false");
            } else if (type == "color") {
                prop.type = PropertyType::Color;
                // An empty colour counts as unset and becomes fully transparent; parse_color()
                // would refuse it.
                if (value.empty())
                    prop.color = sb::Color{0, 0, 0, 0};
                else if (!parse_color(value, prop.color))
                    return bad("a colour (#AARRGGBB)");
            } else if (type == "object") {
                prop.type = PropertyType::Object;
                // Zero passes, as it stands for no object. Whether another id exists cannot be
                // told yet, because objects may come later in the file; check() looks at that.
                if (!parse_int64(value, prop.integer) || prop.integer < 0)
                    return bad("an object id");
            } else {
                return src.at(
                    p, "property '" + prop.name + "' has the unsupported type '" + type + "'");
            }
            out.items.push_back(std::move(prop));
        }
    }
    return std::nullopt;
}

// Whether `file`, its `..` resolved, lies inside the data folder. A map or tileset names other
// files by path; none may climb out of the game's own files or name a file elsewhere. Links inside
// the data folder are part of how it was laid out (a build tree links its data) and are followed.
// Without a data folder (tools reading a lone file) there is nothing to hold to.
bool inside_data_dir(const fs::path& file, const fs::path& data_dir) {
    if (data_dir.empty()) return true;
    std::error_code ec;
    // The path is resolved by its text alone, without asking the disk, so the file need not exist
    // for this test.
    const fs::path real = fs::absolute(file, ec).lexically_normal();
    if (ec) return false;
    const fs::path root = fs::absolute(data_dir, ec).lexically_normal();
    if (ec) return false;
    const fs::path rel = real.lexically_relative(root);
    // The first component of the relative path decides. With the root /data, the file
    // /data/maps/a.tsx gives "maps/a.tsx" and passes, /other/a.tsx gives "../other/a.tsx" and
    // fails, and /data itself gives "." and fails. An empty result means that the two paths have
    // no relation, for example different drives.
    return !rel.empty() && *rel.begin() != ".." && *rel.begin() != ".";
}

// Returns the path below the data folder, with forward slashes on every platform. `file` should be
// absolute when a data folder is given: no relative path can be formed between a relative and an
// absolute one, and the normalised `file` is then returned as it is.
std::string data_relative(const fs::path& file, const fs::path& data_dir) {
    fs::path abs = file.lexically_normal();
    if (!data_dir.empty()) {
        fs::path rel = abs.lexically_relative(fs::absolute(data_dir).lexically_normal());
        if (!rel.empty() && *rel.begin() != "..") return rel.generic_string();
    }
    return abs.generic_string();
}

constexpr float MAP_TILE_PIXELS = static_cast<float>(LevelMap::TILE_SIZE);
// The shape of a tile without a collision rectangle of its own. Empty cells carry it too, so a
// cell's shape says nothing about whether it collides; its kind does.
constexpr sb::Rect2 MAP_WHOLE_TILE{{0.0f, 0.0f}, {MAP_TILE_PIXELS, MAP_TILE_PIXELS}};

// A tile's collision shape from Tiled's tile collision editor: one rectangle inside the tile.
std::optional<Problem> read_tile_shape(const Source& src, const pugi::xml_node& tile, int64_t id,
                                       sb::Rect2& out) {
    pugi::xml_node group = tile.child("objectgroup");
    // Success without touching `out`: the caller has filled it with the whole tile beforehand.
    if (!group) return std::nullopt;
    const std::string what = "tile " + std::to_string(id) + ": ";
    if (group.next_sibling("objectgroup"))
        return src.at(tile, what + "more than one collision group");
    pugi::xml_node shape = group.child("object");
    if (!shape || shape.next_sibling("object"))
        return src.at(group, what + "the collision shape must be exactly one rectangle");
    // Tiled marks ellipses, points, polygons and texts by a child element, while a plain rectangle
    // has none. Custom properties are the one child that a rectangle may have.
    if (shape.first_child() && std::string_view(shape.first_child().name()) != "properties")
        return src.at(shape, what + "the collision shape must be a rectangle, not a <" +
                                 shape.first_child().name() + ">");
    double x = 0, y = 0, w = 0, h = 0, rotation = 0;
    for (auto [name, value] :
         {std::pair{"x", &x}, {"y", &y}, {"width", &w}, {"height", &h}, {"rotation", &rotation}})
        if (auto e = real_attr(src, shape, name, *value)) return e;
    if (rotation != 0.0) return src.at(shape, what + "the collision rectangle is rotated");
    // The edges may touch the tile's border: x 4 with width 12 ends at 16 and passes, x 5 with
    // width 12 ends at 17 and is refused. Staying inside also keeps the mirrored rectangle of a
    // flipped tile within its cell.
    if (!(w > 0.0 && h > 0.0 && x >= 0.0 && y >= 0.0 && x + w <= MAP_TILE_PIXELS &&
          y + h <= MAP_TILE_PIXELS))
        return src.at(shape,
                      what + "the collision rectangle must lie inside the tile and have a size");
    out = sb::Rect2{{static_cast<float>(x), static_cast<float>(y)},
                    {static_cast<float>(w), static_cast<float>(h)}};
    return std::nullopt;
}

// Fills `out` from a <tileset> element. The counts are read before the tiles because they size the
// tables and bound the tile ids. On a Problem `out` is left half filled, and read_tileset() then
// drops it.
std::optional<Problem> read_tileset_doc(const Source& src, const pugi::xml_node& ts,
                                        const fs::path& tsx, const fs::path& data_dir,
                                        MapTileset& out) {
    int64_t v = 0;
    if (auto e = int_attr(src, ts, "tilewidth", true, 1, 4096, v)) return e;
    out.tile_width = static_cast<int>(v);
    if (auto e = int_attr(src, ts, "tileheight", true, 1, 4096, v)) return e;
    out.tile_height = static_cast<int>(v);
    if (out.tile_width != LevelMap::TILE_SIZE || out.tile_height != LevelMap::TILE_SIZE)
        return src.at(ts, "tiles must be 16 by 16 pixels, not " + std::to_string(out.tile_width) +
                              " by " + std::to_string(out.tile_height));
    if (auto e = int_attr(src, ts, "tilecount", true, 1, MAX_TILESET_TILES, v)) return e;
    out.tile_count = static_cast<int>(v);
    if (auto e = int_attr(src, ts, "columns", true, 0, MAX_TILESET_TILES, v)) return e;
    out.columns = static_cast<int>(v);
    // int_attr() leaves an absent optional attribute alone, so `v` must be reset or the margin
    // would take over the column count. The same goes for the spacing below.
    v = 0;
    if (auto e = int_attr(src, ts, "margin", false, 0, 4096, v)) return e;
    out.margin = static_cast<int>(v);
    v = 0;
    if (auto e = int_attr(src, ts, "spacing", false, 0, 4096, v)) return e;
    out.spacing = static_cast<int>(v);
    pugi::xml_node image = ts.child("image");
    // Tiled writes 0 columns for a tileset made of separate images. Refusing it here also protects
    // LevelTileLayer::draw(), which divides by the column count.
    if (!image || out.columns == 0)
        return src.at(
            ts, "the tileset must be one picture (a tileset of separate images is not supported)");
    std::string image_source = image.attribute("source").value();
    if (image_source.empty()) return src.at(image, "the tileset's <image> has no source");
    if (!inside_data_dir(tsx.parent_path() / image_source, data_dir))
        return src.at(image, "the tileset's image '" + image_source +
                                 "' lies outside the data folder " + data_dir.string());
    // The source is relative to the tileset's own folder, but the stored path is relative to the
    // data folder. In a data folder holding tiles/a.tsx, the source "../img/b.png" becomes
    // "img/b.png".
    out.image = data_relative(tsx.parent_path() / image_source, data_dir);

    // A tileset file need not describe each tile, so the tables start with defaults for all of
    // them. A tile that is not described is drawn but does not collide.
    out.kinds.assign(static_cast<size_t>(out.tile_count), TileKind::Empty);
    out.shapes.assign(static_cast<size_t>(out.tile_count), MAP_WHOLE_TILE);
    std::vector<bool> seen(static_cast<size_t>(out.tile_count), false);
    for (pugi::xml_node tile : ts.children("tile")) {
        int64_t id = 0;
        if (auto e = int_attr(src, tile, "id", true, 0, INT32_MAX, id)) return e;
        if (id >= out.tile_count)
            return src.at(tile, "tile id " + std::to_string(id) + " is beyond the tileset's " +
                                    std::to_string(out.tile_count) + " tiles");
        if (seen[static_cast<size_t>(id)])
            return src.at(tile, "tile " + std::to_string(id) + " is described twice");
        seen[static_cast<size_t>(id)] = true;
        PropertySet props;
        if (auto e = read_properties(src, tile, props)) return e;
        TileKind kind = TileKind::Empty;
        int kinds_set = 0;
        // The property names are checked even when their value is false, but only true ones count.
        // A tile with solid false and spikes true is Spikes; one with both true is refused after
        // the loop, since a cell has room for one kind.
        for (const MapProperty& p : props.items) {
            TileKind k;
            if (p.name == "solid")
                k = TileKind::Solid;
            else if (p.name == "one_way")
                k = TileKind::OneWay;
            else if (p.name == "spikes")
                k = TileKind::Spikes;
            else
                return src.at(p.line, "tile " + std::to_string(id) + ": unknown tile property '" +
                                          p.name + "' (solid, one_way and spikes are known)");
            if (p.type != PropertyType::Bool)
                return src.at(p.line, "tile " + std::to_string(id) + ": property '" + p.name +
                                          "' must be a bool, not " + property_type_name(p.type));
            if (p.boolean) {
                kind = k;
                ++kinds_set;
            }
        }
        if (kinds_set > 1)
            return src.at(tile, "tile " + std::to_string(id) +
                                    " is given more than one of solid, one_way and spikes");
        out.kinds[static_cast<size_t>(id)] = kind;
        if (auto e = read_tile_shape(src, tile, id, out.shapes[static_cast<size_t>(id)])) return e;
    }
    return std::nullopt;
}

std::optional<Problem> load_xml(const Source& src, std::string_view text, pugi::xml_document& doc) {
    pugi::xml_parse_result r =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    // On failure there may be no node to take a position from, so the line comes from the offset
    // at which the parser stopped.
    if (!r)
        return src.at(src.lines.at(r.offset), std::string("unreadable XML: ") + r.description());
    return std::nullopt;
}

// Reading of one map file.
class MapReader {
  public:
    // `text` is kept as a view and `tilesets` as a reference, so both must outlive the reader. One
    // reader serves one map, because the object ids it collects are not cleared between reads.
    MapReader(std::string_view text, const fs::path& tmx, const fs::path& data_dir,
              const TilesetLoader& tilesets)
        : text_(text),
          tmx_(tmx),
          data_dir_(data_dir),
          tilesets_(tilesets),
          src_{fs::absolute(tmx).lexically_normal().string(), Lines(text)} {}

    // Reads the whole map in a fixed order. The size comes before the layers, which are compared
    // with it; the checks come after them, when all objects are known. On a Problem `map` is left
    // partly filled and should be thrown away.
    std::optional<Problem> read(LevelMap& map) {
        pugi::xml_document doc;
        if (auto e = load_xml(src_, text_, doc)) return e;
        pugi::xml_node root = doc.document_element();
        if (std::string_view(root.name()) != "map")
            return src_.at(
                root, std::string("not a Tiled map: the top element is <") + root.name() + ">");
        // Kept for check(), which is handed no XML and needs a line to report when a required map
        // property is missing.
        map_line_ = src_.line_of(root);
        map.path = src_.path;
        map.name = tmx_.stem().string();
        if (std::string_view(root.attribute("orientation").value()) != "orthogonal")
            return src_.at(root, "the map must be orthogonal");
        if (std::string_view(root.attribute("infinite").value()) == "1")
            return src_.at(root, "infinite maps are not supported: give the map a fixed size");
        int64_t v = 0;
        if (auto e = int_attr(src_, root, "width", true, 1, MAX_MAP_CELLS_PER_SIDE, v)) return e;
        map.columns = static_cast<int>(v);
        if (auto e = int_attr(src_, root, "height", true, 1, MAX_MAP_CELLS_PER_SIDE, v)) return e;
        map.rows = static_cast<int>(v);
        int64_t tw = 0, th = 0;
        if (auto e = int_attr(src_, root, "tilewidth", true, 1, 4096, tw)) return e;
        if (auto e = int_attr(src_, root, "tileheight", true, 1, 4096, th)) return e;
        if (tw != LevelMap::TILE_SIZE || th != LevelMap::TILE_SIZE)
            return src_.at(root, "the map's grid must be 16 by 16 pixels");

        // Tilesets and layers are taken in file order, which the reader relies on: tile numbers
        // are resolved as a layer is read, and map.layers records the order in which the scene
        // adds its children. Elements of other names, such as Tiled's <editorsettings>, leave `e`
        // empty and are passed over.
        for (pugi::xml_node n : root.children()) {
            if (n.type() != pugi::node_element) continue;
            std::string_view kind = n.name();
            std::optional<Problem> e;
            if (kind == "properties") continue;  // read below
            if (kind == "tileset")
                e = read_tileset_ref(n, map);
            else if (kind == "layer")
                e = read_tile_layer(n, map);
            else if (kind == "objectgroup")
                e = read_object_layer(n, map);
            else if (kind == "group")
                e = src_.at(n, "layer groups are not supported: keep every layer at the top");
            else if (kind == "imagelayer")
                e = src_.at(n, "image layers are not supported");
            if (e) return e;
        }
        if (auto e = read_properties(src_, root, map.properties)) return e;
        if (auto e = check(map)) return e;
        // Derived from the finished tile layers and stored, so that the scene builder can hand the
        // same grid of kinds and shapes to the collision body.
        map.collision = map.collision_kinds();
        map.collision_shapes = map.collision_cell_shapes();
        return std::nullopt;
    }

  private:
    std::optional<Problem> read_tileset_ref(const pugi::xml_node& n, LevelMap& map) {
        // put_tile() looks up the tileset of a tile at once, so a tileset that came after a layer
        // would be unknown to that layer's tiles.
        if (!map.tile_layers.empty()) return src_.at(n, "tilesets must come before the layers");
        int64_t first_gid = 0;
        if (auto e = int_attr(src_, n, "firstgid", true, 1, GID_MASK, first_gid)) return e;
        std::string source = n.attribute("source").value();
        if (source.empty())
            return src_.at(
                n, "the tileset is embedded in the map: export it as a .tsx file and use that");
        // The source is relative to the map's folder, not to the working directory.
        fs::path tsx = (fs::absolute(tmx_).parent_path() / source).lexically_normal();
        if (!inside_data_dir(tsx, data_dir_))
            return src_.at(n, "the tileset '" + source + "' lies outside the data folder " +
                                  data_dir_.string());
        // A loader given by the caller takes the place of reading the file; without one the
        // tileset is read anew for this map.
        Result<std::shared_ptr<const MapTileset>> ts =
            tilesets_ ? tilesets_(tsx) : read_tileset(tsx, data_dir_);
        if (!ts) return Problem{ts.error()};
        // The loaded tileset is const and may be shared with others, while firstgid belongs to
        // this map alone. It is therefore set on a copy.
        MapTileset copy = *ts.value();
        copy.first_gid = static_cast<int>(first_gid);
        if (!map.tilesets.empty()) {
            const MapTileset& prev = map.tilesets.back();
            // A tileset of 100 tiles from id 1 takes the ids 1 to 100, so the next must start at
            // 101 or later. This also keeps the list in ascending order, which the backward search
            // in put_tile() depends on.
            if (copy.first_gid < prev.first_gid + prev.tile_count)
                return src_.at(n, "the tileset's firstgid " + std::to_string(first_gid) +
                                      " overlaps the ids of the tileset before it");
        }
        map.tilesets.push_back(std::move(copy));
        return std::nullopt;
    }

    // Reads one CSV layer into two forms: `kinds` with an entry for each cell, for collision, and
    // `tiles` with the filled cells alone, for drawing. Nothing is added to `map` until the whole
    // layer has been read.
    std::optional<Problem> read_tile_layer(const pugi::xml_node& n, LevelMap& map) {
        MapTileLayer layer;
        layer.name = n.attribute("name").value();
        layer.line = src_.line_of(n);
        std::string label = "layer '" + layer.name + "'";
        for (const MapTileLayer& other : map.tile_layers)
            if (other.name == layer.name)
                return src_.at(n, "two tile layers are named '" + layer.name + "'");
        int64_t w = 0, h = 0;
        if (auto e = int_attr(src_, n, "width", true, 1, MAX_MAP_CELLS_PER_SIDE, w)) return e;
        if (auto e = int_attr(src_, n, "height", true, 1, MAX_MAP_CELLS_PER_SIDE, h)) return e;
        // The position of a number in the CSV text is used as the map's cell index, which holds
        // only if layer and map have the same size.
        if (w != map.columns || h != map.rows)
            return src_.at(n, label + " is " + std::to_string(w) + " by " + std::to_string(h) +
                                  " tiles, the map " + std::to_string(map.columns) + " by " +
                                  std::to_string(map.rows));
        double offset_x = 0.0, offset_y = 0.0, opacity = 1.0;
        if (auto e = real_attr(src_, n, "offsetx", offset_x)) return e;
        if (auto e = real_attr(src_, n, "offsety", offset_y)) return e;
        if (offset_x != 0.0 || offset_y != 0.0)
            return src_.at(n, label + " has an offset: layers must lie on the grid");
        if (auto e = real_attr(src_, n, "opacity", opacity)) return e;
        layer.opacity = static_cast<float>(std::clamp(opacity, 0.0, 1.0));
        // Tiled leaves the attribute out for a visible layer, and an absent one reads as an empty
        // text, so anything but "0" counts as visible.
        layer.visible = std::string_view(n.attribute("visible").value()) != "0";

        pugi::xml_node data = n.child("data");
        if (!data) return src_.at(n, label + " has no <data>");
        if (std::string_view(data.attribute("encoding").value()) != "csv")
            return src_.at(data,
                           label + " must be stored as CSV (Map Properties > Tile Layer Format)");
        if (data.attribute("compression"))
            return src_.at(data, label + " is compressed: store it as plain CSV");
        if (data.child("chunk"))
            return src_.at(data, label + " is made of chunks: the map must not be infinite");

        size_t cells = static_cast<size_t>(map.columns) * static_cast<size_t>(map.rows);
        layer.kinds.assign(cells, TileKind::Empty);
        pugi::xml_node text_node = data.first_child();
        std::string_view text =
            text_node ? std::string_view(text_node.value()) : std::string_view();
        // pugixml knows where the text starts but not where its rows are. The line is counted on
        // from there, so an error names the row of the file that holds the wrong number.
        int line = text_node ? src_.line_of(text_node) : src_.line_of(data);
        size_t count = 0;
        size_t i = 0;
        while (i < text.size()) {
            char c = text[i];
            if (c == '\n') {
                ++line;
                ++i;
                continue;
            }
            // Commas are skipped like blanks, so a trailing or doubled comma does not make an
            // empty cell. Missing tiles show up in the total after the loop.
            if (c == ',' || c == ' ' || c == '\r' || c == '\t') {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
            if (j == i)
                return src_.at(line,
                               label + ": '" + std::string(1, c) + "' where a tile number belongs");
            int64_t raw = 0;
            // The largest 32-bit number, 4294967295, has ten digits. The length test comes first
            // and refuses longer runs before they are parsed; the last test refuses ten-digit
            // numbers above the limit, such as 9999999999.
            if (j - i > 10 || !parse_int64(text.substr(i, j - i), raw) || raw > 0xFFFFFFFFll)
                return src_.at(line, label + ": tile number " + std::string(text.substr(i, j - i)) +
                                         " is too large");
            // Must come before put_tile(), which writes to kinds[count] without a range test of
            // its own.
            if (count >= cells)
                return src_.at(
                    line, label + " holds more than the map's " + std::to_string(cells) + " tiles");
            if (auto e = put_tile(map, layer, count, static_cast<uint32_t>(raw), line, label))
                return e;
            ++count;
            i = j;
        }
        if (count != cells)
            return src_.at(data, label + " holds " + std::to_string(count) +
                                     " tiles, the map needs " + std::to_string(cells));
        // The index is taken before the push, so it is that of the layer being added. The count of
        // 0 has no use for a tile layer; the reference always means a single one.
        map.layers.push_back({MapLayerRef::Kind::Tiles, map.tile_layers.size(), 0});
        map.tile_layers.push_back(std::move(layer));
        return std::nullopt;
    }

    // Decodes one tile number into the cell's kind and a MapTile. An empty cell adds no MapTile
    // and keeps the kind Empty. Cells arrive in rising order, so the tiles end up sorted by row,
    // which LevelTileLayer::draw() uses to skip rows.
    std::optional<Problem> put_tile(const LevelMap& map, MapTileLayer& layer, size_t cell,
                                    uint32_t raw, int line, const std::string& label) {
        uint32_t gid = raw & GID_MASK;
        if (gid == 0) {
            if (raw != 0)
                return src_.at(line,
                               label + ": a flipped empty cell (" + std::to_string(raw) + ")");
            return std::nullopt;
        }
        // In a map 30 columns wide, cell 65 is column 5 of row 2. Both fit the 16-bit members of
        // MapTile because a side has at most 1024 cells.
        int column = static_cast<int>(cell % static_cast<size_t>(map.columns));
        int row = static_cast<int>(cell / static_cast<size_t>(map.columns));
        std::string where = " at column " + std::to_string(column) + ", row " + std::to_string(row);
        // Tiled expresses quarter turns through the diagonal flag, together with the other two
        // flips. MapTile stores horizontal and vertical flips alone, so such a tile cannot be
        // represented.
        if (raw & (FLIP_D | ROTATE_HEX))
            return src_.at(line, label + ": rotated tile" + where +
                                     " (only horizontal and vertical flips are supported)");
        const MapTileset* ts = nullptr;
        size_t ts_index = 0;
        // Going from the last tileset to the first, the first one that starts at or below the id
        // is its owner. With tilesets from 1 and 101, id 140 belongs to the second and is its tile
        // 39. The decrement sits in the condition because an unsigned index cannot go below zero.
        for (size_t k = map.tilesets.size(); k-- > 0;) {
            if (static_cast<uint32_t>(map.tilesets[k].first_gid) <= gid) {
                ts = &map.tilesets[k];
                ts_index = k;
                break;
            }
        }
        // Ids may have gaps between tilesets. If the first has 50 tiles from id 1 and the next
        // starts at 101, id 70 finds the first one but would be its tile 69, and is refused.
        if (!ts ||
            gid - static_cast<uint32_t>(ts->first_gid) >= static_cast<uint32_t>(ts->tile_count))
            return src_.at(line, label + ": unknown tile id " + std::to_string(gid) + where);
        uint32_t local = gid - static_cast<uint32_t>(ts->first_gid);
        layer.kinds[cell] = ts->kinds[local];
        MapTile t;
        t.column = static_cast<uint16_t>(column);
        t.row = static_cast<uint16_t>(row);
        t.tileset = static_cast<uint16_t>(ts_index);
        t.tile = static_cast<uint16_t>(local);
        t.flip_h = raw & FLIP_H;
        t.flip_v = raw & FLIP_V;
        layer.tiles.push_back(t);
        return std::nullopt;
    }

    // Appends the layer's objects to the one list shared by all object layers, and records the
    // layer as a range in it: the index of its first object and their number. An empty layer gives
    // a range of length 0.
    std::optional<Problem> read_object_layer(const pugi::xml_node& n, LevelMap& map) {
        double offset_x = 0.0, offset_y = 0.0;
        if (auto e = real_attr(src_, n, "offsetx", offset_x)) return e;
        if (auto e = real_attr(src_, n, "offsety", offset_y)) return e;
        if (offset_x != 0.0 || offset_y != 0.0)
            return src_.at(
                n, std::string("object layer '") + n.attribute("name").value() + "' has an offset");
        size_t first = map.objects.size();
        for (pugi::xml_node o : n.children("object")) {
            MapObject obj;
            obj.line = src_.line_of(o);
            int64_t id = 0;
            if (auto e = int_attr(src_, o, "id", true, 1, INT32_MAX, id)) return e;
            obj.id = static_cast<int>(id);
            // Ids must be unique across all object layers, since references name an object by id
            // alone. check() later uses the same set to tell whether a reference has a target.
            if (!ids_.insert(obj.id).second)
                return src_.at(o, "two objects have the id " + std::to_string(id));
            obj.name = o.attribute("name").value();
            // Tiled has used both names for an object's class, so `class` is preferred and `type`
            // is the fallback.
            obj.type =
                o.attribute("class") ? o.attribute("class").value() : o.attribute("type").value();
            std::string label =
                "object " + std::to_string(id) + (obj.name.empty() ? "" : " '" + obj.name + "'");
            if (o.attribute("template"))
                return src_.at(
                    o, label + " comes from a template: detach it (templates are not supported)");
            if (o.child("polygon") || o.child("polyline") || o.child("text"))
                return src_.at(o, label + ": polygon, polyline and text objects are not supported");
            double x = 0, y = 0, w = 0, h = 0, rot = 0;
            if (auto e = real_attr(src_, o, "x", x)) return e;
            if (auto e = real_attr(src_, o, "y", y)) return e;
            if (auto e = real_attr(src_, o, "width", w)) return e;
            if (auto e = real_attr(src_, o, "height", h)) return e;
            if (auto e = real_attr(src_, o, "rotation", rot)) return e;
            if (w < 0 || h < 0) return src_.at(o, label + " has a negative size");
            obj.size = {static_cast<float>(w), static_cast<float>(h)};
            obj.rotation = static_cast<float>(rot);
            // Rectangles and ellipses hang from their top-left corner, tile objects from their
            // bottom-left one; both turn about that corner. Points are where they are.
            sb::Vec2 corner{static_cast<float>(x), static_cast<float>(y)};
            // obj.position becomes the object's centre. A rectangle of 32 by 16 at (100, 50)
            // without rotation has its centre at (116, 58). For a tile object with the same
            // numbers the vertical half is negated, as it stands above its corner, and the centre
            // is (116, 42).
            sb::Vec2 half{obj.size.x * 0.5f, obj.size.y * 0.5f};
            if (o.attribute("gid")) half.y = -half.y;
            if (o.child("point")) half = {};
            obj.position = corner + half.rotated(sb::deg_to_rad(obj.rotation));
            if (auto e = read_properties(src_, o, obj.properties)) return e;
            map.objects.push_back(std::move(obj));
        }
        map.layers.push_back({MapLayerRef::Kind::Objects, first, map.objects.size() - first});
        return std::nullopt;
    }

    // Everything that needs the whole map: property names and types, references, spawn points.
    std::optional<Problem> check(const LevelMap& map) {
        // Map properties are checked in both directions: here each given one must be a known field
        // of the right type, and the next loop makes sure that the required fields are present.
        for (const MapProperty& p : map.properties.items) {
            const MapField* field = nullptr;
            for (const MapField& f : map_fields())
                if (f.spec.name == p.name) field = &f;
            if (!field) return src_.at(p.line, "unknown map property '" + p.name + "'");
            std::string bad = check_property_type(field->spec, p);
            // The field's own check runs only once the type is known to be right, so it can read
            // the value member that belongs to that type. An empty text means that there is no
            // complaint.
            if (bad.empty() && field->check) bad = field->check(p);
            if (!bad.empty()) return src_.at(p.line, "map property " + bad);
        }
        for (const MapField& f : map_fields())
            if (f.spec.required && !map.properties.find(f.spec.name))
                return src_.at(map_line_, "the map lacks the property '" + f.spec.name + "' (" +
                                              property_type_name(f.spec.type) + ")");

        int spawn_points = 0;
        bool sides[2] = {false, false};
        for (const MapObject& o : map.objects) {
            std::string label =
                "object " + std::to_string(o.id) + (o.name.empty() ? "" : " '" + o.name + "'");
            if (o.type.empty()) return src_.at(o.line, label + " has no class (its object type)");
            const ObjectType* type = find_object_type(o.type);
            if (!type) return src_.at(o.line, label + " has the unknown class '" + o.type + "'");
            for (const MapProperty& p : o.properties.items) {
                const FieldSpec* spec = nullptr;
                for (const FieldSpec& f : type->fields)
                    if (f.name == p.name) spec = &f;
                if (!spec)
                    return src_.at(p.line,
                                   label + ": '" + o.type + "' has no property '" + p.name + "'");
                std::string bad = check_property_type(*spec, p);
                if (!bad.empty()) return src_.at(p.line, label + ": property " + bad);
                // Zero means no object and needs no target. All layers have been read by now, so a
                // reference to an object further down the file is found as well.
                if (p.type == PropertyType::Object && p.integer != 0 &&
                    !ids_.count(static_cast<int>(p.integer)))
                    return src_.at(p.line, label + ": property '" + p.name + "' refers to object " +
                                               std::to_string(p.integer) +
                                               ", which the map does not have");
            }
            for (const FieldSpec& f : type->fields)
                if (f.required && !o.properties.find(f.name))
                    return src_.at(o.line, label + " lacks the property '" + f.name + "' (" +
                                               property_type_name(f.type) + ")");
            // Runs after the names, types and required fields have passed, so the type's check can
            // count on them. It sees just this one object; whatever concerns several is left to
            // check_in_map below.
            if (type->check) {
                std::string bad = type->check(o);
                if (!bad.empty()) return src_.at(o.line, label + ": " + bad);
            }
            if (o.type == SPAWN_POINT_TYPE) {
                ++spawn_points;
                // A side other than "left" counts as the right one. Each side may be taken once,
                // which is what lets the test at the end go by the count.
                int side = o.properties.get_text("side") == "left" ? 0 : 1;
                if (sides[side])
                    return src_.at(o.line, label + ": a second spawn point for the " +
                                               (side == 0 ? "left" : "right") + " side");
                sides[side] = true;
            }
        }
        // A separate pass, so that a check which looks at other objects in the map finds them
        // already checked one by one.
        for (const MapObject& o : map.objects) {
            const ObjectType* type = find_object_type(o.type);
            if (!type || !type->check_in_map) continue;
            std::string bad = type->check_in_map(o, map);
            if (!bad.empty())
                return src_.at(o.line, "object " + std::to_string(o.id) +
                                           (o.name.empty() ? "" : " '" + o.name + "'") + ": " +
                                           bad);
        }
        // One half of a two-view level (the final level) holds one heir; the game mirrors it.
        if (map.properties.get_bool("one_heir")) {
            if (spawn_points != 1 || !sides[0])
                return src_.at(0, "the map has " + std::to_string(spawn_points) +
                                      " spawn points; a one-heir map needs one, the left one");
        } else if (spawn_points != 2) {
            // Two spawn points are sure to be one left and one right, because a second one for the
            // same side was refused in the loop above.
            return src_.at(0, "the map has " + std::to_string(spawn_points) +
                                  " spawn points; it needs exactly two, one left and one right");
        }
        return std::nullopt;
    }

    std::string_view text_;
    fs::path tmx_;
    fs::path data_dir_;
    const TilesetLoader& tilesets_;
    Source src_;
    std::unordered_set<int> ids_;
    int map_line_ = 0;
};

}  // namespace

// The names are those that Tiled writes in a property's type attribute, so messages use the words
// a map's author sees. The final return covers a value outside the enum.
const char* property_type_name(PropertyType type) {
    switch (type) {
        case PropertyType::String:
            return "string";
        case PropertyType::Int:
            return "int";
        case PropertyType::Float:
            return "float";
        case PropertyType::Bool:
            return "bool";
        case PropertyType::Color:
            return "color";
        case PropertyType::File:
            return "file";
        case PropertyType::Object:
            return "object";
    }
    return "?";
}

// Returns a pointer into `items`, valid until the list changes, or nullptr for an unknown name.
// The getters below build on it and treat a property of the wrong type like a missing one: they
// return the fallback and report nothing.
const MapProperty* PropertySet::find(std::string_view name) const {
    for (const MapProperty& p : items)
        if (p.name == name) return &p;
    return nullptr;
}

bool PropertySet::get_bool(std::string_view name, bool fallback) const {
    const MapProperty* p = find(name);
    return p && p->type == PropertyType::Bool ? p->boolean : fallback;
}

// Accepts an int property as well, since read_properties() fills `real` for both types. The
// reverse does not hold: get_int() gives its fallback for a float property.
double PropertySet::get_real(std::string_view name, double fallback) const {
    const MapProperty* p = find(name);
    return p && (p->type == PropertyType::Float || p->type == PropertyType::Int) ? p->real
                                                                                 : fallback;
}

int64_t PropertySet::get_int(std::string_view name, int64_t fallback) const {
    const MapProperty* p = find(name);
    return p && p->type == PropertyType::Int ? p->integer : fallback;
}

std::string PropertySet::get_text(std::string_view name, const std::string& fallback) const {
    const MapProperty* p = find(name);
    return p && (p->type == PropertyType::String || p->type == PropertyType::File) ? p->text
                                                                                   : fallback;
}

sb::Color PropertySet::get_color(std::string_view name, sb::Color fallback) const {
    const MapProperty* p = find(name);
    return p && p->type == PropertyType::Color ? p->color : fallback;
}

// Returns 0 when there is no such reference. This cannot be mistaken for an object, as the reader
// accepts ids from 1 up.
int PropertySet::get_object(std::string_view name) const {
    const MapProperty* p = find(name);
    return p && p->type == PropertyType::Object ? static_cast<int>(p->integer) : 0;
}

// The map pixel at the picture's top-left corner when the 448 by 256 picture is centred on the
// map. A map of 28 by 16 tiles fits exactly and gives (0, 0); one of 32 by 16 tiles is 64 pixels
// wider and gives (32, 0). A smaller map gives negative values.
sb::Vec2 LevelMap::picture_origin() const {
    return {(static_cast<float>(columns * TILE_SIZE) - 448.0f) * 0.5f,
            (static_cast<float>(rows * TILE_SIZE) - 256.0f) * 0.5f};
}

const MapObject* LevelMap::find_object(int id) const {
    for (const MapObject& o : objects)
        if (o.id == id) return &o;
    return nullptr;
}

// Reduces the tile layers to one kind for each cell, in row order, by keeping the highest rank
// found there. Solid in one layer and Spikes in another give Spikes, whichever layer comes first.
// The preview layer is left out, so its tiles do not collide.
std::vector<TileKind> LevelMap::collision_kinds() const {
    // A spike drawn over a wall still kills; a wall over a one-way floor still blocks.
    auto rank = [](TileKind k) {
        switch (k) {
            case TileKind::Empty:
                return 0;
            case TileKind::OneWay:
                return 1;
            case TileKind::Solid:
                return 2;
            case TileKind::Spikes:
                return 3;
        }
        return 0;
    };
    std::vector<TileKind> out(static_cast<size_t>(columns) * static_cast<size_t>(rows),
                              TileKind::Empty);
    for (const MapTileLayer& layer : tile_layers) {
        if (layer.name == PREVIEW_LAYER) continue;
        for (size_t i = 0; i < out.size() && i < layer.kinds.size(); ++i)
            if (rank(layer.kinds[i]) > rank(out[i])) out[i] = layer.kinds[i];
    }
    return out;
}

std::vector<sb::Rect2> LevelMap::collision_cell_shapes() const {
    // The same choice as collision_kinds(): the first layer that gives a cell its kind gives it
    // its shape too.
    const size_t cells = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    std::vector<sb::Rect2> out(cells, MAP_WHOLE_TILE);
    std::vector<TileKind> kinds(cells, TileKind::Empty);
    // Must rank the kinds as collision_kinds() does. If the two differed, a cell could get its
    // kind from one layer and its shape from another.
    auto rank = [](TileKind k) {
        return k == TileKind::Spikes ? 3 : k == TileKind::Solid ? 2 : k == TileKind::OneWay ? 1 : 0;
    };
    for (const MapTileLayer& layer : tile_layers) {
        if (layer.name == PREVIEW_LAYER) continue;
        for (const MapTile& t : layer.tiles) {
            size_t i = static_cast<size_t>(t.row) * static_cast<size_t>(columns) + t.column;
            // These bounds hold for maps that came through MapReader. For a LevelMap filled in
            // another way, a tile outside the tables is skipped and not looked up.
            if (i >= cells || t.tileset >= tilesets.size()) continue;
            const MapTileset& ts = tilesets[t.tileset];
            // Equal rank does not replace what is there, so of two solid tiles in one cell the
            // earlier layer's shape stays. Tiles of kind Empty have the lowest rank and leave the
            // cell as it is.
            if (t.tile >= ts.kinds.size() || rank(ts.kinds[t.tile]) <= rank(kinds[i])) continue;
            kinds[i] = ts.kinds[t.tile];
            sb::Rect2 r = t.tile < ts.shapes.size() ? ts.shapes[t.tile] : MAP_WHOLE_TILE;
            // A flipped tile has its collision rectangle mirrored within the cell. One that starts
            // at 2 and is 5 wide in a 16-pixel tile starts at 16 - 2 - 5 = 9 after the flip; the
            // width stays the same.
            if (t.flip_h) r.position.x = MAP_TILE_PIXELS - r.position.x - r.size.x;
            if (t.flip_v) r.position.y = MAP_TILE_PIXELS - r.position.y - r.size.y;
            out[i] = r;
        }
    }
    return out;
}

// Reads one tileset file, refusing it if it is larger than MAX_TILESET_BYTES. first_gid is not set
// here, because the file does not contain it; read_tileset_ref() fills it in for each map.
Result<std::shared_ptr<const MapTileset>> read_tileset(const fs::path& tsx,
                                                       const fs::path& data_dir) {
    using R = Result<std::shared_ptr<const MapTileset>>;
    auto text = sb::read_file(tsx, sb::MAX_TILESET_BYTES);
    if (!text) return R::fail(text.error());
    Source src{fs::absolute(tsx).lexically_normal().string(), Lines(text.value())};
    pugi::xml_document doc;
    if (auto e = load_xml(src, text.value(), doc)) return R::fail(e->text);
    pugi::xml_node ts = doc.document_element();
    if (std::string_view(ts.name()) != "tileset")
        return R::fail(
            src.at(ts, std::string("not a Tiled tileset: the top element is <") + ts.name() + ">")
                .text);
    auto out = std::make_shared<MapTileset>();
    out->path = src.path;
    if (auto e = read_tileset_doc(src, ts, tsx, data_dir, *out)) return R::fail(e->text);
    return R::ok(std::move(out));
}

// Works on text already in memory. `tmx` still matters: its stem becomes the map's name, its full
// path starts the error messages, and its folder is where tileset sources are resolved from. A
// failed reading returns the message alone, and the partly filled map goes away.
Result<std::shared_ptr<const LevelMap>> parse_level_map(std::string_view text, const fs::path& tmx,
                                                        const fs::path& data_dir,
                                                        const TilesetLoader& tilesets) {
    using R = Result<std::shared_ptr<const LevelMap>>;
    auto map = std::make_shared<LevelMap>();
    MapReader reader(text, tmx, data_dir, tilesets);
    if (auto e = reader.read(*map)) return R::fail(e->text);
    return R::ok(std::move(map));
}

Result<std::shared_ptr<const LevelMap>> read_level_map(const fs::path& tmx,
                                                       const fs::path& data_dir,
                                                       const TilesetLoader& tilesets) {
    // `text` has to stay alive through the whole parse, as MapReader keeps a view of it. The
    // finished map does not refer to it: names and values are copied into strings of their own.
    auto text = sb::read_file(tmx, sb::MAX_MAP_BYTES);
    if (!text) return Result<std::shared_ptr<const LevelMap>>::fail(text.error());
    return parse_level_map(text.value(), tmx, data_dir, tilesets);
}

}  // namespace sb::game
