/*
 * Turns a JSON sheet description into named lists of texture regions and answers lookups by
 * animation name. `load` reads the file and hands its text to `parse`, which gets the sheet from
 * the registry and cuts it into cells. When either step fails, `load` logs the reason and returns
 * an object from `make_placeholder`. That object has an empty animation map but a valid fallback
 * texture, and the fallback is what makes `is_placeholder` true and `animation` answer any name.
 */
#include "engine/render/sprite_frames.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/resource/resource_cache.hpp"

namespace sb {

// An animation already stored under this name is overwritten in place, so a pointer obtained
// earlier from `animation` then shows the new content.
void SpriteFrames::add_animation(const std::string& name, SpriteAnimation animation) {
    animations_[name] = std::move(animation);
}

// Looks only at the map, so for a placeholder this is false even for names that `animation` still
// answers.
bool SpriteFrames::has_animation(const std::string& name) const {
    return animations_.count(name) != 0;
}

// The pointer leads into a map node, which does not move when other animations are added; it lives
// as long as this object.
const SpriteAnimation* SpriteFrames::animation(const std::string& name) const {
    auto it = animations_.find(name);
    if (it != animations_.end()) return &it->second;
    return is_placeholder() ? &fallback_animation_ : nullptr;
}

// Names come out in the map's sorted order, not in the order of the description.
std::vector<std::string> SpriteFrames::animation_names() const {
    std::vector<std::string> names;
    for (const auto& [n, a] : animations_) names.push_back(n);
    return names;
}

// Counts through `animation`, so a placeholder reports 1 for any name, while an unknown name in a
// loaded description reports 0.
int SpriteFrames::frame_count(const std::string& name) const {
    const SpriteAnimation* a = animation(name);
    return a ? static_cast<int>(a->frames.size()) : 0;
}

std::shared_ptr<SpriteFrames> SpriteFrames::make_placeholder(const Texture& placeholder) {
    auto f = std::make_shared<SpriteFrames>();
    f->fallback_ =
        SpriteFrame{placeholder, Rect2{{}, {float(placeholder.size.x), float(placeholder.size.y)}}};
    f->fallback_animation_.frames = {f->fallback_};
    return f;
}

Result<std::shared_ptr<SpriteFrames>> SpriteFrames::parse(const std::string& json_text,
                                                          const std::filesystem::path& json_path,
                                                          TextureRegistry& textures) {
    using R = Result<std::shared_ptr<SpriteFrames>>;
    const std::string where = std::filesystem::absolute(json_path).string() + ": ";
    // With exceptions turned off by the last argument, malformed text gives a discarded value,
    // which the next check turns into an error.
    nlohmann::json doc = nlohmann::json::parse(json_text, nullptr, false);
    if (doc.is_discarded()) return R::fail(where + "not valid JSON");
    if (!doc.is_object()) return R::fail(where + "the description is not an object");
    if (!doc.contains("image") || !doc["image"].is_string())
        return R::fail(where + "\"image\" must be a file name");
    // A missing key yields a JSON null, which fails the array test below, so absent and malformed
    // sizes share one message.
    const auto& fs = doc.value("frame_size", nlohmann::json());
    if (!fs.is_array() || fs.size() != 2 || !fs[0].is_number_integer() ||
        !fs[1].is_number_integer() || fs[0].get<int>() <= 0 || fs[1].get<int>() <= 0)
        return R::fail(where + "\"frame_size\" must be two positive integers");
    if (!doc.contains("animations") || !doc["animations"].is_object())
        return R::fail(where + "\"animations\" must be an object");

    std::filesystem::path image_path = json_path.parent_path() / doc["image"].get<std::string>();
    // A sheet that cannot be read does not fail the parse: the registry returns its placeholder,
    // and the animations are built on that.
    Texture sheet = textures.load(image_path.string());
    const int fw = fs[0].get<int>(), fh = fs[1].get<int>();
    // A missing sheet is already reported; its frames show the placeholder whole.
    const bool missing = textures.is_placeholder(sheet.id);
    // Only whole cells count: a sheet 70 pixels wide with 16-pixel cells has 4 columns and leaves
    // 6 pixels unused. The minimum of 1 keeps `cell % columns` below from dividing by zero.
    const int columns = missing ? 1 : std::max(sheet.size.x / fw, 1);
    const int cells = missing ? 1 : columns * std::max(sheet.size.y / fh, 1);

    auto frames = std::make_shared<SpriteFrames>();
    if (doc.contains("origin")) {
        const auto& o = doc["origin"];
        if (!o.is_array() || o.size() != 2 || !o[0].is_number() || !o[1].is_number())
            return R::fail(where + "\"origin\" must be two numbers");
        frames->origin = Vec2{o[0].get<float>(), o[1].get<float>()};
    }
    for (const auto& [name, a] : doc["animations"].items()) {
        if (!a.is_object()) return R::fail(where + "animation \"" + name + "\" is not an object");
        SpriteAnimation anim;
        // "speed" is read after "fps", so it wins when both are given. Zero is accepted, negative
        // values are not.
        for (const char* key : {"fps", "speed"}) {
            if (!a.contains(key)) continue;
            if (!a[key].is_number() || a[key].get<double>() < 0.0)
                return R::fail(where + "animation \"" + name + "\": \"" + key +
                               "\" must be a number of at least 0");
            anim.speed = a[key].get<double>();
        }
        if (a.contains("loop")) {
            if (!a["loop"].is_boolean())
                return R::fail(where + "animation \"" + name +
                               "\": \"loop\" must be true or false");
            anim.loop = a["loop"].get<bool>();
        }
        // Rejecting an empty list guarantees that each parsed animation has at least one frame.
        if (!a.contains("frames") || !a["frames"].is_array() || a["frames"].empty())
            return R::fail(where + "animation \"" + name +
                           "\": \"frames\" must be a list of cell numbers");
        for (const auto& f : a["frames"]) {
            if (!f.is_number_integer())
                return R::fail(where + "animation \"" + name + "\": a frame is not a cell number");
            long cell = f.get<long>();
            // The real sheet's size is unknown here, so cell numbers are not range checked. One
            // frame is still added per listed cell, which keeps the frame count as described.
            if (missing) {
                anim.frames.push_back(
                    {sheet, Rect2{{}, {float(sheet.size.x), float(sheet.size.y)}}});
                continue;
            }
            if (cell < 0 || cell >= cells)
                return R::fail(where + "animation \"" + name + "\": cell " + std::to_string(cell) +
                               " lies outside the sheet of " + std::to_string(cells) + " cells");
            // The remainder gives the column and the quotient the row: with 4 columns of 16 x 16
            // cells, cell 6 is column 2, row 1, and its region starts at (32, 16).
            Rect2 r{{float((cell % columns) * fw), float((cell / columns) * fh)},
                    {float(fw), float(fh)}};
            anim.frames.push_back({sheet, r});
        }
        frames->add_animation(name, std::move(anim));
    }
    return R::ok(frames);
}

std::shared_ptr<SpriteFrames> SpriteFrames::load(const std::filesystem::path& path,
                                                 TextureRegistry& textures) {
    std::filesystem::path full = path;
    // `read_file` is not given the base folder, so the path is joined here; `parse` then receives
    // the joined path and looks for the image beside it.
    if (full.is_relative() && !textures.base_dir().empty()) full = textures.base_dir() / full;
    auto text = read_file(full, MAX_DESCRIPTION_BYTES);
    if (!text) {
        log::error("sprite frames: cannot load " + text.error() + "; drawing a placeholder");
        return make_placeholder(textures.placeholder());
    }
    auto parsed = parse(*text, full, textures);
    if (!parsed) {
        log::error("sprite frames: cannot load " + parsed.error() + "; drawing a placeholder");
        return make_placeholder(textures.placeholder());
    }
    return *parsed;
}

}  // namespace sb
