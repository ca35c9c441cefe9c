#include "engine/resource/resource_cache.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace sb {

namespace fs = std::filesystem;

ResourceCache::ResourceCache(fs::path data_dir) : data_dir_(std::move(data_dir)) {}

fs::path ResourceCache::find_data_dir(const fs::path& executable_dir) {
    auto holds_data = [](const fs::path& p) {
        std::error_code ec;
        return fs::is_directory(p / "assets", ec) && fs::is_directory(p / "scenes", ec);
    };
    if (const char* env = std::getenv("STAFFBOUND_DATA"); env && *env && holds_data(env))
        return fs::absolute(env);
    if (!executable_dir.empty()) {
        if (holds_data(executable_dir)) return executable_dir;
        if (holds_data(executable_dir.parent_path())) return executable_dir.parent_path();
        if (holds_data(executable_dir / "share/staffbound"))
            return executable_dir / "share/staffbound";
    }
#ifdef STAFFBOUND_SOURCE_DIR
    return fs::path(STAFFBOUND_SOURCE_DIR);
#else
    return fs::current_path();
#endif
}

fs::path ResourceCache::resolve(const std::string& relative) const {
    fs::path p(relative);
    if (p.is_absolute()) return p;
    return data_dir_ / p;
}

bool ResourceCache::exists(const std::string& relative) const {
    std::error_code ec;
    return fs::is_regular_file(resolve(relative), ec);
}

Result<std::string> ResourceCache::read_text(const std::string& relative) {
    auto it = texts_.find(relative);
    if (it != texts_.end()) return Result<std::string>::ok(it->second);
    auto r = read_file(resolve(relative));
    if (r) texts_[relative] = r.value();
    return r;
}

Result<std::string> read_file(const fs::path& path) {
    fs::path abs = fs::absolute(path);
    std::error_code ec;
    if (!fs::exists(abs, ec)) return Result<std::string>::fail(abs.string() + ": file not found");
    if (fs::is_directory(abs, ec))
        return Result<std::string>::fail(abs.string() + ": is a folder, not a file");
    std::ifstream in(abs, std::ios::binary);
    if (!in)
        return Result<std::string>::fail(abs.string() + ": cannot open: " + std::strerror(errno));
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return Result<std::string>::fail(abs.string() + ": read error");
    return Result<std::string>::ok(ss.str());
}

}  // namespace sb
