/*
 * Keeps pictures in a list that only grows; an id is the list index plus one, so 0 is free to mean
 * no texture. The constructor registers the checker first, and a path that fails to load is mapped
 * to its id. The const lookups by id go through `entry`, and its null result becomes an empty
 * texture, a null picture, version 0 or an empty name.
 */
#include "engine/render/texture_registry.hpp"

#include <atomic>

#include "engine/core/log.hpp"

namespace sb {

namespace {
// Loud on purpose: a missing picture must be seen, not mistaken for art.
Image make_checker() {
    constexpr int N = 16;
    Image img(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            img.set(x, y, ((x / 4 + y / 4) % 2 == 0) ? 0xff00ffffu : 0x000000ffu);
    return img;
}
// `name` returns a reference, so its empty answer must outlive the call.
const std::string EMPTY_NAME;
}  // namespace

TextureRegistry::TextureRegistry() {
    // Shared by all registries in the process, and atomic so that two built on different threads
    // still get different numbers.
    static std::atomic<uint64_t> next_serial{1};
    serial_ = next_serial++;
    placeholder_ = create("<placeholder>", make_checker());
    entries_[placeholder_.id - 1].placeholder = true;
}

// Does not record the name in `by_path_`: `find` will not see the texture, and using a name twice
// makes two textures.
Texture TextureRegistry::create(const std::string& name, Image image) {
    Entry e;
    e.name = name;
    e.image = std::move(image);
    entries_.push_back(std::move(e));
    TextureId id = static_cast<TextureId>(entries_.size());
    return get(id);
}

Texture TextureRegistry::load(const std::string& path) {
    // The key is the path as written, so two spellings of one file load it twice.
    if (auto it = by_path_.find(path); it != by_path_.end()) return get(it->second);
    std::filesystem::path full(path);
    if (full.is_relative() && !base_dir_.empty()) full = base_dir_ / full;
    auto img = Image::load(full);
    if (!img) {
        log::error("texture: cannot load " + img.error() + "; drawing a placeholder");
        // Remember the failure so the line is printed once, not every frame.
        by_path_[path] = placeholder_.id;
        return placeholder_;
    }
    Texture t = create(path, std::move(img.value()));
    by_path_[path] = t.id;
    return t;
}

// An unknown id is ignored. `Texture` values handed out earlier keep the old size, so call `get`
// again if the new picture's size differs.
void TextureRegistry::update(TextureId id, Image image) {
    if (id == 0 || id > entries_.size()) return;
    Entry& e = entries_[id - 1];
    e.image = std::move(image);
    ++e.version;
}

// The pointer, like the ones from `image` and `name`, can dangle after the next `create` or
// `load`, because growing the list may move the entries.
const TextureRegistry::Entry* TextureRegistry::entry(TextureId id) const {
    if (id == 0 || id > entries_.size()) return nullptr;
    return &entries_[id - 1];
}

Texture TextureRegistry::get(TextureId id) const {
    const Entry* e = entry(id);
    if (!e) return {};
    return Texture{id, {e->image.width, e->image.height}};
}

Texture TextureRegistry::find(const std::string& path) const {
    auto it = by_path_.find(path);
    return it == by_path_.end() ? Texture{} : get(it->second);
}

bool TextureRegistry::is_placeholder(TextureId id) const {
    const Entry* e = entry(id);
    return e && e->placeholder;
}

const Image* TextureRegistry::image(TextureId id) const {
    const Entry* e = entry(id);
    return e ? &e->image : nullptr;
}

uint64_t TextureRegistry::version(TextureId id) const {
    const Entry* e = entry(id);
    return e ? e->version : 0;
}

const std::string& TextureRegistry::name(TextureId id) const {
    const Entry* e = entry(id);
    return e ? e->name : EMPTY_NAME;
}

}  // namespace sb
