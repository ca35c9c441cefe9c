/*
 * Supplies the sprites, sounds, chain strips and shape helpers that mechanisms are built from. The
 * parts can be constructed outside a tree: they store names and paths, and ready() turns these
 * into frames or streams. Sheets go through a cache shared by sprites and chain strips. The two
 * delaying helpers hold a handle to their node, so work put off for later is dropped if the node
 * has gone.
 */
#include "game/mechanisms/mechanism_kit_1.hpp"

#include <algorithm>
#include <map>

#include "engine/audio/audio_stream.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/sprite_frames.hpp"
#include "engine/render/texture_registry.hpp"
#include "game/state/global.hpp"

namespace sb::game {

// The registry comes from the node's tree, so a node outside a tree gets nullptr and nothing is
// cached for it; a later call from inside one can still load the sheet.
std::shared_ptr<SpriteFrames> mechanism_frames(const Node& node, const std::string& sheet) {
    SceneTree* tree = node.tree();
    TextureRegistry* textures = tree ? tree->find_service<TextureRegistry>() : nullptr;
    if (!textures || textures->base_dir().empty()) return nullptr;
    // Parsed once per registry: a level reset builds every sprite anew.
    static std::map<std::pair<const TextureRegistry*, std::string>, std::shared_ptr<SpriteFrames>>
        loaded_mechanism_sheets;
    // The registry is part of the key because the frames are loaded against its textures and
    // cannot stand in for those of another registry.
    auto key = std::make_pair(static_cast<const TextureRegistry*>(textures), sheet);
    auto it = loaded_mechanism_sheets.find(key);
    if (it != loaded_mechanism_sheets.end()) return it->second;
    auto frames = SpriteFrames::load(textures->base_dir() / (std::string(MECHANISM_SHEETS) + sheet),
                                     *textures);
    loaded_mechanism_sheets.emplace(key, frames);
    return frames;
}

// --- SheetSprite
// ----------------------------------------------------------------------------------

SheetSprite::SheetSprite(std::string name, std::string sheet, std::string animation, int frame)
    : AnimatedSprite2D(std::move(name)),
      sheet_(std::move(sheet)),
      shown_(std::move(animation)),
      shown_frame_(frame) {}

void SheetSprite::show(const std::string& animation, int frame) {
    // Stored before the check for frames, so that a picture chosen before ready() is the one
    // ready() shows.
    shown_ = animation;
    shown_frame_ = frame;
    if (!sprite_frames) return;
    set_animation(animation);
    set_frame(frame);
}

void SheetSprite::ready() {
    // Frames assigned beforehand are kept, and the sheet is then not looked up.
    if (!sprite_frames) sprite_frames = mechanism_frames(*this, sheet_);
    show(shown_, shown_frame_);
}

// --- MechanismSound
// -------------------------------------------------------------------------------

MechanismSound::MechanismSound(std::string name, std::string path, bool loop)
    : AudioStreamPlayer2D(std::move(name)), path_(std::move(path)), loop_(loop) {
    set_bus(MECHANISM_EFFECTS_BUS);
}

void MechanismSound::set_path(std::string path) {
    if (path == path_) return;
    path_ = std::move(path);
    // Before ready() only the path changes, since ready() will load it; afterwards the new sound
    // has to be loaded at once.
    if (is_ready()) load();
}

void MechanismSound::load() {
    ResourceCache& res = Global::get().resources();
    if (!path_.empty() && res.exists(path_)) set_stream(load_audio_sample(res, path_));
    set_looping(loop_);
}

void MechanismSound::ready() {
    load();
}

void MechanismSound::play_sound(float pitch) {
    // Counted whether or not a stream was loaded, so plays() tells how often the sound was asked
    // for, not how often it was heard.
    ++plays_;
    sounding_ = true;
    set_pitch_scale(pitch);
    play();
}

void MechanismSound::play_unless_playing() {
    // Tests the flag, which only stop_sound() clears, so a caller must pair the two to start the
    // sound again. The restart keeps the pitch last set instead of going back to 1.
    if (sounding_) return;
    play_sound(pitch_scale());
}

void MechanismSound::stop_sound() {
    sounding_ = false;
    stop();
}

// --- ChainStrip
// -----------------------------------------------------------------------------------

ChainStrip::ChainStrip(std::string name, std::string sheet, std::string animation, float period)
    : Node2D(std::move(name)),
      sheet_(std::move(sheet)),
      animation_(std::move(animation)),
      period_(std::max(1.0f, period)) {}

// The period is held to at least 1 px in the constructor because draw() steps by it; a period of
// zero would never reach the end of its loop.
void ChainStrip::ready() {
    frames_ = mechanism_frames(*this, sheet_);
}

void ChainStrip::draw(Canvas& canvas, const Transform2D& xf, const Color& color, int z) {
    if (!frames_ || height <= 0.0f) return;
    const SpriteAnimation* a = frames_->animation(animation_);
    if (!a || a->frames.empty()) return;
    const SpriteFrame& f = a->frames.front();
    const float width = f.region.size.x;
    for (float y = 0.0f; y < height; y += period_) {
        // A height of 40 with a period of 16 draws pieces of 16, 16 and 8 px at y = 0, 16 and 32.
        // Region and size shrink together, so the last piece is cut, not squashed.
        const float piece = std::min(period_, height - y);
        SpriteDraw d;
        d.texture = f.texture.id;
        d.region = {f.region.position, {width, piece}};
        d.transform = xf * Transform2D::make({-width * 0.5f, y}, 0.0f, {1.0f, 1.0f});
        d.size = {width, piece};
        d.modulate = color;
        d.z = z;
        canvas.draw_sprite(d);
    }
}

// --- shapes
// -----------------------------------------------------------------------------------------

CollisionShape2D* add_rect_shape(Node* parent, const char* name, Vec2 size, Vec2 at) {
    auto* shape = parent->add<CollisionShape2D>(name);
    shape->set_rect(size);
    shape->position = at;
    return shape;
}

void call_next_frame(Node& owner, std::function<void()> fn) {
    SceneTree* t = owner.tree();
    // Without a tree there is no next frame to wait for, and `fn` is dropped without being run.
    if (!t) return;
    Handle<Node> alive(&owner);
    t->process_frame.connect(
        &owner,
        [alive, fn = std::move(fn)](double) {
            if (alive) fn();
        },
        CONNECT_ONE_SHOT);
}

void set_shape_disabled_deferred(CollisionShape2D* shape, bool disabled) {
    if (!shape) return;
    // The shape may be freed between this call and the deferred one, so the handle is tested again
    // there.
    Handle<CollisionShape2D> h(shape);
    shape->call_deferred([h, disabled] {
        if (h) h->set_disabled(disabled);
    });
}

}  // namespace sb::game
