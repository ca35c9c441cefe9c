// Shared by the screen tests: a headless tree with a real save store in temporary folders, the CRT
// effect and the screen scaler, stepped on the engine's own clock.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/render/camera2d.hpp"
#include "engine/render/display.hpp"
#include "game/persistence/file_layer.hpp"
#include "game/persistence/save_load.hpp"
#include "game/presentation/crt_shader.hpp"
#include "game/presentation/sub_viewport_container.hpp"
#include "game/state/global.hpp"
#include "tests/game/save_config_support.hpp"

namespace sb::game::testing {

namespace fs = std::filesystem;

class ScreenTempDir {
  public:
    ScreenTempDir() {
        std::string pattern = (fs::temp_directory_path() / "sb_screen_XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        path_ = mkdtemp(buf.data());
    }
    ~ScreenTempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// The real file system, counting the writes that land on the settings file.
class CountingFiles : public FileLayer {
  public:
    int rename(const std::string& from, const std::string& to) override {
        int r = FileLayer::rename(from, to);
        if (r == 0 && fs::path(to).filename() == SaveLoad::SETTINGS_FILE_NAME) ++settings_writes;
        return r;
    }
    int settings_writes = 0;
};

class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override { Global::reinit(BuildFlags{false, false}); }
    void TearDown() override { Global::reinit(BuildFlags{false, false}); }

    fs::path settings_file() const { return dir.path() / "user" / SaveLoad::SETTINGS_FILE_NAME; }

    // Writes the settings file the store will find at start.
    void write_settings(const Value& dictionary) {
        fs::create_directories(settings_file().parent_path());
        Value root = Value::object();
        root["data"] = dictionary;
        std::ofstream(settings_file()) << root.dump(2);
    }
    Value saved_settings() const {
        std::ifstream in(settings_file());
        std::stringstream ss;
        ss << in.rdbuf();
        Value root = Value::parse(ss.str(), nullptr, false);
        return root.is_object() && root.contains("data") ? root["data"] : Value();
    }
    static Value windowed_video(int w, int h, bool pixel_perfect = false) {
        Value video = SaveLoad::default_video();
        video["fullscreen"] = false;
        video["window_resolution"] = Value::array({w, h});
        video["pixel_perfect"] = pixel_perfect;
        return video;
    }
    static Value settings_with_video(const Value& video) {
        Value s = Value::object();
        s["language"] = "en";
        s["video"] = video;
        return s;
    }

    // The store, the CRT effect and the scaler, as the main scene has them; the window starts at
    // `window`.
    void start(Vec2i window = {448, 256}) {
        display().set_window_size(window);
        SaveLoadConfig config = scratch_save_config(dir.path());
        config.files = &files;
        store = tree().root()->add<SaveLoad>(config);
        crt = tree().root()->add<CrtShader>();
        auto scaler_node = std::make_unique<SubViewportContainer>();
        scaler_node->save_load = store;
        scaler_node->CRT_shader = crt;
        scaler =
            static_cast<SubViewportContainer*>(tree().root()->add_child(std::move(scaler_node)));
        files.settings_writes = 0;
    }

    sb::SceneTree& tree() { return *tree_; }
    // A new start: a fresh tree (the settings file stays).
    void restart() { tree_ = std::make_unique<sb::SceneTree>(); }
    sb::Display& display() { return tree().service<sb::Display>(); }
    Vec2i window() { return display().window_size(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tree().iteration(sb::SceneTree::PHYSICS_DELTA);
    }
    void seconds(double s) { frames(int(s * 60.0 + 0.5)); }

    ScreenTempDir dir;
    CountingFiles files;
    std::unique_ptr<sb::SceneTree> tree_ = std::make_unique<sb::SceneTree>();
    SaveLoad* store = nullptr;
    CrtShader* crt = nullptr;
    SubViewportContainer* scaler = nullptr;
};

}  // namespace sb::game::testing
