#include "engine/render/shader_source.hpp"

#include <epoxy/gl.h>

namespace sb {

namespace {

// The view's picture is stored bottom-up, as GL draws, and may fill only part of its texture
// (u_picture_rect: offset and size in the texture, top-down, 0..1); `picture` hides both from
// effects.
constexpr std::string_view POST_PRELUDE = R"(in vec2 uv;
out vec4 frag_color;
uniform sampler2D u_picture;
uniform vec4 u_picture_rect;
uniform vec2 u_view_size;
uniform vec2 u_window_size;
uniform float u_time;
vec4 picture(vec2 p) {
    vec2 t = u_picture_rect.xy + p * u_picture_rect.zw;
    return texture(u_picture, vec2(t.x, 1.0 - t.y));
}
#line 1
)";

}  // namespace

ShaderDialect current_shader_dialect() {
    return epoxy_is_desktop_gl() ? ShaderDialect::Glsl330Core : ShaderDialect::Glsl300Es;
}

const char* dialect_name(ShaderDialect dialect) {
    return dialect == ShaderDialect::Glsl300Es ? "GLSL ES 3.00" : "GLSL 3.30 core";
}

std::string shader_header(ShaderDialect dialect) {
    if (dialect == ShaderDialect::Glsl300Es)
        return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    return "#version 330 core\n";
}

std::string versioned_shader(ShaderDialect dialect, std::string_view body) {
    std::string s = shader_header(dialect);
    s += body;
    return s;
}

std::string post_effect_fragment(ShaderDialect dialect, std::string_view body) {
    std::string s = shader_header(dialect);
    s += POST_PRELUDE;
    s += body;
    return s;
}

}  // namespace sb
