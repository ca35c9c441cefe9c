// The few file-system calls the save store makes, behind an interface so that tests can fail or
// cut any one of them (a full disk, a crash half-way through a write). Every call returns 0 (or a
// descriptor / byte count) on success and a negative errno on failure.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace sb::game {

class FileLayer {
  public:
    virtual ~FileLayer() = default;
    virtual int open(const std::string& path, int flags, mode_t mode);
    virtual long read(int fd, char* buffer, size_t size);
    virtual long write(int fd, const char* data, size_t size);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int rename(const std::string& from, const std::string& to);
    virtual int unlink(const std::string& path);
    // Removes `name` inside the folder open as `dir_fd`.
    virtual int unlinkat(int dir_fd, const std::string& name);
    virtual int mkdir(const std::string& path, mode_t mode);
    virtual int stat(const std::string& path, struct ::stat* out);
    virtual int lstat(const std::string& path, struct ::stat* out);
    virtual int fstat(int fd, struct ::stat* out);
};

// The real file system.
FileLayer& posix_file_layer();

// Creates a new file in `folder` named `stem` + "." + a random part + `suffix`, exclusively: never
// a file or a link that is already there, whatever it is called. Returns the open descriptor
// (write only) and sets `path`, or a negative errno (EEXIST after several names were all taken).
// The caller removes the file by that exact path, so a leftover of any other name stays untouched.
int create_unique_file(FileLayer& fs, const std::string& folder, const std::string& stem,
                       const std::string& suffix, std::string& path);

// Whole-file helpers built on a layer. They return 0 or a positive errno.
//
// Writes `bytes` so that a crash, a power cut or a full disk at any point leaves either the old
// file or the new one: a temporary file in the same folder is written, flushed to disk, renamed
// over `path`, and then the folder itself is flushed. The temporary file has a name of its own
// (create_unique_file), so neither a leftover nor a second writer can be written through.
int write_file_atomic(FileLayer& fs, const std::string& path, const std::string& bytes);
// Reads a whole regular file of at most `max_size` bytes: EFBIG beyond it (reading no more than one
// byte past the cap), EINVAL for anything but a regular file (a folder, a named pipe, a device),
// which is opened without blocking and never read.
int read_file(FileLayer& fs, const std::string& path, std::string& out, size_t max_size);
// Removes the temporary files that write_file_atomic left for `path` when the program died
// half-way: names of exactly its pattern, regular files with one link, untouched for
// `stale_seconds`. A folder, a link or any other name is left alone. Returns how many were removed.
int clear_stale_temp_files(FileLayer& fs, const std::string& path, long stale_seconds);
// Creates the folder unless a folder is already there (ENOTDIR when something else is).
int make_folder(FileLayer& fs, const std::string& path);
bool file_exists(FileLayer& fs, const std::string& path);

}  // namespace sb::game
