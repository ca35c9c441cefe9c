/*
 * Holds the body of the CRT fragment shader and hands it out bare or as a complete ES program,
 * together with its starting values. The body uses `uv`, `u_time`, `picture` and `frag_color`
 * without declaring them, so it compiles only behind the common post-effect declarations. Its
 * steps depend on their order: the position is bent and shaken before the picture is sampled,
 * grain is added after the brightness gain so that it is not amplified, and the vignette comes
 * last so that it darkens the grain too.
 */
#include "engine/render/crt_program.hpp"

#include "engine/render/shader_source.hpp"

namespace sb {

namespace {

// Written in the common ground of GLSL 3.30 and GLSL ES 3.00 (real literals everywhere, no
// implicit conversions) so one body serves both.
const char* CRT_BODY = R"(
uniform float warp_amount;
uniform float vignette_intensity;
uniform float scanlines_opacity;
uniform float brightness;
uniform float noise_opacity;
uniform float distort_intensity;
uniform bool roll;
uniform float roll_speed;
uniform float roll_size;
uniform float aberration;
uniform vec2 resolution;
uniform vec2 warp_scale;

const float TAU = 6.2831853;
// How far the corners fall away at warp_amount 1, as a share of the view.
const float WARP_DEPTH = 0.15;
// Red goes right and blue left by this share of "aberration" (of the view's width): at the resting
// 0.005 about half a native pixel, so the fringes read as a lens, not as a double picture.
const float ABERRATION_SHIFT = 0.2;
// Outside the rolling band the wobble is this fraction of its strength inside.
const float STEADY_WOBBLE = 0.1;

float hash(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}

// The face of a tube: each axis is pushed out by the square of the other, so the view's edges bow
// and its corners fall away. Measured in the view's own box, so the bow follows a letterbox or
// pillarbox; warp_scale keeps it as deep in window pixels as a window-filling view would have.
vec2 warp(vec2 p) {
    vec2 d = p * 2.0 - 1.0;
    vec2 k = warp_amount * WARP_DEPTH * warp_scale;
    d = d * (1.0 + k * d.yx * d.yx);
    return d * 0.5 + 0.5;
}

void main() {
    vec2 p = warp(uv);
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0) {
        frag_color = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }

    // The rolling band: a soft stripe that drifts down the picture and shakes it harder.
    float band = 0.0;
    if (roll) {
        float wave = 0.5 + 0.5 * sin(p.y * roll_size - u_time * roll_speed);
        band = wave * wave * wave * wave * wave * wave;
    }
    // A row's sideways shake: a slow wave everywhere, a wave and a jitter per native row inside
    // the band. It never leaves -0.5..0.5, so "distort_intensity" is the whole swing of a row,
    // left to right, as a share of the view's width: at the resting 0.002 under half a native
    // pixel either way (text and spikes stay sharp), at the death flash's 0.02 about 4.5.
    float row = floor(p.y * resolution.y);
    float jitter = hash(vec2(row, floor(u_time * 30.0))) - 0.5;
    float wobble = sin(p.y * 160.0 + u_time * 11.0);
    float shake = 0.5 * mix(STEADY_WOBBLE * wobble, 0.5 * wobble + jitter, band);
    vec2 q = p;
    q.x += distort_intensity * shake;

    float shift = aberration * ABERRATION_SHIFT;
    vec3 col;
    col.r = picture(vec2(q.x + shift, q.y)).r;
    col.g = picture(q).g;
    col.b = picture(vec2(q.x - shift, q.y)).b;

    // One dark line between every two native rows, smooth so that every line looks the same at
    // any zoom.
    float line = 0.5 - 0.5 * cos(p.y * resolution.y * TAU);
    col *= 1.0 - scanlines_opacity * (1.0 - line);
    col *= brightness;

    float grain = hash(floor(gl_FragCoord.xy) + fract(u_time) * vec2(91.0, 37.0));
    col += (grain - 0.5) * noise_opacity + band * noise_opacity * 0.25;

    float v = 16.0 * p.x * p.y * (1.0 - p.x) * (1.0 - p.y);
    col *= pow(clamp(v, 0.0, 1.0), vignette_intensity);

    frag_color = vec4(clamp(col, 0.0, 1.0), 1.0);
}
)";

}  // namespace

// The string is built on the first call and kept for the rest of the program, so the returned
// reference stays valid.
const std::string& crt_fragment_source() {
    static const std::string source = CRT_BODY;
    return source;
}

// Assembled anew at each call and returned by value, unlike the bare body above.
std::string crt_fragment_source_es() {
    return post_effect_fragment(ShaderDialect::Glsl300Es, CRT_BODY);
}

// The keys must match the uniform names in the body, and the value types must match theirs: `roll`
// is a bool, the two sizes are vectors, the rest are floats. With these values the darkest point
// between two rows is scaled by 0.75 and then by 1.25, giving about 0.94, while a row's middle
// gets 1.25. The warp moves a corner out by 0.3 * 0.15 = 0.045 of the half-size, so corners turn
// black while the middle of each edge stays put.
std::map<std::string, ShaderValue> crt_default_parameters() {
    return {
        {"warp_amount", 0.3f},
        {"vignette_intensity", 0.3f},
        {"scanlines_opacity", 0.25f},
        {"brightness", 1.25f},
        {"noise_opacity", 0.12f},
        {"distort_intensity", 0.002f},
        {"roll", true},
        {"roll_speed", 1.0f},
        {"roll_size", 15.0f},
        {"aberration", 0.005f},
        {"resolution", Vec2{448.0f, 256.0f}},
        {"warp_scale", Vec2{1.0f, 1.0f}},
    };
}

// Takes the bare body, since the renderer adds the header for its own dialect.
PostEffect make_crt_effect() {
    return PostEffect("crt", crt_fragment_source(), crt_default_parameters());
}

}  // namespace sb
