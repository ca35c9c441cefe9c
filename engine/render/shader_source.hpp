// One shader source for both kinds of context: bodies are written in the common ground of GLSL 3.30
// core and GLSL ES 3.00 (real literals, no implicit conversions, `in`/`out`, `texture`), and the
// version line is put in front at run time for the context the renderer finds.
//
// The ES header also sets default precisions: ES fragment programs have none for floats, and the
// two stages must agree on a uniform's precision, so both get highp.
#pragma once

#include <string>
#include <string_view>

namespace sb {

enum class ShaderDialect {
    Glsl330Core,  // desktop OpenGL 3.3 core and later
    Glsl300Es,    // OpenGL ES 3.0 and later (the phone build)
};

// The dialect the current GL context compiles (needs a current context).
ShaderDialect current_shader_dialect();
const char* dialect_name(ShaderDialect dialect);

// The version line and, for ES, the default precisions.
std::string shader_header(ShaderDialect dialect);
// `body` behind the header of `dialect`.
std::string versioned_shader(ShaderDialect dialect, std::string_view body);

// The whole fragment program of a post-effect: the header, the declarations every effect gets
// (see post_effect.hpp) and the effect's own body, whose lines are counted from 1 in compiler
// messages.
std::string post_effect_fragment(ShaderDialect dialect, std::string_view body);

}  // namespace sb
