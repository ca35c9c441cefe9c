// The CRT post-effect program: an old television look drawn from the view's picture to its
// rectangle of the window. Screen curvature with a dark vignette, scanlines at the native picture's
// row pitch, grain with a slowly rolling band of distortion, and colour fringes.
//
// Parameters (uniforms of these names, with their defaults in `crt_default_parameters`):
//   warp_amount, vignette_intensity   curvature and darkened corners (0 turns each off)
//   scanlines_opacity, brightness     depth of the dark lines, and the gain that makes up for them
//   noise_opacity                     grain added to the picture
//   distort_intensity                 how far rows shake sideways: the whole swing, left to right,
//                                     as a share of the view's width
//   roll, roll_speed, roll_size       the rolling band: on, how fast it moves, how many fit
//   aberration                        how far red and blue are shifted apart
//   resolution                        the native picture; one scanline per native row
//   warp_scale                        window size over rectangle size, per axis
#pragma once

#include <map>
#include <string>

#include "engine/render/post_effect.hpp"

namespace sb {

// The program's body, for either dialect: the renderer puts the header and the declarations every
// post-effect gets in front.
const std::string& crt_fragment_source();
// The whole program as the phone build's renderer compiles it (GLSL ES 3.00).
std::string crt_fragment_source_es();
// The effect's own values, which the game's script treats as the resting state.
std::map<std::string, ShaderValue> crt_default_parameters();
PostEffect make_crt_effect();

}  // namespace sb
