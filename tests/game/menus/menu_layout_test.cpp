// Every language of the shipped table on the title, save, pause, modifiers and level-select
// screens: each text inside the picture and no two texts on top of each other.
#include <algorithm>

#include "engine/core/log.hpp"
#include "game/presentation/translation_loader.hpp"
#include "tests/game/menus/menu_test_support.hpp"

namespace sb::game::testing {
namespace {

// `rect` is in screen coordinates, so boxes from different parents can be compared directly.
struct Box {
    std::string text;
    Rect2 rect;
};

// The drawn extent of every visible label under `root`, by the menus' width rule.
void collect(sb::Node* node, std::vector<Box>& out) {
    auto* node2d = dynamic_cast<sb::Node2D*>(node);
    // A hidden node ends the walk for its whole subtree. Nodes that are not Node2D have no
    // visibility to check, but their children are still visited.
    if (node2d && !node2d->is_visible_in_tree()) return;
    if (auto* label = dynamic_cast<sb::Label*>(node); label && !label->text.empty()) {
        float width = text_width(label->text);
        float start = 0.0f;
        // Alignment counts only when the label has a width of its own; otherwise the text starts
        // at 0. With a size of 100 and a text 41 wide, centred text starts at floor(29.5) = 29 and
        // right-aligned text at 59.
        if (label->size.x > 0.0f && label->horizontal_alignment == HorizontalAlignment::Center)
            start = std::floor((label->size.x - width) / 2.0f);
        else if (label->size.x > 0.0f && label->horizontal_alignment == HorizontalAlignment::Right)
            start = label->size.x - width;
        Transform2D xf = label->global_transform();
        Vec2 a = xf.xform({start, 0.0f});
        // The height is taken as 16 for every text, before the label's transform is applied.
        Vec2 b = xf.xform({start + width, 16.0f});
        out.push_back({label->text, {a, b - a}});
    }
    for (const auto& child : node->children()) collect(child.get(), out);
}

bool overlap(const Rect2& a, const Rect2& b) {
    // The comparisons are strict, so boxes that merely touch do not overlap: one ending at y = 16
    // and another starting at 16 are fine.
    return a.position.x < b.end().x && b.position.x < a.end().x && a.position.y < b.end().y &&
           b.position.y < a.end().y;
}

class MenuLayout : public MenuWorld {
  protected:
    // Checks the current menu as it stands, so callers run a frame or more after each change
    // before calling it.
    void check_screen(const std::string& what) {
        std::vector<Box> boxes;
        collect(menus->current_menu(), boxes);
        // Without this an empty screen would pass, since both loops below would have nothing to
        // check.
        ASSERT_FALSE(boxes.empty()) << what;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const Rect2& r = boxes[i].rect;
            // The picture is 448 by 256, and a text may reach its edges exactly.
            EXPECT_TRUE(r.position.x >= 0.0f && r.position.y >= 0.0f && r.end().x <= 448.0f &&
                        r.end().y <= 256.0f)
                << what << ": \"" << boxes[i].text << "\" leaves the picture";
            // Starting at i + 1 tests each pair once and never compares a box with itself.
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(overlap(r, boxes[j].rect))
                    << what << ": \"" << boxes[i].text << "\" and \"" << boxes[j].text
                    << "\" overlap";
        }
    }
};

TEST_F(MenuLayout, EveryLanguageFitsEveryMenuScreen) {
    auto table = Global::get().resources().read_text("assets/texts/text");
    if (!table) GTEST_SKIP() << "no translation table: " << table.error();
    sb::log::Capture quiet;
    TranslationLoader::load_table(Global::get(), table.value(), "assets/texts/text");
    ASSERT_FALSE(Global::get().languages.empty());
    // The longest record the save menu can show.
    Record busy = SaveLoad::fresh_save_file_record();
    busy["level"] = 101;
    busy["retries"] = 99999;
    // 99 * 3600 + 3599 is 359999 seconds, or 99:59:59. The speedrun time below adds half a second
    // so that it has a fraction too.
    busy["time"] = 99 * 3600.0 + 3599.0;
    busy["speedrun_time"] = 99 * 3600.0 + 3599.5;
    busy["speedrun_timer"] = 1;
    for (const char* key : {"cutscenes", "order", "mirror", "swap"}) busy[key] = 1;
    main->save_load->save_data("save_file_9", busy);
    // The record is stored and made the default file before the menus open, so the save menu
    // starts on it.
    main->save_load->save_data("default_save_file", 9);
    open_main_menu();

    for (const std::string& language : Global::get().languages) {
        SCOPED_TRACE(language);
        // Set before each screen is loaded, so that its texts are built in this language.
        Global::get().language = language;
        menus->load_main_menu();
        frames(2);
        check_screen("title");
        menus->load_save_menu();
        frames(2);
        check_screen("save menu");
        SaveMenu* saves = screen<SaveMenu>();
        ASSERT_NE(saves, nullptr);
        // The question appears over the save menu, so its texts are checked together with those of
        // the menu around it.
        saves->delete_options_controller->initialize(9);
        frames(1);
        check_screen("delete question");
        // Story with every choice (speedrun mode), and levels mode.
        Global::get().speedrun_mode = true;
        menus->load_pause_menu(MenuLoader::MODE_STORY);
        frames(1);
        check_screen("pause, story");
        menus->unload_pause_menu();
        Global::get().speedrun_mode = false;
        // A level is started so that the levels-mode pause menu opens over one. pause_to_main()
        // then returns to the menus before the remaining screens are loaded.
        menus->manage_load_level(50, 0, 0, 0);
        frames(2);
        menus->load_pause_menu(MenuLoader::MODE_LEVELS_NEXT);
        frames(1);
        check_screen("pause, levels");
        menus->pause_to_main();
        frames(2);
        menus->load_modifiers_menu(9);
        frames(2);
        check_screen("modifiers");
        menus->load_levels_menu();
        frames(2);
        if (LevelsMenu* levels = screen<LevelsMenu>()) {
            levels->unlock_last_level();
            levels->increase("marker2d", 1);  // the longest when-winning text
            levels->increase("marker2d", 2);
            // Two steps take the mirror row from "no" through "yes" to "random".
            levels->increase("marker2d", 2);  // "random"
        }
        check_screen("levels");
    }
}

}  // namespace
}  // namespace sb::game::testing
