/*
 * Wraps POSIX file calls so that each reports failure as a negative errno, and builds whole-file
 * operations on top of them. The helpers take a FileLayer and turn its negative results into
 * positive errno values for their own callers, except create_unique_file, which hands on the
 * negative one. Writing goes through a uniquely named temporary file that is renamed over the
 * target. The clean-up recognises leftovers by that same name pattern, so the two must change
 * together.
 */
#include "game/persistence/file_layer.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>
#include <vector>

namespace sb::game {

namespace {
// Must run straight after the failed call, before anything else can change errno. The fallback
// keeps a failure from coming back as 0, which callers read as success.
int neg_errno() {
    return errno > 0 ? -errno : -EIO;
}

// Twelve hex digits: 48 random bits, from a generator seeded once from the system's entropy.
std::string unique_file_part() {
    // One generator per thread, so no lock is needed.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    // Twelve digits and the closing zero take 13 bytes. The mask below keeps the number to 48
    // bits, so the padding gives exactly twelve digits.
    char text[16];
    std::snprintf(text, sizeof text, "%012llx",
                  static_cast<unsigned long long>(generator() & 0xffffffffffffULL));
    return text;
}

constexpr int UNIQUE_FILE_ATTEMPTS = 8;
}  // namespace

int FileLayer::open(const std::string& path, int flags, mode_t mode) {
    int fd;
    // A signal can interrupt the call before it has done anything, so it is simply repeated.
    // O_CLOEXEC keeps the descriptor from leaking into programs the process starts.
    do fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd >= 0 ? fd : neg_errno();
}

long FileLayer::read(int fd, char* buffer, size_t size) {
    ssize_t n;
    do n = ::read(fd, buffer, size);
    while (n < 0 && errno == EINTR);
    return n >= 0 ? static_cast<long>(n) : neg_errno();
}

// May write fewer bytes than asked; write_file_atomic loops over the rest.
long FileLayer::write(int fd, const char* data, size_t size) {
    ssize_t n;
    do n = ::write(fd, data, size);
    while (n < 0 && errno == EINTR);
    return n >= 0 ? static_cast<long>(n) : neg_errno();
}

int FileLayer::fsync(int fd) {
    return ::fsync(fd) == 0 ? 0 : neg_errno();
}
// Not repeated on EINTR, unlike read and write: on Linux the descriptor is already released by
// then, and a second close could hit one that another thread has just opened.
int FileLayer::close(int fd) {
    return ::close(fd) == 0 ? 0 : neg_errno();
}
int FileLayer::rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : neg_errno();
}
int FileLayer::unlink(const std::string& path) {
    return ::unlink(path.c_str()) == 0 ? 0 : neg_errno();
}
int FileLayer::unlinkat(int dir_fd, const std::string& name) {
    return ::unlinkat(dir_fd, name.c_str(), 0) == 0 ? 0 : neg_errno();
}
int FileLayer::mkdir(const std::string& path, mode_t mode) {
    return ::mkdir(path.c_str(), mode) == 0 ? 0 : neg_errno();
}
int FileLayer::stat(const std::string& path, struct ::stat* out) {
    return ::stat(path.c_str(), out) == 0 ? 0 : neg_errno();
}
int FileLayer::lstat(const std::string& path, struct ::stat* out) {
    return ::lstat(path.c_str(), out) == 0 ? 0 : neg_errno();
}
int FileLayer::fstat(int fd, struct ::stat* out) {
    return ::fstat(fd, out) == 0 ? 0 : neg_errno();
}

FileLayer& posix_file_layer() {
    static FileLayer layer;
    return layer;
}

int create_unique_file(FileLayer& fs, const std::string& folder, const std::string& stem,
                       const std::string& suffix, std::string& path) {
    // Starts as "taken" so that the loop runs at least once. Only a taken name leads to another
    // try; any other error, such as a missing folder, ends the loop at once.
    int fd = -EEXIST;
    for (int attempt = 0; attempt < UNIQUE_FILE_ATTEMPTS && fd == -EEXIST; ++attempt) {
        path =
            (std::filesystem::path(folder) / (stem + "." + unique_file_part() + suffix)).string();
        fd = fs.open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
    }
    return fd;
}

int write_file_atomic(FileLayer& fs, const std::string& path, const std::string& bytes) {
    namespace stdfs = std::filesystem;
    stdfs::path target(path);
    // A bare file name has an empty parent, which means the current folder. The temporary file
    // must share the target's folder because a rename cannot cross file systems.
    std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
    std::string temp;
    int fd = create_unique_file(fs, folder, target.filename().string(), ".tmp", temp);
    if (fd < 0) return -fd;
    // Cleans up after any failure before the rename has succeeded. It captures fd by reference, so
    // once fd is -1 it does not close it a second time.
    auto fail = [&](int err) {
        if (fd >= 0) fs.close(fd);
        fs.unlink(temp);
        return err;
    };
    size_t done = 0;
    while (done < bytes.size()) {
        long n = fs.write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) return fail(static_cast<int>(-n));
        // No progress and no error would loop for ever, so it counts as a full disk.
        if (n == 0) return fail(ENOSPC);
        done += static_cast<size_t>(n);
    }
    // Without this flush a rename can reach the disk before the data, and a power cut then leaves
    // an empty file where the old one was.
    if (int r = fs.fsync(fd); r < 0) return fail(-r);
    // Some file systems report a failed write only at close, so the result is checked before the
    // old file is replaced. fd is cleared first, as the descriptor must not be closed again even
    // on failure.
    int closed = fs.close(fd);
    fd = -1;
    if (closed < 0) return fail(-closed);
    if (int r = fs.rename(temp, path); r < 0) return fail(-r);

    // Make the rename itself durable. Some file systems cannot flush a folder; the file is in
    // place either way, so only real input/output errors count.
    int dir = fs.open(folder, O_RDONLY | O_DIRECTORY, 0);
    // The new file is already in place, so a folder that cannot be opened still counts as success.
    if (dir < 0) return 0;
    int synced = fs.fsync(dir);
    fs.close(dir);
    if (synced < 0 && synced != -EINVAL && synced != -ENOTSUP && synced != -EROFS) return -synced;
    return 0;
}

// Leaves `out` empty on every error, so a caller never sees part of a file.
int read_file(FileLayer& fs, const std::string& path, std::string& out, size_t max_size) {
    out.clear();
    // A named pipe opened plainly blocks until a writer comes, which may be never.
    int fd = fs.open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY, 0);
    if (fd < 0) return -fd;
    auto done = [&](int err) {
        fs.close(fd);
        if (err) out.clear();
        return err;
    };
    struct ::stat st {};
    // Asks about the open descriptor rather than the path, so the check covers the very file that
    // is read, even if the path is replaced meanwhile.
    if (int r = fs.fstat(fd, &st); r < 0) return done(-r);
    if (!S_ISREG(st.st_mode)) return done(EINVAL);
    char buffer[16384];
    for (;;) {
        // One byte past the cap is enough to know it is too large.
        const size_t want = std::min(sizeof buffer, max_size + 1 - out.size());
        long n = fs.read(fd, buffer, want);
        if (n < 0) return done(static_cast<int>(-n));
        if (n == 0) break;
        out.append(buffer, static_cast<size_t>(n));
        // Leaving here as soon as the cap is passed keeps the next `want` at 1 or more. With a cap
        // of 10 and 10 bytes read, one more byte is asked for: getting it means too large, getting
        // none means the file fits.
        if (out.size() > max_size) return done(EFBIG);
    }
    return done(0);
}

namespace {
// `<name>.` + the twelve hex digits of unique_file_part() + `.tmp`.
bool is_own_temp_name(const std::string& candidate, const std::string& name) {
    constexpr size_t HEX_DIGITS = 12;
    const std::string suffix = ".tmp";
    // The exact length is checked first, which keeps the indexing below in range. For "a.sav" a
    // match has 5 + 1 + 12 + 4 = 22 characters.
    if (candidate.size() != name.size() + 1 + HEX_DIGITS + suffix.size()) return false;
    if (candidate.compare(0, name.size(), name) != 0 || candidate[name.size()] != '.') return false;
    if (candidate.compare(candidate.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    for (size_t i = name.size() + 1; i < name.size() + 1 + HEX_DIGITS; ++i) {
        const char c = candidate[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}
}  // namespace

// Collects the names first and removes them afterwards, so the folder does not change while it is
// being walked. Errors are not reported: a folder that cannot be listed or opened gives 0, and a
// file that cannot be removed is not counted.
int clear_stale_temp_files(FileLayer& fs, const std::string& path, long stale_seconds) {
    namespace stdfs = std::filesystem;
    const stdfs::path target(path);
    const stdfs::path folder = target.parent_path().empty() ? "." : target.parent_path();
    const std::string name = target.filename().string();
    std::error_code ec;
    std::vector<std::string> stale;
    const auto now = std::time(nullptr);
    for (stdfs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string candidate = it->path().filename().string();
        if (!is_own_temp_name(candidate, name)) continue;
        struct ::stat st {};
        // lstat judges a link itself, not what it points to.
        if (fs.lstat(it->path().string(), &st) < 0) continue;
        // A hard link planted at our name is not ours to remove, nor is a folder or a link.
        if (!S_ISREG(st.st_mode) || st.st_nlink != 1) continue;
        if (now - st.st_mtime < stale_seconds) continue;  // maybe another copy of the game, writing
        stale.push_back(candidate);
    }
    if (stale.empty()) return 0;
    int dir = fs.open(folder.string(), O_RDONLY | O_DIRECTORY, 0);
    if (dir < 0) return 0;
    int removed = 0;
    for (const std::string& candidate : stale)
        if (fs.unlinkat(dir, candidate) == 0) ++removed;
    fs.close(dir);
    return removed;
}

int make_folder(FileLayer& fs, const std::string& path) {
    int r = fs.mkdir(path, 0755);
    if (r == 0) return 0;
    if (r == -EEXIST) {
        struct ::stat st {};
        // stat follows links, so a link to a folder is accepted as the folder.
        if (fs.stat(path, &st) == 0 && S_ISDIR(st.st_mode)) return 0;
        return ENOTDIR;
    }
    return -r;
}

// True for a folder too. Any failure of stat reads as "not there", including a link whose target
// is missing or a folder that may not be searched.
bool file_exists(FileLayer& fs, const std::string& path) {
    struct ::stat st {};
    return fs.stat(path, &st) == 0;
}

}  // namespace sb::game
