// Every texture the game uses, known by a small id. The registry holds the pictures and their
// sizes in memory, so scene code and tests make sprites with no GPU; a GL renderer uploads a
// texture the first time it is drawn and again after each `update`.
//
// A picture that cannot be loaded prints one console line naming the file and the reason and is
// replaced by a visible placeholder (a magenta and black checker), so the game carries on.
//
// The registry is a service of the scene tree: `tree->service<TextureRegistry>()`.
#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/canvas.hpp"
#include "engine/core/math.hpp"
#include "engine/render/image.hpp"

namespace sb {

// A texture id with its size: everything a sprite needs to draw it.
struct Texture {
    TextureId id = 0;
    Vec2i size{};
    bool valid() const { return id != 0; }
    constexpr bool operator==(const Texture&) const = default;
};

class TextureRegistry {
  public:
    TextureRegistry();

    // Relative paths given to `load` are resolved against this folder (the game's data folder).
    void set_base_dir(std::filesystem::path dir) { base_dir_ = std::move(dir); }
    const std::filesystem::path& base_dir() const { return base_dir_; }

    // Loads a picture once per path. On failure: one console line and the placeholder.
    Texture load(const std::string& path);
    // Registers a picture made in memory (glyph atlases, generated art, captured previews).
    Texture create(const std::string& name, Image image);
    // Replaces the picture of an existing texture; the GPU copy follows on the next draw.
    void update(TextureId id, Image image);

    Texture get(TextureId id) const;
    // The texture loaded from `path`, if `load` has seen it.
    Texture find(const std::string& path) const;
    bool is_placeholder(TextureId id) const;
    Texture placeholder() const { return placeholder_; }
    size_t size() const { return entries_.size(); }

    // What a renderer needs to upload: the picture and a version that grows at every change.
    const Image* image(TextureId id) const;
    uint64_t version(TextureId id) const;
    const std::string& name(TextureId id) const;
    // Tells registries apart, so a renderer never shows one registry's picture for another's id.
    uint64_t serial() const { return serial_; }

  private:
    struct Entry {
        std::string name;
        Image image;
        uint64_t version = 1;
        bool placeholder = false;
    };
    const Entry* entry(TextureId id) const;

    std::filesystem::path base_dir_;
    std::vector<Entry> entries_;  // id - 1
    std::unordered_map<std::string, TextureId> by_path_;
    Texture placeholder_;
    uint64_t serial_;
};

}  // namespace sb
