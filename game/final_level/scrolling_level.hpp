// The final level: two halves of one climb, each with one heir, shown side by side. The halves are
// the same map, the second one mirrored about x = 0, so that both hands make mirror-image runs;
// they lie far apart in the physics world (the second one HALF_SEPARATION pixels lower), so the two
// heirs can never touch and the level is never won by a meeting: only the two royal ends end it.
//
// Each view follows its half's heir with a camera that keeps the two heirs' progress close, stops
// the time limit at the tower, glides onto the tower and climbs it while the bosses attack, and
// rises into the sky once both heirs are safe, when the end credits start. The cameras ask for the
// layers of the final music as the run goes.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/physics_body_2d.hpp"
#include "engine/render/color_rect.hpp"
#include "game/level/general_level_controller.hpp"
#include "game/state/main_scene_calls.hpp"

namespace sb {
class Tween;
}

namespace sb::game {

class PlayerChara;
class ScrollingLevel;
class Lariat;
class RoyalEnd;

// ---------------------------------------------------------------------------------------------
// Level geometry and timing, in world pixels and seconds.
// ---------------------------------------------------------------------------------------------
struct ScrollingConstants {
    // The picture is split into two views of this size.
    static constexpr float VIEW_WIDTH = GeneralLevelController::PICTURE_WIDTH * 0.5f;  // px
    static constexpr float VIEW_HEIGHT = GeneralLevelController::PICTURE_HEIGHT;       // px
    // The second half lies this far below the first in the physics world.
    static constexpr float HALF_SEPARATION = 4096.0f;  // px
    // Where map pixel (0, 0) lies in a half: the map's column 8 is the half's x = 0, its row 62
    // the half's y = 0 (see scenes/levels/README.md).
    static constexpr float MAP_ORIGIN_X = -128.0f;  // px
    static constexpr float MAP_ORIGIN_Y = -992.0f;  // px

    static constexpr double GLIDE_TIME = 4.0;   // s, onto the tower
    static constexpr double CLIMB_TIME = 35.0;  // s
    static constexpr double RISE_TIME = 4.0;    // s, into the sky
    static constexpr float TOWER_X = 1717.0f;   // px
    static constexpr float TOWER_TRIGGER_X = 1514.0f;
    static constexpr float CLIMB_Y = -795.0f;
    static constexpr float SKY_Y = -1180.0f;
    static constexpr float CATCH_UP_DISTANCE = 300.0f;
    // Music bands: distance from the centre for layers 2, 3 and 4; the climb for layer 6.
    static constexpr float BAND_2_X = 440.0f;
    static constexpr float BAND_3_X = 760.0f;
    static constexpr float BAND_4_X = 1100.0f;
    static constexpr float BAND_6_Y = -20.0f;
    static constexpr int TOWER_LAYER = 5;
    static constexpr int CLIMB_LAYER = 6;
    static constexpr int CREDITS_LAYER = 7;
    // A heir that drops this far below its view's bottom edge is lost.
    static constexpr float LOST_BELOW_VIEW = 12.0f;  // px
    // The time limit of the run to the tower.
    static constexpr double RUN_TIME_LIMIT = 90.0;    // s
    static constexpr double RUN_MOBILE_EXTRA = 30.0;  // s
};

// One view's camera: follows its half's heir along x, then the scripted glide, climb and rise.
class ScrollingCamera : public sb::Node {
  public:
    ScrollingCamera(int half, ScrollingLevel* level);

    // Position in its half: x as the world's, y from 0 (the run) up to the sky.
    sb::Vec2 position;
    // True for the camera that scrolls towards positive x.
    bool left() const { return half_ == 0; }
    int half() const { return half_; }

    void on_tower_centered();
    void activate_ending();
    void activate_credits_music();
    bool is_tower_reached() const { return tower_reached_; }
    bool is_tower_centered() const { return tower_centered_; }
    bool is_way_behind() const { return way_behind_; }
    float initial_pos_x() const { return initial_pos_x_; }
    bool has_player() const { return has_player_; }
    int music_band() const { return music_index_; }
    // The debug jump: at the tower top at once.
    void jump_to_top();
    // The centre of the view in the physics world.
    sb::Vec2 world_center() const;

    // One update; the level calls both cameras in turn every fixed step.
    void step();

  private:
    void reach_tower();
    void update_music_band();
    float progress() const;
    PlayerChara* player() const;

    int half_;
    ScrollingLevel* level_;
    bool has_player_ = false;
    float initial_pos_x_ = 0.0f;
    bool tower_reached_ = false;
    bool tower_centered_ = false;
    bool way_behind_ = false;
    bool rising_ = false;
    int music_index_ = 0;
    std::shared_ptr<sb::Tween> glide_;
    std::shared_ptr<sb::Tween> climb_;
};

// Draws the whole world through one camera into its half of the picture, cut at the view's edges.
class ScrollingView : public sb::Node2D {
  public:
    ScrollingView(int half, ScrollingLevel* level);
    void draw(sb::Canvas& canvas, const sb::Transform2D& xf, const sb::Color& color,
              int z) override;
    sb::Rect2 rect() const;

  protected:
    void ready() override;

  private:
    int half_;
    ScrollingLevel* level_;
    sb::Texture sky_;
};

// The main layout: the counters and the time bar over both views. It stands in for the level
// controller towards the level loader, so mirror, swap and the preview act on both halves.
class ScrollingLayoutProxy : public GeneralLevelController {
  public:
    explicit ScrollingLayoutProxy(ScrollingLevel* level);
    void mirror() override;
    void swap() override;
    void set_preview() override;

  private:
    ScrollingLevel* level_;
};

class ScrollingLevel : public sb::Node2D, public FinalLevelCalls {
  public:
    ScrollingLevel();

    sb::Handle<sb::Node> menu_loader;
    ScrollingLayoutProxy* level_layout = nullptr;
    // Both halves live under `world`, which only the views draw.
    sb::Node2D* world = nullptr;
    std::array<sb::Node2D*, 2> halves{};
    std::array<GeneralLevelController*, 2> half_layouts{};
    std::array<ScrollingCamera*, 2> cameras{};
    std::array<ScrollingView*, 2> views{};
    std::array<sb::ColorRect*, 2> stars_blockers{};
    bool mirror = false;

    void set_menu_loader(sb::Node* loader) override { menu_loader = loader; }

    // --- what the cameras, bosses and royal ends ask -----------------------------------------
    void load_end_credits();
    void change_music_layer(int index);
    int music_index() const { return music_index_; }
    bool end_credits_loaded() const { return end_credits_loaded_; }
    // Which half a point of the physics world lies in (0 or 1).
    static int half_of(sb::Vec2 world_point);
    // The y of the half's origin in the physics world.
    static float half_offset_y(int half);
    // The heir now in `half`, or nullptr.
    PlayerChara* chara_in_half(int half) const;
    Lariat* lariat(int half) const;
    RoyalEnd* royal_end(int half) const;
    // Exchanges the two heirs between the halves (the swapper pair before the tower).
    void swap_characters();
    // The debug jump to the tower top.
    void jump_to_top();

    // Parts of the halves found once the halves are built.
    void collect_parts();

  protected:
    void ready() override;
    void physics_process(double delta) override;

  private:
    void place_edges();

    bool end_credits_loaded_ = false;
    int music_index_ = 0;
    // Handles: a boss that has flown off frees itself.
    std::array<sb::Handle<Lariat>, 2> lariats_{};
    std::array<RoyalEnd*, 2> royal_ends_{};
    // Per view: a ceiling just above it, a wall at its back edge and a hazard below it.
    struct Edges {
        sb::AnimatableBody2D* ceiling = nullptr;
        sb::AnimatableBody2D* back = nullptr;
        sb::AnimatableBody2D* below = nullptr;
    };
    std::array<Edges, 2> edges_{};
};

// The scene of the final level built from its map; nullptr with a console line when it cannot be.
std::unique_ptr<sb::Node> build_scrolling_level(const std::string& scene_path,
                                                const std::string& map_path);

}  // namespace sb::game
