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

class ResourceCache {
  public:
    explicit ResourceCache(std::filesystem::path data_dir);

    // The folder that holds assets/ and scenes/: $STAFFBOUND_DATA, else beside the executable (or
    // one folder up), else the source tree the game was built from.
    static std::filesystem::path find_data_dir(const std::filesystem::path& executable_dir);

    const std::filesystem::path& data_dir() const { return data_dir_; }
    std::filesystem::path resolve(const std::string& relative) const;
    bool exists(const std::string& relative) const;

    // The whole file as bytes; cached.
    Result<std::string> read_text(const std::string& relative);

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

// Reads a whole file; the error names the absolute path and the reason.
Result<std::string> read_file(const std::filesystem::path& path);

}  // namespace sb
