/*
 * Turns a scene tree into pixels in two GL passes. draw_view fills a batch from the tree and
 * draw_batch renders it into an off-screen framebuffer; present then stretches that picture over
 * the view's rectangle of the window through a post-effect program. Both passes share the state in
 * Impl: the framebuffer, the texture and program caches, and records of what was last drawn, which
 * let either pass be skipped. Draw before presenting, as present without a framebuffer only clears
 * the window, and capture after presenting. Construction, every draw and destruction need the GL
 * context to be current.
 */
#include "engine/render/gl_renderer.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/node2d.hpp"
#include "engine/render/shader_source.hpp"

namespace sb {

namespace {

// Bodies only: the version line comes from the context (see shader_source.hpp).
const char* SPRITE_VS = R"(
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_target_size;
out vec2 v_uv;
out vec4 v_color;
void main() {
    gl_Position = vec4(a_pos.x / u_target_size.x * 2.0 - 1.0, 1.0 - a_pos.y / u_target_size.y * 2.0, 0.0, 1.0);
    v_uv = a_uv;
    v_color = a_color;
}
)";

// The texel is multiplied by the vertex colour, so a quad bound to the 1 by 1 white texture comes
// out in its plain vertex colour.
const char* SPRITE_FS = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 frag_color;
void main() {
    frag_color = texture(u_texture, v_uv) * v_color;
}
)";

// Four corners of the target as a strip; uv has its origin at the top-left.
const char* POST_VS = R"(
out vec2 uv;
void main() {
    vec2 c = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    uv = c;
    gl_Position = vec4(c.x * 2.0 - 1.0, 1.0 - c.y * 2.0, 0.0, 1.0);
}
)";

// The caller owns the returned shader and must delete it; on failure it is already deleted here.
// The driver's log is cut to fit the buffer, including its terminating zero.
Result<GLuint> compile(GLenum kind, const std::string& source) {
    GLuint s = glCreateShader(kind);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {0};
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        glDeleteShader(s);
        return Result<GLuint>::fail(std::string("shader does not compile: ") + buf);
    }
    return Result<GLuint>::ok(s);
}

// Builds a program the caller owns. Both shader objects are gone on each way out: if the fragment
// shader fails, the vertex shader made just before it has to be deleted by hand.
Result<GLuint> link(const std::string& vs, const std::string& fs) {
    auto v = compile(GL_VERTEX_SHADER, vs);
    if (!v) return v;
    auto f = compile(GL_FRAGMENT_SHADER, fs);
    if (!f) {
        glDeleteShader(*v);
        return f;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, *v);
    glAttachShader(p, *f);
    glLinkProgram(p);
    // GL only marks an attached shader for deletion, so the program keeps working and the shaders
    // are freed together with it.
    glDeleteShader(*v);
    glDeleteShader(*f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {0};
        glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
        glDeleteProgram(p);
        return Result<GLuint>::fail(std::string("program does not link: ") + buf);
    }
    return Result<GLuint>::ok(p);
}

// Leaves the new texture bound on the active unit, so a caller that draws afterwards must bind its
// own again. With null pixels only storage is allocated and the contents are undefined until
// something is drawn or cleared into it.
GLuint make_texture(int w, int h, const void* pixels) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // GL's default minifying filter expects mipmaps; with only level 0 uploaded, the texture would
    // be incomplete and could not be sampled properly. Nearest also keeps pixel edges hard.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return t;
}

}  // namespace

struct GlRenderer::Impl {
    ShaderDialect dialect = ShaderDialect::Glsl330Core;
    GLuint sprite_program = 0;
    // A location of -1 means the uniform does not exist; GL silently ignores writes to it.
    GLint sprite_target_size = -1;
    GLint sprite_texture = -1;
    GLuint vao = 0, vbo = 0, ebo = 0;
    // Capacities, not current use: the number of quads the index buffer covers and the bytes of
    // the vertex store. Both only grow.
    size_t ebo_quads = 0;
    size_t vbo_bytes = 0;
    // Has no attributes. The final pass makes its corners from gl_VertexID, but a core context
    // still refuses to draw without a vertex array bound.
    GLuint empty_vao = 0;
    GLuint white = 0;

    GLuint fbo = 0, fbo_texture = 0;
    Vec2i fbo_size{};
    // Where the last picture lies in the framebuffer, top-down, as shares of its size.
    float picture_rect[4] = {0.0f, 0.0f, 1.0f, 1.0f};

    // The uploaded copy of a registry image and the version it was made from; a differing version
    // in the registry means the copy is stale.
    struct GpuTexture {
        GLuint id = 0;
        uint64_t version = 0;
    };
    std::unordered_map<TextureId, GpuTexture> textures;
    uint64_t registry_serial = 0;  // whose ids `textures` holds

    struct PostProgram {
        GLuint id = 0;
        // Failures are remembered too, so a broken source is compiled and logged once rather than
        // on every frame.
        bool failed = false;
        std::unordered_map<std::string, GLint> locations;
        GLint picture = -1, picture_rect = -1, view_size = -1, window_size = -1, time = -1;
    };
    std::unordered_map<std::string, PostProgram> post_programs;  // by source text
    PostProgram pass_through;

    // What the view's picture was last drawn from, to tell an unchanged frame.
    struct DrawnScene {
        bool valid = false;
        std::vector<BatchVertex> vertices;
        std::vector<BatchRun> runs;
        std::vector<uint64_t> texture_versions;  // of each run's texture
        Vec2i size{};
        float rect[4] = {};
        Color clear{};
        uint64_t registry_serial = 0;
    } drawn;
    // What the window was last drawn from.
    struct Presented {
        bool valid = false;
        // Compared by address only and never read through, so it may outlive the effect it pointed
        // to.
        const PostEffect* effect = nullptr;
        uint64_t effect_version = 0;
        uint64_t shown_version = 0;  // of the stand-in when there is one
        bool enabled = false;
        ViewRect view{};
        Vec2i window{};
        Color bars{};
    } presented;

    // Whether `batch` with this layout gives the picture drawn last; remembers it when not.
    bool same_scene(const SpriteBatch& batch, const PictureLayout& layout, Color clear,
                    const TextureRegistry& registry) {
        const auto& verts = batch.vertices();
        const auto& runs = batch.runs();
        auto same_color = [](Color a, Color b) {
            return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
        };
        // The sizes are compared here first because the checks below walk both sides by the same
        // index and length.
        bool same =
            drawn.valid && drawn.size == layout.size && same_color(drawn.clear, clear) &&
            std::equal(std::begin(drawn.rect), std::end(drawn.rect), std::begin(layout.rect)) &&
            drawn.registry_serial == registry.serial() && drawn.vertices.size() == verts.size() &&
            drawn.runs.size() == runs.size();
        // A comparison of raw bytes errs towards drawing: 0.0 and -0.0 count as different, which
        // costs one redraw but never leaves a changed picture undrawn.
        if (same)
            same = std::memcmp(drawn.vertices.data(), verts.data(),
                               verts.size() * sizeof(BatchVertex)) == 0;
        // Versions are compared beside ids because an image can be replaced under the same id,
        // leaving the quads untouched while the picture changes.
        for (size_t i = 0; same && i < runs.size(); ++i)
            same = runs[i].texture == drawn.runs[i].texture &&
                   runs[i].first_quad == drawn.runs[i].first_quad &&
                   runs[i].quad_count == drawn.runs[i].quad_count &&
                   registry.version(runs[i].texture) == drawn.texture_versions[i];
        if (same) return true;
        // Recorded before anything is drawn, so a caller that gets false must go on and draw, or
        // the next identical frame would be taken for one already shown.
        drawn.valid = true;
        drawn.vertices.assign(verts.begin(), verts.end());
        drawn.runs.assign(runs.begin(), runs.end());
        drawn.texture_versions.clear();
        for (const BatchRun& run : runs)
            drawn.texture_versions.push_back(registry.version(run.texture));
        drawn.size = layout.size;
        std::copy(std::begin(layout.rect), std::end(layout.rect), std::begin(drawn.rect));
        drawn.clear = clear;
        drawn.registry_serial = registry.serial();
        return false;
    }

    // Names still 0, as after a create that failed halfway, are ignored by the GL delete calls.
    ~Impl() {
        for (auto& [id, t] : textures) glDeleteTextures(1, &t.id);
        for (auto& [src, p] : post_programs)
            if (p.id) glDeleteProgram(p.id);
        if (pass_through.id) glDeleteProgram(pass_through.id);
        if (sprite_program) glDeleteProgram(sprite_program);
        glDeleteTextures(1, &white);
        glDeleteTextures(1, &fbo_texture);
        glDeleteFramebuffers(1, &fbo);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ebo);
        glDeleteVertexArrays(1, &vao);
        glDeleteVertexArrays(1, &empty_vao);
    }

    // Texture ids mean something only within one registry, so a different serial drops every
    // upload. Must run before texture_for, which would otherwise return another registry's picture
    // for an equal id.
    void use_registry(const TextureRegistry& registry) {
        if (registry.serial() == registry_serial) return;
        for (auto& [id, t] : textures) glDeleteTextures(1, &t.id);
        textures.clear();
        registry_serial = registry.serial();
    }

    // Uploads lazily, on first use or after a version change. Id 0, an unknown id and an empty
    // image all give the white texture, so such quads are still drawn, in their vertex colour. An
    // upload changes the texture binding, so the result must be bound afterwards.
    GLuint texture_for(TextureId id, const TextureRegistry& registry) {
        if (id == 0) return white;
        const Image* img = registry.image(id);
        if (!img || img->empty()) return white;
        GpuTexture& t = textures[id];
        uint64_t v = registry.version(id);
        if (t.id == 0 || t.version != v) {
            // The texture is replaced whole instead of updated in place, so the new image may have
            // another size.
            if (t.id) glDeleteTextures(1, &t.id);
            t.id = make_texture(img->width, img->height, img->pixels.data());
            t.version = v;
        }
        return t.id;
    }

    // Sizes below 1 are raised to 1, as a texture without area cannot be a render target. A change
    // of size makes a new colour texture with undefined contents, so the caller has to clear it.
    void ensure_fbo(Vec2i size) {
        size.x = std::max(size.x, 1);
        size.y = std::max(size.y, 1);
        if (fbo && fbo_size == size) return;
        if (!fbo) glGenFramebuffers(1, &fbo);
        if (fbo_texture) glDeleteTextures(1, &fbo_texture);
        fbo_texture = make_texture(size.x, size.y, nullptr);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fbo_texture, 0);
        fbo_size = size;
    }

    // The index buffer binding belongs to the bound vertex array, so call this only while `vao` is
    // bound. Growth at least doubles: going from 1024 to 1025 quads allocates 2048, so a slowly
    // growing scene does not rebuild the buffer each frame.
    void ensure_indices(size_t quads) {
        if (quads <= ebo_quads) return;
        size_t n = std::max(quads, ebo_quads * 2);
        std::vector<uint32_t> idx(n * 6);
        for (size_t q = 0; q < n; ++q) {
            // Four vertices per quad, two triangles sharing the diagonal: quad 1 starts at vertex
            // 4 and gives 4, 5, 6 and 4, 6, 7. The pattern never depends on the scene, so the
            // buffer is rewritten only to grow.
            uint32_t b = static_cast<uint32_t>(q * 4);
            uint32_t* o = &idx[q * 6];
            o[0] = b;
            o[1] = b + 1;
            o[2] = b + 2;
            o[3] = b;
            o[4] = b + 2;
            o[5] = b + 3;
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * sizeof(uint32_t), idx.data(),
                     GL_STATIC_DRAW);
        ebo_quads = n;
    }

    // Finds or builds the program for an effect's source; effects with equal source share one.
    // Null means it did not build and the caller must fall back. The pointer stays valid as more
    // programs are added, since an unordered_map does not move its elements.
    PostProgram* post_program(const PostEffect& effect) {
        auto it = post_programs.find(effect.fragment_source());
        if (it == post_programs.end()) {
            PostProgram p;
            auto linked = link(versioned_shader(dialect, POST_VS),
                               post_effect_fragment(dialect, effect.fragment_source()));
            if (!linked) {
                log::error("post-effect " + effect.name() + ": " + linked.error() +
                           "; showing the picture unchanged");
                p.failed = true;
            } else {
                p.id = *linked;
                p.picture = glGetUniformLocation(p.id, "u_picture");
                p.picture_rect = glGetUniformLocation(p.id, "u_picture_rect");
                p.view_size = glGetUniformLocation(p.id, "u_view_size");
                p.window_size = glGetUniformLocation(p.id, "u_window_size");
                p.time = glGetUniformLocation(p.id, "u_time");
            }
            it = post_programs.emplace(effect.fragment_source(), std::move(p)).first;
        }
        return it->second.failed ? nullptr : &it->second;
    }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because the unique_ptr must be able to delete it.
GlRenderer::~GlRenderer() = default;

Result<std::unique_ptr<GlRenderer>> GlRenderer::create() {
    using R = Result<std::unique_ptr<GlRenderer>>;
    const ShaderDialect dialect = current_shader_dialect();
    // libepoxy reports the version as ten times the major number plus the minor, so 3.3 reads as
    // 33.
    if (dialect == ShaderDialect::Glsl330Core && epoxy_gl_version() < 33)
        return R::fail("OpenGL 3.3 is needed, the context offers " + describe_context());
    if (dialect == ShaderDialect::Glsl300Es && epoxy_gl_version() < 30)
        return R::fail("OpenGL ES 3.0 is needed, the context offers " + describe_context());
    // The constructor is private, which rules out make_unique. From here on a failing return
    // destroys `r`, and with it whatever GL objects exist so far.
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    Impl& g = *r->impl_;
    g.dialect = dialect;
    auto sprite = link(versioned_shader(dialect, SPRITE_VS), versioned_shader(dialect, SPRITE_FS));
    if (!sprite) return R::fail("sprite " + sprite.error());
    g.sprite_program = *sprite;
    g.sprite_target_size = glGetUniformLocation(g.sprite_program, "u_target_size");
    g.sprite_texture = glGetUniformLocation(g.sprite_program, "u_texture");

    glGenVertexArrays(1, &g.vao);
    glGenVertexArrays(1, &g.empty_vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
    // The vertex array records the index buffer binding and, at each attribute pointer call, the
    // vertex buffer bound then. Both buffers must therefore be bound before the attributes are
    // described; draws later need only bind `vao`.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                          reinterpret_cast<void*>(offsetof(BatchVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                          reinterpret_cast<void*>(offsetof(BatchVertex, u)));
    glEnableVertexAttribArray(2);
    // Normalised bytes: 255 reaches the shader as 1.0, so a colour takes four bytes per vertex
    // instead of four floats.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BatchVertex),
                          reinterpret_cast<void*>(offsetof(BatchVertex, rgba)));
    g.ensure_indices(1024);
    glBindVertexArray(0);

    const uint32_t white = 0xffffffffu;
    g.white = make_texture(1, 1, &white);

    // Built now so that present can count on its fallback: the cache then already holds this
    // source when an effect is missing, disabled or broken.
    PostEffect pass = PostEffect::pass_through();
    if (!g.post_program(pass)) return R::fail("the pass-through post-effect does not build");
    return R::ok(std::move(r));
}

ShaderDialect GlRenderer::dialect() const {
    return impl_->dialect;
}

std::string GlRenderer::describe_context() {
    // glGetString returns null when it fails, for instance without a current context, hence the
    // question marks.
    const GLubyte* renderer = glGetString(GL_RENDERER);
    const GLubyte* version = glGetString(GL_VERSION);
    return std::string(renderer ? reinterpret_cast<const char*>(renderer) : "?") + ", " +
           (version ? reinterpret_cast<const char*>(version) : "?");
}

void GlRenderer::set_window_size(Vec2i size) {
    window_size_ = size;
}

// Takes effect at the next draw. Moving the view without resizing it leaves the picture layout
// alone, so only the window pass has to run again.
void GlRenderer::set_view_rect(const ViewRect& rect) {
    view_ = rect;
}

// The batch is a member because last_sprite_count reads it after the frame. Its visible area stays
// unset when the view has no area.
void GlRenderer::draw_view(Node* root, const ViewCamera& camera, const TextureRegistry& textures) {
    batch_.clear();
    batch_.visible_world.reset();
    if (view_.width > 0 && view_.height > 0) batch_.visible_world = visible_world_of(camera, view_);
    draw_tree(root, batch_);
    draw_batch(batch_, camera, textures);
}

// Splits the zoom between the two passes. A 1344 by 768 view at zoom 3 gets scale 3, a camera zoom
// of 1 and a 448 by 256 picture, which present enlarges threefold. At zoom 0.5 the scale stays 1
// and the picture has the view's size. A negative zoom keeps its sign in the camera, and a zoom of
// 0 counts as 1.
PictureLayout picture_layout(const ViewRect& view, const ViewCamera& camera, bool native) {
    PictureLayout out;
    const Vec2 view_size{float(std::max(view.width, 1)), float(std::max(view.height, 1))};
    out.camera = camera;
    Vec2 picture = view_size;
    if (native) {
        // A zoom below 1 shows more world than the view has pixels: that is drawn at the view's
        // size, as it cannot be scaled up.
        Vec2 z{camera.zoom.x != 0.0f ? camera.zoom.x : 1.0f,
               camera.zoom.y != 0.0f ? camera.zoom.y : 1.0f};
        Vec2 scale{std::max(std::abs(z.x), 1.0f), std::max(std::abs(z.y), 1.0f)};
        out.camera.zoom = {z.x / scale.x, z.y / scale.y};
        picture = {view_size.x / scale.x, view_size.y / scale.y};
    }
    out.world_to_picture = out.camera.world_to_view(picture);
    Vec2 shift{};
    if (native) {
        // The world's pixel grid keeps its place under the view to a fraction of a picture pixel:
        // the quads are drawn on whole pixels and the picture is shown shifted back by the
        // fraction, so a scrolling camera glides instead of stepping a whole picture pixel.
        shift = {std::ceil(out.world_to_picture.origin.x) - out.world_to_picture.origin.x,
                 std::ceil(out.world_to_picture.origin.y) - out.world_to_picture.origin.y};
        out.world_to_picture.origin += shift;
    }
    // The small allowance keeps a picture of 448.0001 pixels from taking a column of its own.
    constexpr float SLACK = 1e-3f;
    // With an origin of -10.25 the shift is 0.25, so a 448 wide picture needs 449 columns; rect
    // then starts at 0.25/449 and spans 448/449, which cuts the unused part of the extra column
    // away again.
    out.size = {std::max(1, int(std::ceil(picture.x + shift.x - SLACK))),
                std::max(1, int(std::ceil(picture.y + shift.y - SLACK)))};
    out.rect[0] = shift.x / float(out.size.x);
    out.rect[1] = shift.y / float(out.size.y);
    out.rect[2] = picture.x / float(out.size.x);
    out.rect[3] = picture.y / float(out.size.y);
    return out;
}

void GlRenderer::draw_batch(SpriteBatch& batch, const ViewCamera& camera,
                            const TextureRegistry& textures) {
    Impl& g = *impl_;
    const PictureLayout layout = picture_layout(view_, camera, native_drawing_);
    const Vec2i size = layout.size;
    std::copy(std::begin(layout.rect), std::end(layout.rect), std::begin(g.picture_rect));
    // Built before the comparison below, which works on finished quads. An unchanged frame
    // therefore saves the GL work but not the batching.
    batch.build(layout.world_to_picture, textures);
    scene_drawn_ = true;
    // The order of the tests matters: same_scene also records the scene, so it must run even when
    // there is no framebuffer yet, and it is not run at all while the option is off.
    if (redraw_only_on_change_ && g.same_scene(batch, layout, clear_color, textures) && g.fbo) {
        scene_drawn_ = false;
        return;
    }

    g.ensure_fbo(size);
    g.use_registry(textures);
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    glViewport(0, 0, size.x, size.y);
    // glClear obeys the scissor rectangle, so one left enabled would keep part of the old picture.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(clear_color.r, clear_color.g, clear_color.b, clear_color.a);
    glClear(GL_COLOR_BUFFER_BIT);

    const auto& verts = batch.vertices();
    // An empty scene is finished here: the picture is the clear colour alone.
    if (verts.empty()) return;
    glEnable(GL_BLEND);
    // Alpha has its own factors so that it adds up as coverage: a half transparent sprite over an
    // opaque ground gives 0.5 + 1 * 0.5 = 1. With the colour factors it would be 0.25 + 0.5 =
    // 0.75, and the picture would turn see-through.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(g.sprite_program);
    glUniform2f(g.sprite_target_size, float(size.x), float(size.y));
    glUniform1i(g.sprite_texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(g.vao);
    // Must follow the binding of `vao`, as growing the index buffer binds it into the current
    // vertex array.
    g.ensure_indices(verts.size() / 4);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    size_t bytes = verts.size() * sizeof(BatchVertex);
    // A fresh store each frame lets the driver keep drawing from last frame's without a stall.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::max(bytes, g.vbo_bytes)), nullptr,
                 GL_STREAM_DRAW);
    g.vbo_bytes = std::max(bytes, g.vbo_bytes);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), verts.data());
    // Runs are drawn in batch order, since with blending and no depth test later quads cover
    // earlier ones. The last argument is a byte offset into the index buffer: a run starting at
    // quad 10 begins at index 60, byte 240.
    for (const BatchRun& run : batch.runs()) {
        glBindTexture(GL_TEXTURE_2D, g.texture_for(run.texture, textures));
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(run.quad_count * 6), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<uintptr_t>(run.first_quad) * 6 * sizeof(uint32_t)));
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

void GlRenderer::set_redraw_only_on_change(bool on) {
    redraw_only_on_change_ = on;
    // While the option is off the records are not kept up to date, so turning it on without
    // forgetting them could match a scene from long ago and skip a needed draw.
    invalidate();
}

void GlRenderer::invalidate() {
    impl_->drawn.valid = false;
    impl_->presented.valid = false;
}

void GlRenderer::present(const PostEffect* effect, double time_seconds) {
    Impl& g = *impl_;
    presented_ = true;
    if (redraw_only_on_change_) {
        const PostEffect* shown = effect && effect->stand_in ? effect->stand_in.get() : effect;
        Impl::Presented now{true,
                            effect,
                            effect ? effect->version() : 0,
                            shown ? shown->version() : 0,
                            effect && effect->enabled,
                            view_,
                            window_size_,
                            bars_color};
        const Impl::Presented& was = g.presented;
        // Must be worked out before the record is overwritten below, because `was` refers to that
        // same record.
        const bool same =
            was.valid && was.effect == now.effect && was.effect_version == now.effect_version &&
            was.shown_version == now.shown_version && was.enabled == now.enabled &&
            was.view == now.view && was.window == now.window && was.bars.r == now.bars.r &&
            was.bars.g == now.bars.g && was.bars.b == now.bars.b;
        const bool moves = shown && now.enabled && shown->animated;
        g.presented = now;
        // Skipping needs all four: the same inputs, a view picture left alone by the last
        // draw_batch, no animation, and an existing framebuffer to have presented from.
        if (same && !scene_drawn_ && !moves && g.fbo) {
            presented_ = false;
            return;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, window_size_.x, window_size_.y);
    // Bars only where the view leaves room for them: the pass below covers its whole rectangle.
    const bool covers = view_.x <= 0 && view_.y <= 0 && view_.x + view_.width >= window_size_.x &&
                        view_.y + view_.height >= window_size_.y;
    if (!covers || !g.fbo) {
        glClearColor(bars_color.r, bars_color.g, bars_color.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (!g.fbo) return;

    Impl::PostProgram* prog = nullptr;
    if (effect && effect->stand_in) effect = effect->stand_in.get();
    if (effect && effect->enabled) prog = g.post_program(*effect);
    // The parameters belong to the effect that is not shown, so it is dropped here and the loop
    // below sets none of them on the pass-through program.
    if (!prog) {
        static const PostEffect pass = PostEffect::pass_through();
        prog = g.post_program(pass);
        effect = nullptr;
    }
    // GL counts window rows from the bottom.
    glViewport(view_.x, window_size_.y - view_.y - view_.height, view_.width, view_.height);
    glDisable(GL_BLEND);
    glUseProgram(prog->id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g.fbo_texture);
    // Uniforms are set on every pass, since the program may be shared by effects with other
    // values. Those the source does not use have location -1 and are ignored.
    glUniform1i(prog->picture, 0);
    glUniform4fv(prog->picture_rect, 1, g.picture_rect);
    glUniform2f(prog->view_size, float(view_.width), float(view_.height));
    glUniform2f(prog->window_size, float(window_size_.x), float(window_size_.y));
    glUniform1f(prog->time, static_cast<float>(time_seconds));
    if (effect) {
        for (const auto& [name, value] : effect->parameters()) {
            // Locations are looked up once per name and program, and a result of -1 is cached as
            // well.
            auto it = prog->locations.find(name);
            if (it == prog->locations.end())
                it = prog->locations.emplace(name, glGetUniformLocation(prog->id, name.c_str()))
                         .first;
            GLint loc = it->second;
            if (loc < 0) continue;  // declared but unused: the compiler dropped it
            std::visit(
                [loc](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, float>)
                        glUniform1f(loc, v);
                    else if constexpr (std::is_same_v<T, Vec2>)
                        glUniform2f(loc, v.x, v.y);
                    else if constexpr (std::is_same_v<T, bool>)
                        glUniform1i(loc, v ? 1 : 0);
                    else if constexpr (std::is_same_v<T, Color>)
                        glUniform4f(loc, v.r, v.g, v.b, v.a);
                    else
                        glUniform1i(loc, v);
                },
                value);
        }
    }
    glBindVertexArray(g.empty_vao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
}

namespace {
// Reads whatever framebuffer is bound, so the caller binds it first. GL delivers the bottom row
// first; the flip puts the top row first, as in other images.
Image read_pixels(int w, int h) {
    Image img(w, h);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    img.flip_vertically();
    return img;
}
}  // namespace

// Reads the back buffer, whose contents are undefined after a swap, so call it between present and
// the swap.
Result<Image> GlRenderer::capture() {
    if (window_size_.x <= 0 || window_size_.y <= 0)
        return Result<Image>::fail("the window has no size");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    Image img = read_pixels(window_size_.x, window_size_.y);
    // The window shows an opaque picture whatever alpha the effect wrote.
    for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
    return Result<Image>::ok(std::move(img));
}

Result<Image> GlRenderer::capture_view() {
    if (!impl_->fbo) return Result<Image>::fail("nothing was drawn yet");
    glBindFramebuffer(GL_FRAMEBUFFER, impl_->fbo);
    // The size is the framebuffer's, not the view's: with native drawing it can hold one more
    // column or row for the scroll fraction. Alpha is returned as drawn.
    Image img = read_pixels(impl_->fbo_size.x, impl_->fbo_size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return Result<Image>::ok(std::move(img));
}

}  // namespace sb
