// What every screen the menu loader creates has in common: the references the loader hands over
// before the screen enters (each screen uses the ones it needs), the set-up calls the loader makes,
// its option list, and helpers to build themed labels.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"
#include "engine/render/label.hpp"
#include "engine/render/texture_registry.hpp"
#include "game/menus/option_list.hpp"
#include "game/presentation/ui_sounds.hpp"
#include "game/state/level_constants.hpp"
#include "game/state/loader_calls.hpp"
#include "game/state/save_records.hpp"

namespace sb::game {

class GeneralInputController;
class SaveLoad;
class UiSounds;

// A label of the menus: drawn with the theme of the current language.
class MenuLabel : public sb::Label {
  public:
    explicit MenuLabel(std::string name = "Label") : Label(std::move(name)) {}
    // The theme's vertical offset, applied when drawn so the layout stays put.
    int theme_offset = 0;
    void draw(Canvas& canvas, const Transform2D& xf, const Color& color, int z) override;
};

// The level preview pictures, by level and variant.
class LevelPreviewsCalls {
  public:
    enum Variant { PLAIN = 0, MIRROR = 1, SWAP = 2, MIRROR_SWAP = 3 };
    virtual ~LevelPreviewsCalls() = default;
    // The picture of `level`, or an invalid texture when there is none.
    virtual sb::Texture get_preview(int level, Variant variant) = 0;
};

class MenuScreen : public sb::Node2D, public OptionListController {
  public:
    explicit MenuScreen(std::string name) : Node2D(std::move(name)) {}

    // --- handed over by the menu loader ---------------------------------------------------------
    sb::Handle<sb::Node> menu_loader;
    sb::Handle<UiSounds> ui_sounds;
    sb::Handle<SaveLoad> save_load;
    sb::Handle<GeneralInputController> general_input_controller;
    sb::Handle<sb::Node> subviewport_container;
    sb::Handle<sb::Node> level_previews;
    sb::Handle<sb::Node> level_loader;
    sb::Handle<sb::Node> music_controller;
    sb::Handle<sb::Node> crt_shader;
    // The two loaders behind those handles, or nullptr.
    MenuNavigationCalls* navigation() const {
        return dynamic_cast<MenuNavigationCalls*>(menu_loader.get());
    }
    LevelLoaderCalls* levels() const { return dynamic_cast<LevelLoaderCalls*>(level_loader.get()); }
    const std::array<std::string, LEVEL_COUNT>* level_list = nullptr;
    // The save data as loaded.
    SavedData data;
    bool from_pause = false;
    int save_file = 0;
    bool came_from_controls_menu = false;
    // During a story cutscene (the pause menu).
    bool cutscene = false;
    bool cutscene_is_intro = false;
    sb::Handle<sb::Node> cutscene_instance;

    // --- set in the scene
    // -------------------------------------------------------------------------
    sb::Handle<OptionList> options;
    std::vector<sb::Handle<sb::Node>> clickable_areas;

    // --- calls of the menu loader (each screen answers those it needs) ------------------------
    virtual void initialize() {}
    virtual void initialize_save_file(int /*save_file*/) {}
    // `record`: the story run's record (a fresh one outside story mode).
    virtual void initialize_pause(const StoryRecord& /*record*/, int /*mode*/,
                                  bool /*from_level*/) {}
    virtual void initialize_from_pause(bool /*from_pause*/) {}
    virtual void select_settings_option() {}
    virtual void unlock_last_level() {}
    virtual void play_wizards_fusion_animation() {}

    // --- the option list's controller -----------------------------------------------------------
    void increase(const std::string&, int) override {}
    void decrease(const std::string&, int) override {}
    void cancel() override {}
    void play_selection() override;
    UiSounds* get_ui_sounds() override { return ui_sounds.get(); }
    std::vector<sb::Handle<sb::Node>>* get_clickable_areas() override { return &clickable_areas; }

  protected:
    // Sounds through the interface player, skipped when there is none.
    void play_accept();
    void play_back();
    void play_invalid();
    void play_lateral();
    // A label under `parent` with its top-left at `position`; a box width centres the text in it.
    MenuLabel* add_label(sb::Node* parent, const std::string& name, Vec2 position,
                         float box_width = 0.0f);
    // Gives `label` the theme of the current language.
    void apply_theme(MenuLabel* label);
    // The list and its arrow, under this screen.
    OptionList* make_option_list(const std::string& name = "options");
};

// The text of `key` in upper case, as titles and option labels show it.
std::string tr_upper(const std::string& key);

}  // namespace sb::game
