// The tool behind tools/make_previews: placed in the main scene, it takes over the game and plays
// every level that has a map in the four deals (plain, mirrored, swapped, both), and half a second
// after each load writes the shown picture as the level's preview PNG. The CRT effect is off and
// the view is shown as drawn, so a picture holds only the level's own pixels; the sound is silent.
// It runs on whole fixed steps, so the same maps give the same pictures.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/node.hpp"

namespace sb::game {

class CrtShader;
class LevelLoader;
class MenuLoader;

class LevelScreenshotTaker : public sb::Node {
  public:
    static constexpr int START_WAIT_STEPS = 30;  // before the first level (0.5 s)
    static constexpr int UNLOAD_WAIT_STEPS = 6;  // between unloading and loading (0.1 s)
    static constexpr int SETTLE_STEPS = 30;  // a level runs this long before it is taken (0.5 s)

    explicit LevelScreenshotTaker(std::filesystem::path folder);

    // --- set in the main scene ------------------------------------------------------------------
    sb::Handle<MenuLoader> menu_loader;
    sb::Handle<LevelLoader> level_loader;
    sb::Handle<CrtShader> crt_shader;
    // Called once every picture is written (or a write failed): ends the program.
    std::function<void(bool all_written)> finished;

    // The levels it takes: every level whose map is in the data folder.
    static std::vector<int> levels_with_maps();
    int written() const { return written_; }

  protected:
    void ready() override;
    void process(double delta) override;

  private:
    struct Shot {
        int level;
        int mirror;
        int swap;
    };
    void unload_for_next();
    void start_shot();
    void take_shot();
    void finish(bool ok);

    std::filesystem::path folder_;
    std::vector<Shot> shots_;
    size_t next_ = 0;
    int wait_ = START_WAIT_STEPS;
    enum class Stage {
        Starting,
        WarmingUp,
        Unloaded,
        Settling,
        Capturing,
        Done
    } stage_ = Stage::Starting;
    int written_ = 0;
    bool failed_ = false;
};

}  // namespace sb::game
