#include "game/persistence/file_layer.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace sb::game {

namespace {
int neg_errno() {
    return errno > 0 ? -errno : -EIO;
}
}  // namespace

int FileLayer::open(const std::string& path, int flags, mode_t mode) {
    int fd;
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

long FileLayer::write(int fd, const char* data, size_t size) {
    ssize_t n;
    do n = ::write(fd, data, size);
    while (n < 0 && errno == EINTR);
    return n >= 0 ? static_cast<long>(n) : neg_errno();
}

int FileLayer::fsync(int fd) {
    return ::fsync(fd) == 0 ? 0 : neg_errno();
}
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

FileLayer& posix_file_layer() {
    static FileLayer layer;
    return layer;
}

int write_file_atomic(FileLayer& fs, const std::string& path, const std::string& bytes) {
    namespace stdfs = std::filesystem;
    stdfs::path target(path);
    std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
    std::string temp = (stdfs::path(folder) / (target.filename().string() + ".tmp")).string();

    int fd = fs.open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0644);
    if (fd < 0) return -fd;
    auto fail = [&](int err) {
        if (fd >= 0) fs.close(fd);
        fs.unlink(temp);
        return err;
    };
    size_t done = 0;
    while (done < bytes.size()) {
        long n = fs.write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) return fail(static_cast<int>(-n));
        if (n == 0) return fail(ENOSPC);
        done += static_cast<size_t>(n);
    }
    // Without this flush a rename can reach the disk before the data, and a power cut then leaves
    // an empty file where the old one was.
    if (int r = fs.fsync(fd); r < 0) return fail(-r);
    int closed = fs.close(fd);
    fd = -1;
    if (closed < 0) return fail(-closed);
    if (int r = fs.rename(temp, path); r < 0) return fail(-r);

    // Make the rename itself durable. Some file systems cannot flush a folder; the file is in
    // place either way, so only real input/output errors count.
    int dir = fs.open(folder, O_RDONLY | O_DIRECTORY, 0);
    if (dir < 0) return 0;
    int synced = fs.fsync(dir);
    fs.close(dir);
    if (synced < 0 && synced != -EINVAL && synced != -ENOTSUP && synced != -EROFS) return -synced;
    return 0;
}

int read_file(FileLayer& fs, const std::string& path, std::string& out, size_t max_size) {
    out.clear();
    int fd = fs.open(path, O_RDONLY, 0);
    if (fd < 0) return -fd;
    char buffer[16384];
    for (;;) {
        long n = fs.read(fd, buffer, sizeof buffer);
        if (n < 0) {
            fs.close(fd);
            return static_cast<int>(-n);
        }
        if (n == 0) break;
        if (out.size() + static_cast<size_t>(n) > max_size) {
            fs.close(fd);
            out.clear();
            return EFBIG;
        }
        out.append(buffer, static_cast<size_t>(n));
    }
    fs.close(fd);
    return 0;
}

int make_folder(FileLayer& fs, const std::string& path) {
    int r = fs.mkdir(path, 0755);
    if (r == 0) return 0;
    if (r == -EEXIST) {
        struct ::stat st {};
        if (fs.stat(path, &st) == 0 && S_ISDIR(st.st_mode)) return 0;
        return ENOTDIR;
    }
    return -r;
}

bool file_exists(FileLayer& fs, const std::string& path) {
    struct ::stat st {};
    return fs.stat(path, &st) == 0;
}

}  // namespace sb::game
