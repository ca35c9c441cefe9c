// What the two loaders ask of the main scene's other controllers, as small interfaces. A
// controller's class derives from its interface; the loader holds each controller as a node handle
// and calls it through `as_calls`, so an empty field, or a node that does not offer the calls, is
// simply skipped. That lets the loader run before every controller exists.
#pragma once

#include "engine/core/handle.hpp"
#include "engine/core/node.hpp"
#include "game/state/loader_calls.hpp"
#include "game/state/save_records.hpp"

namespace sb::game {

// The music controller.
class MusicControllerCalls {
  public:
    virtual ~MusicControllerCalls() = default;
    virtual void play_levels_music(int music_level) = 0;
    virtual void change_level_music(int music_level) = 0;
    virtual void death_distortion() = 0;
    virtual void reset_last_level_music() = 0;
    // Fades a layer of the final level's music in and the others out.
    virtual void change_to_layer(int /*layer_index*/) {}
};

// The CRT effect.
class CrtShaderCalls {
  public:
    virtual ~CrtShaderCalls() = default;
    virtual void death_distortion() = 0;
};

// The screen scaler.
class ScreenScalerCalls {
  public:
    virtual ~ScreenScalerCalls() = default;
    virtual void adapt_level_screen_for_mobile() = 0;
    virtual void restore_normal_screen_for_mobile() = 0;
};

// One of the four on-screen touch controls. Only the two sticks answer `is_touch_controller`.
class TouchControlCalls {
  public:
    virtual ~TouchControlCalls() = default;
    virtual void enable() = 0;
    virtual void disable() = 0;
    virtual void reset() {}
    virtual bool is_touch_controller() const { return false; }
    virtual bool is_touching() const { return false; }
};

// The root of the tutorial level.
class TutorialLevelCalls {
  public:
    virtual ~TutorialLevelCalls() = default;
    virtual void set_general_input_controller(sb::Node* input_tracker) = 0;
    virtual void set_keys() = 0;
    virtual void mirror_tutorial() = 0;
    virtual void swap_tutorial() = 0;
};

// The root of the final level.
class FinalLevelCalls {
  public:
    virtual ~FinalLevelCalls() = default;
    virtual void set_menu_loader(sb::Node* menu_loader) = 0;
};

// What the menus ask of the music controller.
class MenuMusicCalls {
  public:
    virtual ~MenuMusicCalls() = default;
    virtual void play_main_menu_music() = 0;
    virtual void pause_music() = 0;
    virtual void resume_music() = 0;
    virtual void stop_music() = 0;
    virtual void add_queue_cooldown() = 0;
};

// The story cutscene (intro, or the ending before the final level).
class StoryCutsceneCalls {
  public:
    virtual ~StoryCutsceneCalls() = default;
    // The references, handed over before it enters.
    virtual void hand_over(sb::Node* menu_loader, sb::Node* music_controller,
                           sb::Node* level_loader, sb::Node* input_tracker, int save_file,
                           const StoryRecord& data) = 0;
    virtual void set_intro() = 0;
    virtual void set_ending() = 0;
    // Skips it.
    virtual void end() = 0;
    virtual void reload_lines() = 0;
    virtual void set_active(bool active) = 0;
    virtual void show_mobile_pause_icon() {}
};

// The end credits.
class EndCreditsCalls {
  public:
    virtual ~EndCreditsCalls() = default;
    virtual void hand_over(sb::Node* menu_loader) = 0;
};

// The screen scaler's container of the menus' touch areas.
class ClickableAreasCalls {
  public:
    virtual ~ClickableAreasCalls() = default;
    virtual sb::Node* clickable_areas_container() = 0;
};

// The controller behind `handle` as `Calls`, or nullptr when the field is empty or the node does
// not offer those calls.
template <class Calls, class N>
Calls* as_calls(const sb::Handle<N>& handle) {
    return dynamic_cast<Calls*>(handle.get());
}
template <class Calls>
Calls* as_calls(sb::Node* node) {
    return dynamic_cast<Calls*>(node);
}

}  // namespace sb::game
