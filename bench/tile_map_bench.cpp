// The per-frame cost of a level's tile layers for maps of 1, 4, 16 and 64 screens (28 by 16 tiles
// a screen, two full layers), seen through a camera that shows one screen: walking the tree and
// building the sprite batch, as a renderer does every frame. It should grow with what the camera
// sees, not with the map. Second argument 0: nothing culled, every tile batched (as before).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/core/scene_tree.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite_batch.hpp"
#include "game/level/level_builder.hpp"
#include "game/level/level_map.hpp"

namespace {

namespace fs = std::filesystem;
using namespace sb;

std::shared_ptr<game::LevelMap> tile_map_of_screens(int screens) {
    const int side = static_cast<int>(std::lround(std::sqrt(double(screens))));
    auto map = std::make_shared<game::LevelMap>();
    map->name = "bench";
    map->columns = 28 * side;
    map->rows = 16 * side;
    game::MapTileset set;
    set.image = "bench_tiles.png";
    set.tile_count = 48;
    set.columns = 8;
    map->tilesets.push_back(set);
    for (int layer = 0; layer < 2; ++layer) {
        game::MapTileLayer l;
        l.name = "layer" + std::to_string(layer);
        for (int row = 0; row < map->rows; ++row)
            for (int col = 0; col < map->columns; ++col)
                l.tiles.push_back({uint16_t(col), uint16_t(row), 0,
                                   uint16_t((row * 7 + col + layer) % 48), false, false});
        map->tile_layers.push_back(std::move(l));
    }
    return map;
}

void BM_TileLayersFrame(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / "staffbound_tile_bench";
    fs::create_directories(dir);
    Image sheet(128, 96);
    for (int i = 0; i < 48; ++i)
        sheet.fill_rect((i % 8) * 16, (i / 8) * 16, 16, 16, 0x3d3a5cffu + (uint32_t(i) << 24));
    if (std::string why = sheet.save_png((dir / "bench_tiles.png").string()); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    SceneTree tree;
    tree.service<TextureRegistry>().set_base_dir(dir);
    auto map = tile_map_of_screens(int(state.range(0)));
    for (size_t i = 0; i < map->tile_layers.size(); ++i)
        tree.root()->add_child(std::make_unique<game::LevelTileLayer>(map, i));
    tree.iteration(SceneTree::PHYSICS_DELTA);

    // The middle of the map, at the game's zoom in a 1920 by 1080 view.
    ViewCamera camera;
    camera.position = {map->columns * 8.0f, map->rows * 8.0f};
    camera.zoom = {1080.0f / 256, 1080.0f / 256};
    const ViewRect view{0, 0, 1920, 1080};
    auto& textures = tree.service<TextureRegistry>();
    SpriteBatch batch;
    for (auto _ : state) {
        batch.clear();
        if (state.range(1)) batch.visible_world = visible_world_of(camera, view);
        draw_tree(tree.root(), batch);
        batch.build(camera.world_to_view({1920.0f, 1080.0f}), textures);
        benchmark::DoNotOptimize(batch.vertices().data());
    }
    state.counters["map_tiles"] = double(map->columns * map->rows * 2);
    state.counters["drawn"] = double(batch.sprite_count());
}
BENCHMARK(BM_TileLayersFrame)->ArgsProduct({{1, 4, 16, 64}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace
