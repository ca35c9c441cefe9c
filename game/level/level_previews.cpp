/*
 * Serves the menus' pictures from a small cache of textures. A request becomes a key, looked up
 * first among the held slots, then among the pictures known to be unavailable, and only then on
 * disk. The first CACHE_SIZE pictures read each get a new texture; after that the least recently
 * used slot has its texture overwritten. Loading needs the node to be in a scene tree, since the
 * texture registry comes from there.
 */
#include "game/level/level_previews.hpp"

#include <algorithm>
#include <filesystem>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/image.hpp"
#include "game/state/global.hpp"
#include "game/state/level_constants.hpp"

namespace sb::game {

// The clamp keeps an out-of-range variant inside the table: -1 would give the plain name and 9 the
// one ending in _mirror_swap.
std::string LevelPreviews::picture_name(int level, Variant variant) {
    static constexpr const char* SUFFIXES[4] = {"", "_mirror", "_swap", "_mirror_swap"};
    return "level" + std::to_string(level) + SUFFIXES[std::clamp(static_cast<int>(variant), 0, 3)];
}

sb::Texture LevelPreviews::get_preview(int level, Variant variant) {
    if (level < TUTORIAL_LEVEL || level > FINAL_LEVEL || variant < PLAIN || variant > MIRROR_SWAP)
        return {};
    // Four keys per level keep the pictures apart: level 7 with variant 3 gives 31.
    const int key = level * 4 + static_cast<int>(variant);
    ++clock_;
    for (Slot& slot : slots_)
        if (slot.key == key) {
            slot.last_used = clock_;
            return slot.texture;
        }
    // Outside a tree nothing is marked missing, so a later request can still load the picture.
    if (missing_.count(key) || !tree()) return {};

    const std::string relative = std::string(FOLDER) + "/" + picture_name(level, variant) + ".png";
    const std::filesystem::path path = Global::get().resources().data_dir() / relative;
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        // Levels not made yet have no picture; the menus show an empty frame.
        missing_.insert(key);
        return {};
    }
    auto image = sb::Image::load(path);
    ++loads_;
    if (!image) {
        sb::log::error("level previews: cannot read " + path.string() + ": " + image.error());
        missing_.insert(key);
        return {};
    }

    sb::TextureRegistry& textures = tree()->service<sb::TextureRegistry>();
    Slot* slot = nullptr;
    if (slots_.size() < CACHE_SIZE) {
        slots_.push_back({});
        slot = &slots_.back();
        slot->texture = textures.create("level_previews/" + std::to_string(slots_.size()),
                                        std::move(image.value()));
    } else {
        // Reached only with a decoded picture in hand, so a failed load evicts nothing. The slot
        // keeps its texture id, and its copy is fetched again after the update because the new
        // picture may differ in size.
        slot = &*std::min_element(slots_.begin(), slots_.end(), [](const Slot& a, const Slot& b) {
            return a.last_used < b.last_used;
        });
        textures.update(slot->texture.id, std::move(image.value()));
        slot->texture = textures.get(slot->texture.id);
    }
    slot->key = key;
    slot->last_used = clock_;
    return slot->texture;
}

size_t LevelPreviews::held_bytes() const {
    size_t bytes = 0;
    for (const Slot& slot : slots_)
        bytes +=
            static_cast<size_t>(slot.texture.size.x) * static_cast<size_t>(slot.texture.size.y) * 4;
    return bytes;
}

}  // namespace sb::game
