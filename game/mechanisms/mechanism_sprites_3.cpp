/*
 * Loads sprite sheets and sounds for mechanisms and picks the clock for their tweens. Sheets
 * depend on the texture registry found through the node's tree, while sounds come from the global
 * resource cache.
 */
#include "game/mechanisms/mechanism_sprites_3.hpp"

#include "engine/audio/audio_stream.hpp"
#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/render/texture_registry.hpp"
#include "game/state/global.hpp"

namespace sb::game {

std::shared_ptr<SpriteFrames> mechanism_frames(const Node& node, const std::string& json,
                                               std::initializer_list<const char*> names) {
    SceneTree* tree = node.tree();
    TextureRegistry* textures = tree ? tree->find_service<TextureRegistry>() : nullptr;
    if (textures && !textures->base_dir().empty())
        return SpriteFrames::load(textures->base_dir() / json, *textures);
    // Each name gets one empty frame that does not loop, so a lookup by name finds an animation
    // with a frame in it even though there is no picture.
    auto frames = std::make_shared<SpriteFrames>();
    for (const char* n : names) {
        SpriteAnimation a;
        a.frames.push_back(SpriteFrame{});
        a.loop = false;
        frames->add_animation(n, a);
    }
    return frames;
}

template <class Base>
void give_mechanism_sound(BasicAudioPlayer<Base>* player, const std::string& path) {
    ResourceCache& res = Global::get().resources();
    if (player && !player->stream() && res.exists(path))
        player->set_stream(load_audio_sample(res, path));
}

// The template's body is visible only in this source file, so a player with another base needs its
// own line here or its callers will not link.
template void give_mechanism_sound<Node>(BasicAudioPlayer<Node>*, const std::string&);
template void give_mechanism_sound<Node2D>(BasicAudioPlayer<Node2D>*, const std::string&);

void use_fixed_step_clock(Tween& tween) {
    tween.set_process_mode(Tween::Clock::Physics);
}

}  // namespace sb::game
