// The CRT effect over the game's view: owns the effect's parameters. Four switches that the
// player sets (curvature, scanlines, distortion, aberration), each writing fixed values for on and
// off; the geometry the effect needs; and a short flash of distortion on every death and reset.
//
// It is the rectangle that lies over the view: the screen scaler keeps its size and place. When it
// enters the tree it installs its effect as the display's post-effect, so the view is shown
// through it.
#pragma once

#include <memory>
#include <string>

#include "engine/core/math.hpp"
#include "engine/core/node.hpp"
#include "engine/render/post_effect.hpp"
#include "game/state/main_scene_calls.hpp"

namespace sb {
class Tween;
}

namespace sb::game {

class CrtShader : public sb::Node, public CrtShaderCalls {
  public:
    // The death flash: rise for one step, return for another.
    static constexpr double DEATH_FLASH_STEP = 0.2;
    static constexpr float DEATH_ABERRATION = 0.02f;
    static constexpr float DEATH_ROLL_SPEED = 4.5f;
    static constexpr float DEATH_DISTORT_INTENSITY = 0.02f;

    explicit CrtShader(std::string name = "CRT_shader");
    ~CrtShader() override;

    // The effect the view is shown through.
    const std::shared_ptr<sb::PostEffect>& material() const { return material_; }
    float get_float(const std::string& param) const { return material_->get_float(param); }

    // --- the player's switches ------------------------------------------------------------------
    void set_curvature(bool state);
    void set_scanlines(bool state);
    void set_distortion(bool state);
    void set_aberration(bool state);
    bool curvature() const { return curvature_; }
    bool scanlines() const { return scanlines_; }
    bool distortion() const { return distortion_; }
    bool aberration() const { return aberration_; }

    // --- geometry -------------------------------------------------------------------------------
    // Where the rectangle lies in the window, in window pixels.
    Vec2 position;
    Vec2 size;
    // Sets "resolution" and, at the end of the frame, "warp_scale" from the window's size and the
    // rectangle's size at that moment.
    void change_resolution(Vec2 resolution);

    // --- the death flash ------------------------------------------------------------------------
    void death_distortion() override;
    bool is_flashing() const;
    // The values the flash rises from and returns to, read from the effect on the first entry.
    float resting_aberration() const { return rest_aberration_; }
    float resting_roll_speed() const { return rest_roll_speed_; }
    float resting_distort_intensity() const { return rest_distort_intensity_; }
    float roll_size() const { return roll_size_; }

  protected:
    void enter_tree() override;
    void exit_tree() override;

  private:
    void set_param(const std::string& param, sb::ShaderValue value);
    // A switch changing during a flash would have its values overwritten by the flash's return:
    // let the flash end at once first.
    void settle_flash();
    void update_warp_scale();
    // With every switch off the effect only scales the brightness: a plain copy draws that.
    void update_stand_in();

    std::shared_ptr<sb::PostEffect> material_;
    std::shared_ptr<sb::PostEffect> plain_copy_;
    bool curvature_ = true;
    bool scanlines_ = true;
    bool distortion_ = true;
    bool aberration_ = true;
    bool resting_read_ = false;
    float rest_aberration_ = 0.0f;
    float rest_roll_speed_ = 0.0f;
    float rest_distort_intensity_ = 0.0f;
    float roll_size_ = 0.0f;
    std::shared_ptr<sb::Tween> flash_;
};

}  // namespace sb::game
