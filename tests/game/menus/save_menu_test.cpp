// What the save menu shows for a file: its numbers, the modifier count and its dimming, the time
// in speedrun mode, the preview variant; stepping wraps and a started file becomes the default.
#include "engine/render/sprite2d.hpp"
#include "game/input/general_input_controller.hpp"
#include "tests/game/menus/menu_test_support.hpp"
#include "tests/game/scene_outline.hpp"

namespace sb::game::testing {
namespace {

class FakePreviews : public sb::Node, public LevelPreviewsCalls {
  public:
    FakePreviews() : Node("level_previews") {}
    std::vector<std::string> asked;
    sb::Texture get_preview(int level, Variant variant) override {
        asked.push_back(std::to_string(level) + "/" + std::to_string(variant));
        return sb::Texture{1, {448, 256}};
    }
};

class SaveMenuTest : public MenuWorld {
  protected:
    void SetUp() override {
        MenuWorld::SetUp();
        previews = main->add<FakePreviews>();
        menus->level_previews = previews;
        open_main_menu();
    }
    void store(int file, const Record& record) {
        main->save_load->save_data(SaveLoad::save_file_key(file), record);
    }
    SaveMenu* open_on(int file) {
        main->save_load->save_data("default_save_file", file);
        menus->load_save_menu();
        frames(2);
        return screen<SaveMenu>();
    }
    std::vector<std::string> info(SaveMenu* m) {
        return {m->save_info_labels[0]->text, m->save_info_labels[1]->text,
                m->save_info_labels[2]->text, m->save_info_labels[3]->text};
    }
    FakePreviews* previews = nullptr;
};

TEST_F(SaveMenuTest, AFileNeverStoredIsCreatedEmpty) {
    Value data = main->save_load->get_loaded_data();
    data.erase("save_file_7");
    main->save_load->delete_data("save_file_7");
    SaveMenu* m = open_on(7);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(info(m), (std::vector<std::string>{"7", "000", "00000", "0:00:00"}));
    EXPECT_TRUE(save_file_record(7).is_object());
    EXPECT_FALSE(m->preview_image->visible);
    EXPECT_EQ(m->labels[2]->text, "MODIFIERS");
    EXPECT_EQ(m->labels[2]->modulate.a, 1.0f);
}

TEST_F(SaveMenuTest, AFileShowsItsRecordModifiersAndPicture) {
    Record record = SaveLoad::fresh_save_file_record();
    record["level"] = 42;
    record["retries"] = 123;
    record["time"] = 3725.75;
    record["speedrun_time"] = 10.25;
    record["intro_cutscene"] = true;
    record["cutscenes"] = 1;
    record["mirror"] = 2;
    record["swap"] = 1;
    store(4, record);
    SaveMenu* m = open_on(4);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(info(m), (std::vector<std::string>{"4", "042", "00123", "1:02:05"}));
    EXPECT_EQ(m->modifier_count(), 3);
    EXPECT_EQ(m->labels[2]->text, "MODIFIERS (3)");
    EXPECT_FLOAT_EQ(m->labels[2]->modulate.a, 0.6f);  // played: its modifiers are fixed
    // Mirror "random" counts as off for the picture: only the swapped one.
    ASSERT_FALSE(previews->asked.empty());
    EXPECT_EQ(previews->asked.back(), "42/" + std::to_string(LevelPreviewsCalls::SWAP));
    EXPECT_TRUE(m->preview_image->visible);

    // In speedrun mode the speedrun time shows, with milliseconds only where the file's timer is
    // on.
    Global::get().speedrun_mode = true;
    menus->load_save_menu();
    frames(2);
    EXPECT_EQ(screen<SaveMenu>()->save_info_labels[3]->text, "0:00:10");
    record["speedrun_timer"] = 1;
    store(4, record);
    menus->load_save_menu();
    frames(2);
    EXPECT_EQ(screen<SaveMenu>()->save_info_labels[3]->text, "0:00:10:250");
    Global::get().speedrun_mode = false;

    // Progress through a random order shows its position, not the level.
    record["random_levels_index"] = 9;
    store(4, record);
    menus->load_save_menu();
    frames(2);
    EXPECT_EQ(screen<SaveMenu>()->save_info_labels[1]->text, "009");
}

TEST_F(SaveMenuTest, SteppingWrapsFromEveryEntryButBack) {
    SaveMenu* m = open_on(1);
    ASSERT_NE(m, nullptr);
    tap("ui_left");
    EXPECT_EQ(m->current_save_file(), 9);
    tap("ui_right");
    EXPECT_EQ(m->current_save_file(), 1);
    // From "delete" a step goes back to the file row first.
    for (int i = 0; i < 3; ++i) tap("ui_down");
    tap("ui_right");
    EXPECT_EQ(selection(), 0);
    EXPECT_EQ(m->current_save_file(), 2);
    // On "back" it does nothing.
    for (int i = 0; i < 4; ++i) tap("ui_down");
    tap("ui_right");
    EXPECT_EQ(m->current_save_file(), 2);
    EXPECT_EQ(selection(), 4);
}

TEST_F(SaveMenuTest, ConfirmingTheFileRowMovesToPlayAndStartingStoresTheDefault) {
    SaveMenu* m = open_on(1);
    ASSERT_NE(m, nullptr);
    tap("ui_right");
    tap("ui_accept");
    EXPECT_EQ(selection(), 1);
    frames(15);
    tap("ui_accept");
    frames(2);
    EXPECT_EQ(main->save_load->get_loaded_data()["default_save_file"], 2);
    EXPECT_EQ(loader->save_file(), 2);
    // The menu opens on it next time.
    menus->load_save_menu();
    frames(2);
    EXPECT_EQ(screen<SaveMenu>()->current_save_file(), 2);
}

// The screen's nodes, where they sit, and which of them the lists and the screen's handles hold.
class PhoneSaveMenuTest : public SaveMenuTest {
  protected:
    bool mobile_build() const override { return true; }
    void switch_device(int device) {
        GeneralInputController* input = main->general_input_controller.get();
        input->last_action_device = device;
        input->device_changed.emit(device);
        frames(2);
    }
};

// The save menu and its delete question share one arrow. On a device change only the list in
// use places it: the menu's own while the question is closed, the question's while it is open.
TEST_F(PhoneSaveMenuTest, PhoneDeviceChangePlacesTheSharedArrowForTheListInUse) {
    SaveMenu* m = open_on(1);
    ASSERT_NE(m, nullptr);
    OptionList* list = m->options.get();
    OptionList* question = m->delete_options_controller->options.get();
    sb::Node2D* arrow = list->selection_arrow.get();
    ASSERT_TRUE(list && question && arrow);
    ASSERT_EQ(question->selection_arrow.get(), arrow);
    auto placed_by = [arrow](OptionList* owner) {
        const Vec2 at = arrow->global_position();
        owner->select_option(0);  // where the owner itself puts it for its option 0
        return at == arrow->global_position();
    };

    switch_device(GeneralInputController::DEVICE_TOUCH);
    EXPECT_FALSE(arrow->visible);
    switch_device(GeneralInputController::DEVICE_CONTROLLER);
    EXPECT_TRUE(arrow->visible);
    EXPECT_EQ(list->get_current_selection(), 0);
    EXPECT_TRUE(placed_by(list));

    m->delete_options_controller->initialize(1);
    frames(3);
    switch_device(GeneralInputController::DEVICE_TOUCH);
    switch_device(GeneralInputController::DEVICE_CONTROLLER);
    EXPECT_TRUE(arrow->visible);
    EXPECT_TRUE(placed_by(question));
}

TEST(SaveMenuLayout, NodesPlacesListsAndHandles) {
    auto built = build_save_menu();
    auto* menu = dynamic_cast<SaveMenu*>(built.get());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(outline(*menu), R"(save_menu
  background z -10 size 448,256
  options
  selection_arrow z 2
  < at 0,22
    previous
    save_text
    save_number
    next
  save_file_options
    play at 224,70 box 224,16
    modifiers at 224,94 box 224,16
    delete at 224,118 box 224,16
    back at 224,142 box 224,16
  preview_frame at 47,57 z -5 size 146,84
  preview_mask at 48,58 z -4 size 144,82
  preview_image at 48,58 z -3 hidden
  caption_0 at 24,152
  value_0 at 24,152 box 192,16
  caption_1 at 24,172
  value_1 at 24,172 box 192,16
  caption_2 at 24,192
  value_2 at 24,192 box 192,16
  delete_question hidden
    question at 224,70 box 224,16
    yes at 224,102 box 224,16
    no at 224,122 box 224,16
  delete_options_controller
    options
)");
    auto names = [](const auto& handles) {
        std::string out;
        for (const auto& h : handles) out += (h ? h->name() : std::string("-")) + " ";
        return out;
    };
    EXPECT_EQ(names(menu->options->options), "< play modifiers delete back ");
    EXPECT_EQ(
        names(menu->labels),
        "save_text play modifiers delete back caption_0 caption_1 caption_2 question yes no ");
    EXPECT_EQ(names(menu->save_info_labels), "save_number value_0 value_1 value_2 ");
    DeleteOptionsController* question = menu->delete_options_controller.get();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(names(question->options->options), "yes no ");
    EXPECT_EQ(names(question->answer_labels), "yes no ");
    EXPECT_EQ(question->question_label.get(), menu->labels[8].get());
    EXPECT_EQ(question->question->name(), "delete_question");
    EXPECT_EQ(menu->save_file_options->name(), "save_file_options");
    EXPECT_EQ(question->options->selection_arrow.get(), menu->options->selection_arrow.get());
    EXPECT_EQ(menu->get_node_as<MenuLabel>("</previous")->text, "<");
    EXPECT_EQ(menu->get_node_as<MenuLabel>("</next")->text, ">");
}

}  // namespace
}  // namespace sb::game::testing
