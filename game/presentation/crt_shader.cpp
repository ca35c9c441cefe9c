#include "game/presentation/crt_shader.hpp"

#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/render/crt_program.hpp"
#include "engine/render/display.hpp"

namespace sb::game {

namespace {
// Values each switch writes, on and off.
constexpr float WARP_ON = 0.3f, VIGNETTE_ON = 0.3f;
constexpr float SCANLINES_ON = 0.25f;
// Without the dark lines the picture is dimmed a little rather than left at full gain.
constexpr float BRIGHTNESS_ON = 1.25f, BRIGHTNESS_OFF = 0.95f;
constexpr float NOISE_ON = 0.12f, DISTORT_ON = 0.002f;
constexpr float ABERRATION_ON = 0.005f;

// What the effect comes down to with every switch off: the picture scaled by "brightness".
sb::PostEffect make_crt_plain_copy() {
    return sb::PostEffect("crt_plain_copy", R"(
uniform float brightness;
void main() {
    frag_color = vec4(clamp(picture(uv).rgb * brightness, 0.0, 1.0), 1.0);
}
)",
                          {{"brightness", BRIGHTNESS_OFF}});
}
}  // namespace

CrtShader::CrtShader(std::string name)
    : Node(std::move(name)),
      material_(std::make_shared<sb::PostEffect>(sb::make_crt_effect())),
      plain_copy_(std::make_shared<sb::PostEffect>(make_crt_plain_copy())) {
    plain_copy_->animated = false;
    // The flash must play through the short freeze that follows a death.
    set_process_mode(ProcessMode::Always);
}

CrtShader::~CrtShader() {
    if (flash_) flash_->kill();
}

void CrtShader::enter_tree() {
    // Read once: on a later entry the switches or a flash may have changed the parameters, and the
    // flash would then return to the wrong values.
    if (!resting_read_) {
        resting_read_ = true;
        rest_aberration_ = material_->get_float("aberration");
        rest_roll_speed_ = material_->get_float("roll_speed");
        rest_distort_intensity_ = material_->get_float("distort_intensity");
        roll_size_ = material_->get_float("roll_size");
    }
    tree()->service<sb::Display>().post_effect = material_;
}

void CrtShader::exit_tree() {
    auto& display = tree()->service<sb::Display>();
    // Another effect may have been installed since enter_tree(); that one is left in place.
    if (display.post_effect == material_) display.post_effect = nullptr;
}

void CrtShader::set_param(const std::string& param, sb::ShaderValue value) {
    material_->set_shader_parameter(param, value);
}

void CrtShader::settle_flash() {
    // A flash that has run out stays in flash_ until it is replaced, so is_valid() tells whether
    // it still has values to write.
    if (flash_ && flash_->is_valid()) flash_->complete();
    flash_.reset();
}

void CrtShader::set_curvature(bool state) {
    settle_flash();
    curvature_ = state;
    set_param("warp_amount", state ? WARP_ON : 0.0f);
    set_param("vignette_intensity", state ? VIGNETTE_ON : 0.0f);
    update_stand_in();
}

void CrtShader::set_scanlines(bool state) {
    settle_flash();
    scanlines_ = state;
    set_param("scanlines_opacity", state ? SCANLINES_ON : 0.0f);
    set_param("brightness", state ? BRIGHTNESS_ON : BRIGHTNESS_OFF);
    update_stand_in();
}

void CrtShader::set_distortion(bool state) {
    settle_flash();
    distortion_ = state;
    set_param("noise_opacity", state ? NOISE_ON : 0.0f);
    set_param("distort_intensity", state ? DISTORT_ON : 0.0f);
    set_param("roll", state);
    update_stand_in();
}

void CrtShader::set_aberration(bool state) {
    settle_flash();
    aberration_ = state;
    set_param("aberration", state ? ABERRATION_ON : 0.0f);
    update_stand_in();
}

void CrtShader::change_resolution(Vec2 resolution) {
    set_param("resolution", resolution);
    // The deferred call can run after this node is gone, so it goes through a handle that is
    // tested first.
    sb::Handle<CrtShader> self(this);
    call_deferred([self] {
        if (CrtShader* crt = self.get()) crt->update_warp_scale();
    });
}

void CrtShader::update_warp_scale() {
    // Both sizes must be positive, because the window is divided by the rectangle. A 1920x1080
    // window over a 1440x1080 rectangle gives a warp_scale of about 1.33 by 1.
    if (!tree() || size.x <= 0.0f || size.y <= 0.0f) return;
    Vec2i window = tree()->service<sb::Display>().window_size();
    if (window.x <= 0 || window.y <= 0) return;
    set_param("warp_scale", Vec2{float(window.x) / size.x, float(window.y) / size.y});
}

void CrtShader::update_stand_in() {
    const bool any = curvature_ || scanlines_ || distortion_ || aberration_;
    // Copied on each refresh so the plain copy matches the full effect when it takes over. The
    // callers write their parameters before this: turning the scanlines off sets 0.95 first, and
    // that value is copied here.
    plain_copy_->set_shader_parameter("brightness", material_->get_float("brightness"));
    material_->stand_in = any ? nullptr : plain_copy_;
    // Only the distortion (noise, rolling band, row jitter) moves with time.
    material_->animated = distortion_;
}

bool CrtShader::is_flashing() const {
    return flash_ && flash_->is_valid();
}

void CrtShader::death_distortion() {
    if (!aberration_ && !distortion_) return;
    if (!tree()) return;
    if (is_flashing()) {
        // Stopped where it is; the new flash rises from the resting values again.
        flash_->kill();
        if (aberration_) set_param("aberration", rest_aberration_);
    }
    flash_.reset();

    sb::Handle<CrtShader> self(this);
    auto setter = [self](const char* param) {
        return std::function<void(float)>([self, param](float v) {
            if (CrtShader* crt = self.get()) crt->set_param(param, v);
        });
    };
    auto tween = create_tween();
    tween->set_parallel(true);
    bool first = true;
    auto add = [&](const char* param, float from, float to) {
        // The tween runs its steps in parallel; chain() makes the first one added after a reset of
        // the flag wait for those before it. The rest of the group then runs beside it.
        if (first) tween->chain();
        first = false;
        tween->tween_method<float>(setter(param), from, to, DEATH_FLASH_STEP)
            .set_trans(sb::Trans::Linear);
    };
    if (aberration_) add("aberration", rest_aberration_, DEATH_ABERRATION);
    if (distortion_) {
        add("roll_speed", rest_roll_speed_, DEATH_ROLL_SPEED);
        add("distort_intensity", rest_distort_intensity_, DEATH_DISTORT_INTENSITY);
    }
    // Opens the second group, so the return begins once the rises have ended: 0.2 s up and 0.2 s
    // down.
    first = true;
    if (aberration_) add("aberration", DEATH_ABERRATION, rest_aberration_);
    if (distortion_) {
        add("roll_speed", DEATH_ROLL_SPEED, rest_roll_speed_);
        add("distort_intensity", DEATH_DISTORT_INTENSITY, rest_distort_intensity_);
    }
    flash_ = tween;
}

}  // namespace sb::game
