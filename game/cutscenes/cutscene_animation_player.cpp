/*
 * Drives one sprite child that shows the cutscene's illustrations. play starts an illustration or
 * a fade; the sprite's signals then carry an illustration on, with on_frame_changed starting its
 * sounds and on_finished its hold loop, while process lowers the opacity for a fade. current_
 * names what was started last and illustration_ the picture shown, so the two differ during a
 * fade. The hold loop is told from the illustration proper by the sprite's animation name.
 */
#include "game/cutscenes/cutscene_animation_player.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/scene_tree.hpp"
#include "engine/render/animated_sprite2d.hpp"
#include "engine/render/sprite_frames.hpp"
#include "engine/render/texture_registry.hpp"
#include "game/state/global.hpp"

namespace sb::game {

namespace {
constexpr const char* CUTSCENE_SHEETS = "assets/ui/cutscene/";
constexpr const char* HOLD_SUFFIX = "_hold";
}  // namespace

CutsceneAnimationPlayer::CutsceneAnimationPlayer() : Node2D("animation_player") {
    // The illustrations and fades wait with the level while the pause menu is up.
    set_process_mode(ProcessMode::Pausable);
    auto* sprite = add<sb::AnimatedSprite2D>("illustration");
    sprite->position = {ILLUSTRATION_X, ILLUSTRATION_Y};
    sprite->centered = false;
    sprite->visible = false;
    sprite->frame_changed.connect(this, [this] { on_frame_changed(); });
    sprite->animation_finished.connect(this, [this] { on_finished(); });
    sprite_ = sprite;
}

const std::vector<std::string>& CutsceneAnimationPlayer::illustration_names() {
    static const std::vector<std::string> names = {
        "witch", "queen", "heirs", "queen_wizard", "queen_slash", "halves", "end_queen"};
    return names;
}

bool CutsceneAnimationPlayer::is_illustration(const std::string& name) {
    const auto& names = illustration_names();
    return std::find(names.begin(), names.end(), name) != names.end();
}

void CutsceneAnimationPlayer::ready() {
    // The sheets are read before the first page starts, not in the middle of the typing.
    for (const std::string& name : illustration_names()) sheet(name);
}

// Loads a sheet on first use. Map nodes do not move, so returned pointers stay valid as more
// sheets arrive. Without a tree there is no texture registry to ask, so nothing is stored; a sheet
// that failed to load is stored and not read again.
const CutsceneAnimationPlayer::Sheet* CutsceneAnimationPlayer::sheet(const std::string& name) {
    if (auto it = sheets_.find(name); it != sheets_.end()) return &it->second;
    if (!tree()) return nullptr;
    Sheet made;
    ResourceCache& resources = Global::get().resources();
    const std::string json = std::string(CUTSCENE_SHEETS) + name + ".json";
    made.frames =
        sb::SpriteFrames::load(resources.data_dir() / json, tree()->service<sb::TextureRegistry>());
    // A sheet that cannot be read was reported by the frames' loader; it then has no cues.
    if (auto text = resources.read_text(json)) {
        // With exceptions off, bad JSON gives a discarded value, which is no object, so the sheet
        // gets no cues. An entry "play_slash": {"frame": 12} becomes the pair 12 and play_slash;
        // entries of another shape are skipped.
        auto doc = nlohmann::json::parse(text.value(), nullptr, false);
        if (doc.is_object() && doc.contains("sounds") && doc["sounds"].is_object())
            for (const auto& [sound, cue] : doc["sounds"].items())
                if (cue.is_object() && cue.contains("frame") && cue["frame"].is_number_integer())
                    made.cues.emplace_back(cue["frame"].get<int>(), sound);
    }
    return &sheets_.emplace(name, std::move(made)).first->second;
}

void CutsceneAnimationPlayer::play(const std::string& name) {
    sb::AnimatedSprite2D* sprite = sprite_.get();
    if (!sprite) return;
    if (is_illustration(name)) {
        const Sheet* s = sheet(name);
        if (!s) return;
        current_ = illustration_ = name;
        fading_ = false;
        sprite->sprite_frames = s->frames;
        // An earlier fade may have left the sprite transparent.
        sprite->modulate.a = 1.0f;
        sprite->visible = true;
        sprite->set_animation(name);
        sprite->play(name);
        return;
    }
    if (name == "fade_out" || name == "end_fade_out") {
        current_ = name;
        fading_ = true;
        fade_elapsed_ = 0.0;
    }
}

void CutsceneAnimationPlayer::advance_to_end() {
    sb::AnimatedSprite2D* sprite = sprite_.get();
    if (!sprite) return;
    if (fading_) {
        fade_elapsed_ = FADE_SECONDS;
        // A step of zero applies the final opacity at once, without waiting for the next frame.
        process(0.0);
        return;
    }
    // Once the hold loop runs, its name differs from current_ and there is nothing left to skip.
    if (current_.empty() || sprite->animation() != current_ || !sprite->is_playing()) return;
    // The hold loop's frames are the sheet's last two: the last one shows, then it loops.
    const std::string hold = current_ + HOLD_SUFFIX;
    if (sprite->sprite_frames && sprite->sprite_frames->has_animation(hold)) {
        // The animation changes before the frame, so for set_frame on_frame_changed sees a name
        // other than illustration_ and starts no sound. A hold loop of 2 frames starts at frame 1.
        sprite->set_animation(hold);
        sprite->set_frame(sprite->sprite_frames->frame_count(hold) - 1);
        sprite->play(hold);
    } else {
        sprite->pause();
        sprite->set_frame(sprite->sprite_frames ? sprite->sprite_frames->frame_count(current_) - 1
                                                : 0);
    }
}

bool CutsceneAnimationPlayer::is_playing() const {
    // fading_ stays true after a fade has ended, so the elapsed time decides.
    if (fading_) return fade_elapsed_ < FADE_SECONDS;
    const sb::AnimatedSprite2D* sprite = sprite_.get();
    return sprite && !current_.empty() && sprite->animation() == current_ && sprite->is_playing();
}

int CutsceneAnimationPlayer::shown_frame() const {
    const sb::AnimatedSprite2D* sprite = sprite_.get();
    if (!sprite || illustration_.empty()) return -1;
    // The hold loop shows the sheet's last frames.
    if (sprite->animation() == illustration_ + HOLD_SUFFIX && sprite->sprite_frames) {
        const int sheet_frames = sprite->sprite_frames->frame_count(illustration_);
        const int hold_frames = sprite->sprite_frames->frame_count(sprite->animation());
        // With 20 sheet frames and 2 hold frames, hold frame 1 is 20 - 2 + 1 = 19, the sheet's
        // last.
        return sheet_frames - hold_frames + sprite->frame();
    }
    return sprite->frame();
}

float CutsceneAnimationPlayer::illustration_opacity() const {
    const sb::AnimatedSprite2D* sprite = sprite_.get();
    return sprite && sprite->visible ? sprite->modulate.a : 0.0f;
}

void CutsceneAnimationPlayer::on_frame_changed() {
    sb::AnimatedSprite2D* sprite = sprite_.get();
    // The hold loop numbers its own frames from 0, so without this test it could repeat cues meant
    // for the sheet's first frames.
    if (!sprite || sprite->animation() != illustration_) return;
    const Sheet* s = sheet(illustration_);
    if (!s) return;
    for (const auto& [frame, sound] : s->cues)
        if (frame == sprite->frame() && on_cue) on_cue(sound);
}

void CutsceneAnimationPlayer::on_finished() {
    sb::AnimatedSprite2D* sprite = sprite_.get();
    // Compares with illustration_, not current_, so the hold loop starts even when a fade began
    // meanwhile.
    if (!sprite || sprite->animation() != illustration_) return;
    const std::string hold = illustration_ + HOLD_SUFFIX;
    if (sprite->sprite_frames && sprite->sprite_frames->has_animation(hold)) sprite->play(hold);
}

void CutsceneAnimationPlayer::process(double delta) {
    if (!fading_) return;
    // The clamp keeps the opacity from going below 0; 0.3 of 1.2 seconds gives 1 - 0.25 = 0.75.
    fade_elapsed_ = std::min(FADE_SECONDS, fade_elapsed_ + delta);
    if (sb::AnimatedSprite2D* sprite = sprite_.get())
        sprite->modulate.a = static_cast<float>(1.0 - fade_elapsed_ / FADE_SECONDS);
}

}  // namespace sb::game
