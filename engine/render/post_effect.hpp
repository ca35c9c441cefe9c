// A post-effect: a fragment program drawn from the view's picture to its rectangle of the window,
// with named parameters. The parameters live here, on the CPU, so scripts set and read them (and
// animate them with tweens) headless; a GL renderer hands them to the program as uniforms of the
// same names at every frame.
//
// The fragment program is a body without a version line, written in the common ground of GLSL 3.30
// core and GLSL ES 3.00 (real literals such as 1.0, no implicit conversions) so that it builds for
// the desktop and the phone alike; the renderer puts the header and these declarations in front
// (see shader_source.hpp). It receives:
//   in vec2 uv;                   0..1, origin at the top-left of the picture
//   uniform sampler2D u_picture;  the view's picture (sample it with `picture(uv)`)
//   uniform vec2 u_view_size;     the view rectangle in window pixels
//   uniform vec2 u_window_size;   the window in pixels
//   uniform float u_time;         seconds since the renderer started
// and writes `out vec4 frag_color`. Declare each named parameter as a uniform of its type
// (float, vec2, bool, vec4 for colours, int).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/core/math.hpp"

namespace sb {

using ShaderValue = std::variant<float, Vec2, bool, Color, int>;

class PostEffect {
  public:
    PostEffect(std::string name, std::string fragment_source,
               std::map<std::string, ShaderValue> defaults = {});

    // Copies the picture unchanged.
    static PostEffect pass_through();

    const std::string& name() const { return name_; }
    const std::string& fragment_source() const { return source_; }

    // Sets a declared parameter; an unknown name or a value of another type prints one console
    // line and changes nothing (a typo must not pass silently). Returns whether it took.
    bool set_shader_parameter(const std::string& param, ShaderValue value);
    // The current value, or nothing for an unknown name.
    std::optional<ShaderValue> get_shader_parameter(const std::string& param) const;
    float get_float(const std::string& param, float fallback = 0.0f) const;
    const std::map<std::string, ShaderValue>& parameters() const { return params_; }

    // Grows at every change, so a renderer can skip re-sending unchanged uniforms or an unchanged
    // frame; no two effects share a version.
    uint64_t version() const { return version_; }
    bool enabled = true;
    // The picture changes with `u_time` even when nothing else does (noise, a rolling band), so a
    // renderer that skips unchanged frames must still draw it at its own rate.
    bool animated = true;
    // A cheaper effect that gives the same picture with the current parameters (such as a plain
    // copy when every feature is switched off); while set, renderers draw it instead.
    std::shared_ptr<const PostEffect> stand_in;

  private:
    std::string name_;
    std::string source_;
    std::map<std::string, ShaderValue> params_;
    uint64_t version_ = 0;
};

}  // namespace sb
