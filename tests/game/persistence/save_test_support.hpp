// Shared by the save store's tests: real temporary folders, a store wired to them, and a file
// layer that fails chosen calls or "crashes" at the n-th change to the disk.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/persistence/file_layer.hpp"
#include "game/persistence/save_load.hpp"
#include "game/state/global.hpp"

namespace sb::game::testing {

namespace fs = std::filesystem;

class TempDir {
  public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "sb_save_XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        path_ = mkdtemp(buf.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

  private:
    fs::path path_;
};

inline std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void write_text(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// A file's dictionary as JSON, or null when it is not a record.
inline Value read_dict(const fs::path& p) {
    Value root = Value::parse(read_text(p), nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("data")) return Value();
    return root["data"];
}

inline void write_dict(const fs::path& p, const Value& dict) {
    Value root = Value::object();
    root["data"] = dict;
    write_text(p, root.dump(2));
}

// Calls fail by rule; optionally every change to the disk counts and the n-th one "crashes" the
// program. On a crash, data that was written but never flushed is lost, as after a power cut on a
// file system that delays allocation: such files are left empty.
class FaultyFileLayer : public FileLayer {
  public:
    struct Rule {
        std::string op;        // "open", "write", "fsync", "rename", "mkdir", "lstat", ...
        std::string path_end;  // the call's path ends with this ("" matches any path)
        int error;             // positive errno
        bool armed = true;
        bool exact = false;  // the path equals path_end
    };
    struct Crash {};

    std::vector<Rule> rules;
    long crash_at = 0;     // 0: never
    long changes = 0;      // disk changes counted so far
    bool no_sync = false;  // fsync does nothing (fast fuzzing)

    void arm_all() {
        for (auto& r : rules) r.armed = true;
    }

    int open(const std::string& path, int flags, mode_t mode) override {
        if (int e = fault("open", path)) return -e;
        bool changing = (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
        if (changing) tick();
        int fd = FileLayer::open(path, flags, mode);
        if (fd >= 0) fd_paths_[fd] = path;
        return fd;
    }
    long read(int fd, char* buffer, size_t size) override {
        if (int e = fault("read", fd_paths_[fd])) return -e;
        return FileLayer::read(fd, buffer, size);
    }
    long write(int fd, const char* data, size_t size) override {
        const std::string path = fd_paths_[fd];
        if (int e = fault("write", path)) return -e;
        dirty_.insert(path);
        if (crash_at && changes + 1 == crash_at && size > 1) {
            // Half of the data reaches the file, then the program dies.
            FileLayer::write(fd, data, size / 2);
            crash();
        }
        tick();
        return FileLayer::write(fd, data, size);
    }
    int fsync(int fd) override {
        const std::string path = fd_paths_[fd];
        if (int e = fault("fsync", path)) return -e;
        tick();
        if (no_sync) {
            dirty_.erase(path);
            return 0;
        }
        int r = FileLayer::fsync(fd);
        if (r == 0) dirty_.erase(path);
        return r;
    }
    int close(int fd) override {
        fd_paths_.erase(fd);
        return FileLayer::close(fd);
    }
    int rename(const std::string& from, const std::string& to) override {
        if (int e = fault("rename", to)) return -e;
        tick();
        int r = FileLayer::rename(from, to);
        if (r == 0 && dirty_.erase(from)) dirty_.insert(to);
        return r;
    }
    int unlink(const std::string& path) override {
        if (int e = fault("unlink", path)) return -e;
        tick();
        return FileLayer::unlink(path);
    }
    int unlinkat(int dir_fd, const std::string& name) override {
        if (int e = fault("unlinkat", name)) return -e;
        tick();
        return FileLayer::unlinkat(dir_fd, name);
    }
    int mkdir(const std::string& path, mode_t mode) override {
        if (int e = fault("mkdir", path)) return -e;
        tick();
        return FileLayer::mkdir(path, mode);
    }
    int stat(const std::string& path, struct ::stat* out) override {
        if (int e = fault("stat", path)) return -e;
        return FileLayer::stat(path, out);
    }
    int lstat(const std::string& path, struct ::stat* out) override {
        if (int e = fault("lstat", path)) return -e;
        return FileLayer::lstat(path, out);
    }

  private:
    int fault(const std::string& op, const std::string& path) const {
        for (const auto& r : rules) {
            if (!r.armed || r.op != op) continue;
            bool match = r.exact ? path == r.path_end
                                 : path.size() >= r.path_end.size() &&
                                       path.compare(path.size() - r.path_end.size(),
                                                    r.path_end.size(), r.path_end) == 0;
            if (match) return r.error;
        }
        return 0;
    }
    void tick() {
        ++changes;
        if (crash_at && changes == crash_at) crash();
    }
    [[noreturn]] void crash() {
        for (auto& [fd, path] : fd_paths_) ::close(fd);
        fd_paths_.clear();
        for (const auto& path : dirty_) ::truncate(path.c_str(), 0);
        dirty_.clear();
        crash_at = 0;
        throw Crash{};
    }

    std::map<int, std::string> fd_paths_;
    std::set<std::string> dirty_;
};

// Two real folders standing for the program's folder and the per-user data folder.
struct StoreFolders {
    TempDir root;
    fs::path exe = root / "program";
    fs::path user = root / "user";
    std::string locale = "en_US.UTF-8";

    StoreFolders() {
        fs::create_directories(exe);
        fs::create_directories(user);
    }
    SaveLoadConfig config(FileLayer* files = nullptr) {
        SaveLoadConfig c;
        c.executable_dir = exe;
        c.user_data_dir = user;
        c.system_locale = [this] { return locale; };
        c.files = files;
        return c;
    }
    std::unique_ptr<SaveLoad> started(FileLayer* files = nullptr) {
        auto store = std::make_unique<SaveLoad>(config(files));
        store->start();
        return store;
    }
    fs::path portable() const { return exe / "save"; }
    fs::path persistent() const { return user / "save"; }
    fs::path shared() const { return user / "shared_save_files" / "save"; }
    fs::path steam() const { return user / "steam_save_files" / "save"; }
    fs::path settings() const { return user / "settings"; }
};

// Sets the build flags for one test and restores the build's own afterwards.
class FlagsScope {
  public:
    explicit FlagsScope(bool mobile = false, bool steam = false) {
        Global::reinit({mobile, steam});
    }
    ~FlagsScope() { Global::reinit(build_flags()); }
};

// A save data dictionary with every kind of value the game stores.
inline Value full_record(int level) {
    Value r = Value::object();
    r["level"] = level;
    r["retries"] = 1234;
    r["time"] = 3723.25;
    r["speedrun_time"] = 1800.125;
    r["ended"] = false;
    r["intro_cutscene"] = true;
    r["extra_time"] = 0;
    r["random_levels_index"] = level;
    Value order = Value::array();
    order.push_back(level);
    for (int i = 0; i <= 100; ++i)
        if (i != level) order.push_back(i);
    order.push_back(101);
    if (level == 101) {  // keep it a permutation
        order = Value::array();
        for (int i = 0; i <= 101; ++i) order.push_back(i);
    }
    r["random_levels_order"] = order;
    Value flags = Value::array();
    for (int i = 0; i < 102; ++i) flags.push_back(i % 3 == 0);
    r["levels_mirror"] = flags;
    r["levels_swap"] = flags;
    r["cutscenes"] = 1;
    r["speedrun_timer"] = 1;
    r["speedrun_pausable"] = 0;
    r["order"] = 1;
    r["mirror"] = 2;
    r["swap"] = 2;
    return r;
}

}  // namespace sb::game::testing
