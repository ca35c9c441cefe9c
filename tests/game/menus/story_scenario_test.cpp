// A story run as a player makes one, through the real screens and the action map: the main menu,
// the save menu, save file 3, the intro read through, a won level, a pause and a resume, back to
// the menu, the progress kept on disk, and a delete that happens only once confirmed.
#include "tests/game/menus/menu_test_support.hpp"

namespace sb::game::testing {
namespace {

class StoryScenario : public MenuWorld {};

TEST_F(StoryScenario, FromTheMainMenuThroughAWonLevelAndAPauseBackToTheMenu) {
    open_main_menu();
    MainMenu* title = screen<MainMenu>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(selection(), 0);
    EXPECT_FALSE(menus->is_playing());

    tap("ui_accept");  // play
    SaveMenu* saves = screen<SaveMenu>();
    ASSERT_NE(saves, nullptr);
    frames(2);
    EXPECT_EQ(saves->current_save_file(), 1);
    tap("ui_right");
    tap("ui_right");
    EXPECT_EQ(saves->current_save_file(), 3);
    tap("ui_down");
    EXPECT_EQ(selection(), 1);  // play
    tap("ui_accept");

    // A fresh file: the intro, read through with confirms (each completes a page, then turns it),
    // then the story starts.
    frames(2);
    EXPECT_EQ(menus->current_menu(), nullptr);
    ASSERT_NE(menus->cutscene_instance(), nullptr);
    EXPECT_EQ(loader->current_level_instance.get(), nullptr);
    for (int i = 0; i < 40 && menus->cutscene_instance(); ++i) tap("ui_accept");
    frames(2);
    EXPECT_EQ(menus->cutscene_instance(), nullptr);
    EXPECT_TRUE(Global::get().in_story_mode);
    EXPECT_EQ(menus->current_save_file(), 3);
    EXPECT_EQ(loader->save_file(), 3);
    EXPECT_EQ(loader->level_loaded_index, 0);
    ASSERT_TRUE(level_running());
    EXPECT_EQ(main->save_load->get_loaded_data()["default_save_file"], 3);

    // The tutorial is won: the counter screen, and 1.8 s later level 1.
    loader->next_level(false);
    frames(130);
    EXPECT_EQ(loader->level_loaded_index, 1);
    EXPECT_EQ(save_file_record(3)["level"], 1);
    frames(30);

    const double before_pause = loader->get_normal_time();
    tap("pause");
    PauseMenu* pause = screen<PauseMenu>();
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(tree.is_paused());
    EXPECT_TRUE(menus->is_paused());
    auto* level_container = dynamic_cast<sb::Node2D*>(main->level_container.get());
    EXPECT_FALSE(level_container->visible);
    EXPECT_EQ(pause->offered_options(),
              (std::vector<std::string>{"continue", "restartlevel", "settings", "mainmenu"}));
    // The pause stops the play-time clock.
    frames(60);
    EXPECT_NEAR(loader->get_normal_time(), before_pause, 0.05);

    tap("pause");  // resume
    EXPECT_EQ(menus->current_menu(), nullptr);
    EXPECT_FALSE(tree.is_paused());
    EXPECT_TRUE(level_container->visible);
    EXPECT_TRUE(menus->is_playing());
    frames(30);
    EXPECT_GT(loader->get_normal_time(), before_pause + 0.4);

    // Pause again and leave for the main menu through the last option.
    tap("pause");
    ASSERT_NE(screen<PauseMenu>(), nullptr);
    frames(2);
    for (int i = 0; i < 3; ++i) tap("ui_down");
    EXPECT_EQ(selection(), 3);
    tap("ui_accept");
    frames(2);
    ASSERT_NE(screen<MainMenu>(), nullptr);
    EXPECT_FALSE(tree.is_paused());
    EXPECT_EQ(loader->current_level_instance.get(), nullptr);
    EXPECT_EQ(menus->current_save_file(), 0);

    // The progress is on disk: a second store reading the same folder finds it.
    SaveLoad reader(config);
    reader.start();
    Value stored = reader.get_loaded_data();
    ASSERT_TRUE(stored.contains("save_file_3"));
    EXPECT_EQ(stored["save_file_3"]["level"], 1);
    EXPECT_EQ(stored["save_file_3"]["intro_cutscene"], true);
    EXPECT_GT(stored["save_file_3"]["time"].get<double>(), 0.0);
    EXPECT_EQ(stored["default_save_file"], 3);
}

TEST_F(StoryScenario, ASaveFileIsDeletedOnlyOnceConfirmed) {
    open_main_menu();
    // A played file 3.
    Record played = SaveLoad::fresh_save_file_record();
    played["level"] = 12;
    played["retries"] = 40;
    played["time"] = 75.0;
    played["intro_cutscene"] = true;
    main->save_load->save_data("save_file_3", played);
    main->save_load->save_data("default_save_file", 3);

    tap("ui_accept");
    SaveMenu* saves = screen<SaveMenu>();
    ASSERT_NE(saves, nullptr);
    frames(2);
    EXPECT_EQ(saves->current_save_file(), 3);  // opens on the file played last
    for (int i = 0; i < 3; ++i) tap("ui_down");
    EXPECT_EQ(selection(), 3);  // delete
    DeleteOptionsController* question = saves->delete_options_controller.get();

    // Asked, answered "no" (where the question starts): nothing is lost.
    tap("ui_accept");
    EXPECT_TRUE(question->is_open());
    EXPECT_FALSE(saves->save_file_options->visible);
    frames(2);
    EXPECT_EQ(question->options->get_current_selection(), 1);
    tap("ui_accept");
    EXPECT_FALSE(question->is_open());
    EXPECT_EQ(save_file_record(3)["level"], 12);
    frames(3);
    EXPECT_EQ(selection(), 3);

    // A back press closes the question too, and keeps the file (made a moment later, as a back
    // press right after a confirmation is dropped).
    tap("ui_accept");
    frames(15);
    tap("ui_cancel");
    EXPECT_FALSE(question->is_open());
    EXPECT_EQ(save_file_record(3)["level"], 12);
    frames(3);

    // Asked again, "yes": the file starts afresh and the selection is back on "delete".
    tap("ui_accept");
    frames(15);
    tap("ui_up");
    EXPECT_EQ(question->options->get_current_selection(), 0);
    tap("ui_accept");
    EXPECT_FALSE(question->is_open());
    EXPECT_EQ(save_file_record(3)["level"], 0);
    EXPECT_EQ(save_file_record(3)["time"], 0.0);
    EXPECT_EQ(saves->save_info_labels[1]->text, "000");
    EXPECT_EQ(saves->save_info_labels[3]->text, "0:00:00");
    frames(3);
    EXPECT_EQ(selection(), 3);
}

}  // namespace
}  // namespace sb::game::testing
