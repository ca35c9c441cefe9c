// A folder of its own in the system's temporary folder ($TMPDIR, else /tmp), removed with
// everything in it at the end of its scope. Tests write their files here, never by a fixed name,
// so two runs on one machine (two build folders, parallel CTest jobs) cannot meet.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace sb::testing {

class ScratchFolder {
  public:
    explicit ScratchFolder(const std::string& prefix = "sb_test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

}  // namespace sb::testing
