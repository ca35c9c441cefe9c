// Named animations of a sprite: frames (each a texture region), frames per second and looping.
//
// The description on disk is JSON beside its sheet:
//   {"image": "player.png", "frame_size": [16, 16],
//    "animations": {"idle": {"frames": [0, 1, 2, 1], "speed": 8, "loop": true}}}
// Frames are cells of the sheet numbered row by row from 0. "image" is relative to the JSON file.
// "speed" (or "fps") defaults to 5 and "loop" to true. An optional "origin": [x, y] names the pixel
// of every frame that sits on the sprite's position (feet, a staff's grip).
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/result.hpp"
#include "engine/render/texture_registry.hpp"

namespace sb {

struct SpriteFrame {
    Texture texture;
    Rect2 region;  // in texture pixels
};

struct SpriteAnimation {
    std::vector<SpriteFrame> frames;
    double speed = 5.0;  // frames per second
    bool loop = true;
};

class SpriteFrames {
  public:
    void add_animation(const std::string& name, SpriteAnimation animation);
    bool has_animation(const std::string& name) const;
    // The animation, or nullptr. A description that failed to load answers every name with a
    // one-frame placeholder, so the sprite stays visible.
    const SpriteAnimation* animation(const std::string& name) const;
    std::vector<std::string> animation_names() const;
    int frame_count(const std::string& name) const;

    // Reads a description; the error names the file and the reason.
    static Result<std::shared_ptr<SpriteFrames>> parse(const std::string& json_text,
                                                       const std::filesystem::path& json_path,
                                                       TextureRegistry& textures);
    // Reads a description from disk; on failure prints one console line and returns placeholder
    // frames (never nullptr).
    static std::shared_ptr<SpriteFrames> load(const std::filesystem::path& path,
                                              TextureRegistry& textures);
    static std::shared_ptr<SpriteFrames> make_placeholder(const Texture& placeholder);
    bool is_placeholder() const { return fallback_.texture.valid(); }

    // The frame pixel placed on the sprite's position, when the sheet names one.
    std::optional<Vec2> origin;

  private:
    std::map<std::string, SpriteAnimation> animations_;
    SpriteFrame fallback_;
    SpriteAnimation fallback_animation_;
};

}  // namespace sb
