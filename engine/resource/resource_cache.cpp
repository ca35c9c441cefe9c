/*
 * Finds the game's data folder and reads files from it. process_data_search gathers the candidate
 * places as plain values, and locate_data_dir tries them in a fixed order without touching the
 * environment itself. Relative names go through resolve, and read_text puts a cache in front of
 * read_file, which does the actual reading and also works alone.
 */
#include "engine/resource/resource_cache.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace sb {

namespace fs = std::filesystem;

ResourceCache::ResourceCache(fs::path data_dir) : data_dir_(std::move(data_dir)) {}

namespace {

bool holds_data(const fs::path& p) {
    // With the error code, a path that cannot be examined counts as holding no data instead of
    // throwing.
    std::error_code ec;
    return !p.empty() && fs::is_directory(p / "assets", ec) && fs::is_directory(p / "scenes", ec);
}

// `inner` lies in `outer` or is `outer`.
bool lies_in(const fs::path& inner, const fs::path& outer) {
    if (inner.empty() || outer.empty()) return false;
    // Both paths are resolved first, so links and dots do not mislead. Against /b/build,
    // /b/build/bin gives bin and the folder itself gives a single dot, while /b/build2 gives
    // ../build2 and is refused.
    const fs::path rel =
        fs::weakly_canonical(inner).lexically_relative(fs::weakly_canonical(outer));
    return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

ResourceCache::DataSearch ResourceCache::process_data_search(const fs::path& executable_dir) {
    DataSearch s;
    s.executable_dir = executable_dir;
    if (const char* env = std::getenv("STAFFBOUND_DATA")) s.env = env;
#ifdef STAFFBOUND_SOURCE_DIR
    // Without these macros the fields stay empty, and holds_data and lies_in refuse an empty path.
    s.source_dir = STAFFBOUND_SOURCE_DIR;
#endif
#ifdef STAFFBOUND_BINARY_DIR
    s.build_dir = STAFFBOUND_BINARY_DIR;
#endif
    return s;
}

Result<ResourceCache::DataLocation> ResourceCache::locate_data_dir(const DataSearch& search) {
    using R = Result<DataLocation>;
    if (!search.env.empty()) {
        // A set variable is final: if its folder lacks the data, no other place is tried.
        if (holds_data(search.env)) return R::ok({fs::absolute(search.env), false});
        return R::fail("STAFFBOUND_DATA=" + search.env +
                       " does not hold the game's assets/ and scenes/");
    }
    // SDL gives the executable's folder with a trailing separator: "bin/" has "bin" as its parent.
    fs::path exe = search.executable_dir.lexically_normal();
    if (!exe.empty() && !exe.has_filename()) exe = exe.parent_path();
    std::vector<fs::path> looked;
    auto try_dir = [&looked](const fs::path& dir) {
        // Notes each place tried, so the error lists those and not the ones skipped.
        looked.push_back(dir);
        return holds_data(dir);
    };
    // try_dir runs only when the first part holds, so for an executable outside the build tree
    // source_dir is neither tried here nor listed.
    if ((exe.empty() || lies_in(exe, search.build_dir)) && try_dir(search.source_dir))
        return R::ok({search.source_dir, false});
    if (!exe.empty()) {
        // An executable in /opt/g/bin gives /opt/g/share/staffbound.
        const fs::path installed = (exe / ".." / "share" / "staffbound").lexically_normal();
        if (try_dir(installed)) return R::ok({installed, true});
        if (try_dir(exe)) return R::ok({exe, false});
        if (try_dir(exe.parent_path())) return R::ok({exe.parent_path(), false});
    }
    std::string places;
    for (const fs::path& p : looked) places += (places.empty() ? "" : ", ") + p.string();
    if (places.empty()) places = "nowhere (no executable folder, no source tree)";
    return R::fail("the game's data (assets/ and scenes/) was not found; looked in " + places);
}

fs::path ResourceCache::find_data_dir(const fs::path& executable_dir) {
    auto found = locate_data_dir(process_data_search(executable_dir));
    // On failure the reason is dropped and the fallback below is not checked for data; a caller
    // that needs the reason uses locate_data_dir.
    if (found) return found.value().dir;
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

Result<std::string> ResourceCache::read_text(const std::string& relative, size_t max_bytes) {
    auto it = texts_.find(relative);
    if (it != texts_.end()) return Result<std::string>::ok(it->second);
    auto r = read_file(resolve(relative), max_bytes);
    // Only successes are kept, under the name as given, until clear.
    if (r) texts_[relative] = r.value();
    return r;
}

Result<std::string> read_file(const fs::path& path, size_t max_bytes) {
    using R = Result<std::string>;
    std::error_code ec;
    fs::path abs = fs::absolute(path, ec);
    if (ec) abs = path;
    // Without blocking: a named pipe would otherwise wait for a writer that may never come.
    int fd;
    // O_NOCTTY keeps a terminal from becoming the process's controlling one, and O_CLOEXEC keeps
    // the descriptor out of programs it executes.
    do fd = ::open(abs.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT) return R::fail(abs.string() + ": file not found");
        return R::fail(abs.string() + ": cannot open: " + std::strerror(errno));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct ::stat st {};
    // Asks the open descriptor, not the path, so the checks concern the very file being read even
    // if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0)
        return R::fail(abs.string() + ": cannot open: " + std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return R::fail(abs.string() + ": is a folder, not a file");
    if (!S_ISREG(st.st_mode)) return R::fail(abs.string() + ": not a regular file");
    if (static_cast<uint64_t>(st.st_size) > max_bytes)
        return R::fail(abs.string() + ": larger than " + std::to_string(max_bytes) +
                       " bytes, not read");
    std::string out;
    out.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        // One byte past the cap tells a file that grew while it was read.
        const size_t want = std::min(sizeof buffer, max_bytes + 1 - out.size());
        ssize_t n = ::read(fd, buffer, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return R::fail(abs.string() + ": read error: " + std::strerror(errno));
        // With a cap of 10 and 10 bytes held, want is 1 and not 0, so a read of 0 still means the
        // end of the file.
        if (n == 0) break;
        out.append(buffer, static_cast<size_t>(n));
        if (out.size() > max_bytes)
            return R::fail(abs.string() + ": larger than " + std::to_string(max_bytes) +
                           " bytes, not read");
    }
    return R::ok(std::move(out));
}

}  // namespace sb
