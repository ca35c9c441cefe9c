// The tutorial's root: it labels the key caps of its map with what is actually bound for the
// device used last (the first key of each action on the keyboard, the first controller input on
// a controller), puts a controller picture in place of a set that still has its default
// controller binding, hides everything on a touch screen, and keeps the caps readable and over
// the right heir when the level is mirrored or swapped.
//
// The caps and pictures are objects of the map (`tutorial_key` with an `action`,
// `tutorial_controller` with a `set`), so a designer moves them in Tiled; once the level is built
// they are gathered under `keys`, in one group per set.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"
#include "game/mechanisms/tutorial_key.hpp"
#include "game/presentation/input_names.hpp"
#include "game/state/main_scene_calls.hpp"

namespace sb::game {

class GeneralInputController;

class Tutorial : public sb::Node2D, public TutorialLevelCalls {
  public:
    static constexpr int ACTION_COUNT = 7;
    static constexpr int SETS = 3;  // the left hand's, the right hand's, reset
    // The map's name: its root is a tutorial.
    static constexpr const char* MAP_NAME = "tutorial";

    // The actions of the caps, in order, and the default controller bindings that let a picture
    // stand in (by the English names, Xbox and PlayStation markings).
    static const std::array<const char*, ACTION_COUNT>& actions();
    static const std::array<const char*, ACTION_COUNT>& default_controller_english_names();
    static const std::array<const char*, ACTION_COUNT>& default_controller_english_names_ps();
    // The set an action's cap belongs to (-1 for an unknown action).
    static int set_of(const std::string& action);
    // The set a `tutorial_controller` names ("left", "right", "reset"; -1 for anything else).
    static int set_named(const std::string& name);

    explicit Tutorial(std::string name = MAP_NAME);

    // --- gathered from the map ------------------------------------------------------------------
    std::vector<sb::Handle<TutorialKey>> tutorial_keys;
    std::array<sb::Handle<sb::Node2D>, SETS> input_lrm;
    std::array<sb::Handle<TutorialController>, SETS> controller_lrm;
    sb::Handle<sb::Node2D> keys;
    InputNames input_names;

    sb::Handle<GeneralInputController> general_input_controller;
    int device = -1;

    // Moves the caps and pictures under `keys` (the builder calls it once the map is built).
    void gather();

    void set_general_input_controller(sb::Node* input_tracker) override;
    void set_keys() override;
    void mirror_tutorial() override;
    void swap_tutorial() override;

    // The caps of an action, for tests.
    std::vector<TutorialKey*> caps_of(const std::string& action) const;

  protected:
    void enter_tree() override;

  private:
    sb::InputMap* map() const;
    bool has_default_binding(int index) const;
    bool gathered_ = false;
};

// Registers the tutorial's object types and its root.
void register_tutorial_objects();

}  // namespace sb::game
