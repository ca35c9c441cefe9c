/*
 * Turns a checked LevelMap into a tree of scene nodes and draws its tile layers. build_level_scene
 * makes the root and the controller, applies the map's properties, then walks the layers in order:
 * drawn tile layers go under one shared collision body, objects become nodes through the build
 * function of their type. Linking is a second pass, since an object may refer to one built after
 * it; the quantum managers, the UI and the registered root's own hook follow. The tile layers
 * share ownership of the map, so its tiles outlive the nodes that draw them.
 */
#include "game/level/level_builder.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>

#include "game/level/general_level_controller.hpp"
#include "game/level/level_objects.hpp"
#include "game/level/level_tile_body.hpp"
#include "game/level/level_ui.hpp"
#include "game/state/level_hooks.hpp"

namespace sb::game {

// The name is read through the parameter `map` because the base class is initialised before map_
// takes the pointer over. The body must go through map_, as `map` is empty by then.
LevelTileLayer::LevelTileLayer(std::shared_ptr<const LevelMap> map, size_t layer)
    : Node2D(map->tile_layers[layer].name), map_(std::move(map)), layer_(layer) {
    // Zero marks a tileset without a texture. The real ids come in ready(), and draw() skips tiles
    // whose entry is still zero.
    textures_.assign(map_->tilesets.size(), 0);
    const MapTileLayer& l = map_->tile_layers[layer_];
    visible = l.visible;
    modulate.a = l.opacity;
}

void LevelTileLayer::ready() {
    // The binary search in draw() is only valid on tiles in row order, so the order is tested once
    // here instead of being taken for granted.
    rows_sorted_ = std::is_sorted(layer().tiles.begin(), layer().tiles.end(),
                                  [](const MapTile& a, const MapTile& b) { return a.row < b.row; });
    for (size_t i = 0; i < map_->tilesets.size(); ++i)
        textures_[i] = level_texture(*this, map_->tilesets[i].image).id;
}

void LevelTileLayer::draw(sb::Canvas& canvas, const sb::Transform2D& xf, const sb::Color& color,
                          int z) {
    constexpr float T = static_cast<float>(LevelMap::TILE_SIZE);
    const std::vector<MapTile>& tiles = layer().tiles;
    // Only the rows and columns the view shows are walked (the tiles are stored row by row), so a
    // large map costs what the camera sees.
    int first_col = 0, last_col = INT_MAX, first_row = 0, last_row = INT_MAX;
    // The view is brought into the layer's own space, where a bounding box keeps the ranges in
    // ascending order even when the level is flipped. A local span of x from 40 to 100 gives
    // columns 2 to 6. floor() matters left of the layer: -8 must become column -1, not 0.
    if (canvas.visible_world && rows_sorted_) {
        sb::Rect2 local = sb::bounding_box(
            xf.affine_inverse() *
                sb::Transform2D::make(canvas.visible_world->position, 0.0f, {1.0f, 1.0f}),
            canvas.visible_world->size);
        first_col = static_cast<int>(std::floor(local.position.x / T));
        last_col = static_cast<int>(std::floor(local.end().x / T));
        first_row = static_cast<int>(std::floor(local.position.y / T));
        last_row = static_cast<int>(std::floor(local.end().y / T));
    }
    // When the rows are unsorted first_row is 0, no tile compares below it, and the search returns
    // the first tile, so the loop walks them all.
    auto begin = std::lower_bound(tiles.begin(), tiles.end(), first_row,
                                  [](const MapTile& t, int row) { return t.row < row; });
    for (auto it = begin; it != tiles.end() && it->row <= last_row; ++it) {
        const MapTile& t = *it;
        if (t.column < first_col || t.column > last_col) continue;
        if (textures_[t.tileset] == 0) continue;  // no picture loaded: nothing to draw
        const MapTileset& ts = map_->tilesets[t.tileset];
        // With 10 columns, tile 37 is column 7, row 3 of the picture. A margin of 1 and a spacing
        // of 2 put its region at 1 + 7 * 18 = 127 across and 1 + 3 * 18 = 55 down.
        int col = t.tile % ts.columns, row = t.tile / ts.columns;
        sb::SpriteDraw d;
        d.texture = textures_[t.tileset];
        d.region = {{static_cast<float>(ts.margin + col * (ts.tile_width + ts.spacing)),
                     static_cast<float>(ts.margin + row * (ts.tile_height + ts.spacing))},
                    {T, T}};
        d.transform = xf * sb::Transform2D::make({t.column * T, t.row * T}, 0.0f, {1.0f, 1.0f});
        d.size = {T, T};
        d.modulate = color;
        d.flip_h = t.flip_h;
        d.flip_v = t.flip_v;
        d.z = z;
        canvas.draw_sprite(d);
    }
}

namespace {
// The table is a local static so that it exists at the first call, even if a registration runs
// during static initialisation.
std::unordered_map<std::string, LevelRootType>& level_root_types() {
    static std::unordered_map<std::string, LevelRootType> types;
    return types;
}
}  // namespace

void register_level_root(const std::string& map_name, LevelRootType type) {
    level_root_types()[map_name] = std::move(type);
}

std::unique_ptr<sb::Node2D> build_level_scene(const std::shared_ptr<const LevelMap>& map) {
    constexpr float HALF_WIDTH = GeneralLevelController::PICTURE_WIDTH * 0.5f;
    const auto root_type = level_root_types().find(map->name);
    const LevelRootType* special =
        root_type == level_root_types().end() ? nullptr : &root_type->second;
    // The root sits on the picture's middle column so that flipping its scale mirrors the level in
    // place; the controller shifts back, so everything below it is in picture pixels.
    std::unique_ptr<sb::Node2D> root = special && special->make
                                           ? special->make(map->name)
                                           : std::make_unique<sb::Node2D>(map->name);
    root->position = {HALF_WIDTH, 0.0f};
    auto* controller = root->add<GeneralLevelController>();
    controller->position = {-HALF_WIDTH, 0.0f};
    for (const MapProperty& p : map->properties.items)
        for (const MapField& f : map_fields())
            if (f.spec.name == p.name) f.apply(*controller, p);

    // Map pixels minus `origin` are picture pixels. A map 30 tiles wide is 480 pixels, so its
    // origin is 16 across and its first column lies just left of the picture.
    const sb::Vec2 origin = map->picture_origin();
    auto body_owned = make_tile_body(map->columns, map->rows, map->collision,
                                     static_cast<float>(LevelMap::TILE_SIZE));
    body_owned->position = -origin;
    body_owned->set_cell_rects(map->collision_shapes);
    LevelTileBody* body = nullptr;
    // Puts the body among the controller's children at the first drawn tile layer, which keeps
    // objects of earlier layers before it. body_owned is empty after the move, so the guard on
    // `body` is what makes further calls harmless.
    auto place_body = [&] {
        if (!body) body = static_cast<LevelTileBody*>(controller->add_child(std::move(body_owned)));
    };

    std::unordered_map<int, sb::Node*> nodes;
    for (const MapLayerRef& ref : map->layers) {
        if (ref.kind == MapLayerRef::Kind::Tiles) {
            auto drawer = std::make_unique<LevelTileLayer>(map, ref.first);
            // The preview layer stays out of the body and starts hidden, so it needs the offset by
            // `origin` that the other layers inherit from the body.
            if (map->tile_layers[ref.first].name == LevelMap::PREVIEW_LAYER) {
                drawer->position = -origin;
                drawer->visible = false;
                controller->level_layout_preview = controller->add_child_typed(std::move(drawer));
            } else {
                place_body();
                body->add_child(std::move(drawer));
            }
            continue;
        }
        for (size_t i = ref.first; i < ref.first + ref.count; ++i) {
            const MapObject& o = map->objects[i];
            const ObjectType* type = find_object_type(o.type);
            if (!type || !type->build) continue;
            std::unique_ptr<sb::Node> node = type->build(o);
            if (!node) continue;
            if (auto* n2 = dynamic_cast<sb::Node2D*>(node.get())) {
                n2->position = o.position - origin;
                n2->rotation = sb::deg_to_rad(o.rotation);
            }
            node->set_name(o.name.empty() ? o.type : o.name);
            nodes[o.id] = controller->add_child(std::move(node));
        }
    }
    // A map without a drawn tile layer has not placed its body yet; level_layout would be null
    // without this call.
    place_body();
    controller->level_layout = body;

    // An id without a node gives nullptr, so link functions have to allow for it. That includes 0,
    // which stands for no object.
    ObjectLookup find = [&nodes](int id) -> sb::Node* {
        auto it = nodes.find(id);
        return it == nodes.end() ? nullptr : it->second;
    };
    for (const MapObject& o : map->objects) {
        const ObjectType* type = find_object_type(o.type);
        auto it = nodes.find(o.id);
        if (type && type->link && it != nodes.end()) type->link(it->second, o, find);
    }
    // Quantum managers in file order: the loader's cube hand-over relies on a fixed order.
    for (const MapObject& o : map->objects) {
        auto it = nodes.find(o.id);
        if (it != nodes.end() && dynamic_cast<QuantumManagerInterface*>(it->second))
            controller->quantum_managers.emplace_back(it->second);
    }
    controller->build_ui();
    if (special && special->built) special->built(*root);
    return root;
}

}  // namespace sb::game
