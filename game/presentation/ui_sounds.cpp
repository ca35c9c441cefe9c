/*
 * Builds the node of the interface sounds and plays them. build_ui_sounds() creates the players,
 * puts them on one bus and loads the samples; after that the menu sounds go through play_sound(),
 * which picks a player for each. The restart sound skips that choice, because its stream is set
 * once while building.
 */
#include "game/presentation/ui_sounds.hpp"

#include "engine/audio/audio_stream_player.hpp"
#include "game/state/global.hpp"

namespace sb::game {

UiSounds::UiSounds() : Node("ui_sounds") {
    set_process_mode(ProcessMode::Always);
}

void UiSounds::play_sound(const std::shared_ptr<sb::AudioStream>& sound) {
    sb::AudioStreamPlayer* first = ui_players[0].get();
    sb::AudioStreamPlayer* second = ui_players[1].get();
    sb::AudioStreamPlayer* player = first && first->is_playing() ? second : first;
    // Nothing is picked when the first player is missing, or when it is busy and there is no
    // second. In the latter case the first player is used after all and its sound is cut.
    if (!player) player = first ? first : second;
    if (!player) return;
    player->set_stream(sound);
    player->play();
}

void UiSounds::play_reset() {
    if (auto* p = reset_player.get()) p->play();
}

std::unique_ptr<UiSounds> build_ui_sounds() {
    auto sounds = std::make_unique<UiSounds>();
    ResourceCache& files = Global::get().resources();
    auto load = [&files](const char* name) {
        return sb::load_audio_sample(files, std::string("assets/sounds/") + name + ".wav");
    };
    // The order counts for play_sound(): index 0 is tried first and index 1 takes over while it is
    // busy.
    for (size_t i = 0; i < sounds->ui_players.size(); ++i) {
        auto* player = sounds->add<sb::AudioStreamPlayer>("ui_player_" + std::to_string(i + 1));
        player->set_bus(UiSounds::BUS);
        sounds->ui_players[i] = player;
    }
    sounds->accept_sound = load("ui_accept");
    sounds->back_sound = load("ui_back");
    sounds->selection_sound = load("ui_selection");
    sounds->lateral_sound = load("ui_lateral");
    sounds->invalid_sound = load("ui_invalid");
    sounds->remap_sound = load("ui_remap");
    sounds->key_sound = load("ui_key");
    auto* reset = sounds->add<sb::AudioStreamPlayer>("reset_player");
    reset->set_bus(UiSounds::BUS);
    reset->set_stream(load("ui_reset"));
    sounds->reset_player = reset;
    return sounds;
}

}  // namespace sb::game
