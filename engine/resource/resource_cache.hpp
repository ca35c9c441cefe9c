// Loads the game's files by path relative to its data folder (the folder holding assets/ and
// scenes/), once each. Failures carry the absolute path and the reason.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "engine/core/result.hpp"

namespace sb {

// =============================================================================================
// Caps on what is read, by kind of file: far above the largest the game ships, far below what
// could exhaust memory.
// =============================================================================================
inline constexpr size_t MAX_FILE_BYTES = 64u << 20;        // bytes: pictures, fonts, anything else
inline constexpr size_t MAX_MAP_BYTES = 8u << 20;          // bytes: a level map
inline constexpr size_t MAX_TILESET_BYTES = 1u << 20;      // bytes: a tileset description
inline constexpr size_t MAX_TEXT_TABLE_BYTES = 4u << 20;   // bytes: the translation table
inline constexpr size_t MAX_REPLAY_BYTES = 16u << 20;      // bytes: a replay
inline constexpr size_t MAX_DESCRIPTION_BYTES = 4u << 20;  // bytes: sprite frames and the like

class ResourceCache {
  public:
    explicit ResourceCache(std::filesystem::path data_dir);

    // Where the game's files (assets/ and scenes/) were found, and whether they lie beside the
    // executable (a build run where it was built, an unpacked archive) or were installed.
    struct DataLocation {
        std::filesystem::path dir;
        bool installed = false;
    };
    // The places to look, for tests; the defaults are the process's own.
    struct DataSearch {
        std::filesystem::path executable_dir;
        std::string env;                   // $STAFFBOUND_DATA
        std::filesystem::path source_dir;  // the source tree the build came from
        std::filesystem::path build_dir;   // the build tree
    };
    static DataSearch process_data_search(const std::filesystem::path& executable_dir);
    // In order: $STAFFBOUND_DATA (when set it must hold the files); the source tree, for an
    // executable inside its build tree; <exe>/../share/staffbound (installed); the executable's
    // folder or the one above it. Fails with one line naming every place it looked.
    static Result<DataLocation> locate_data_dir(const DataSearch& search);
    // `locate_data_dir` for this process, falling back to the source tree (tests, tools).
    static std::filesystem::path find_data_dir(const std::filesystem::path& executable_dir);

    const std::filesystem::path& data_dir() const { return data_dir_; }
    std::filesystem::path resolve(const std::string& relative) const;
    bool exists(const std::string& relative) const;

    // The whole file as bytes, as read_file reads it; cached.
    Result<std::string> read_text(const std::string& relative, size_t max_bytes = MAX_FILE_BYTES);

    // A resource made by `loader` from the resolved path; cached per type and path. A failed load
    // is not cached, so a fixed file loads on the next try.
    template <class T>
    Result<std::shared_ptr<T>> get(
        const std::string& relative,
        const std::function<Result<std::shared_ptr<T>>(const std::filesystem::path&)>& loader) {
        Key key{std::type_index(typeid(T)), relative};
        auto it = cache_.find(key);
        if (it != cache_.end())
            return Result<std::shared_ptr<T>>::ok(std::static_pointer_cast<T>(it->second));
        auto loaded = loader(resolve(relative));
        if (loaded) cache_[key] = loaded.value();
        return loaded;
    }
    void clear() {
        cache_.clear();
        texts_.clear();
    }

  private:
    struct Key {
        std::type_index type;
        std::string path;
        bool operator==(const Key& o) const { return type == o.type && path == o.path; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<std::string>()(k.path) ^ (k.type.hash_code() * 31u);
        }
    };
    std::filesystem::path data_dir_;
    std::unordered_map<Key, std::shared_ptr<void>, KeyHash> cache_;
    std::unordered_map<std::string, std::string> texts_;
};

// Reads a whole file; the error names the absolute path and the reason. Only a regular file is read
// (a folder, a named pipe or a device such as /dev/zero is refused without blocking), and no more
// than `max_bytes`: a larger file is refused after reading one byte past the cap.
Result<std::string> read_file(const std::filesystem::path& path, size_t max_bytes = MAX_FILE_BYTES);

}  // namespace sb
