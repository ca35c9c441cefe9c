// The end credits in the real main scene, started over the final level through the menu loader as
// the final level starts them: the timed sequence and the one return to the main menu, the version
// line, every way of leaving them early (the fade rectangle goes with them), the pause freezing
// them, the story's extra time after them, and their pages in every shipped language.
#include "game/cutscenes/end_credits.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/core/timer.hpp"
#include "engine/render/label.hpp"
#include "engine/render/sprite2d.hpp"
#include "engine/render/text_layout.hpp"
#include "engine/render/unifont.hpp"
#include "game/cutscenes/cutscene_text.hpp"
#include "game/cutscenes/full_fade.hpp"
#include "game/presentation/translation_loader.hpp"
#include "tests/game/menus/menu_test_support.hpp"

namespace sb::game::testing {
namespace {

constexpr int FPS = 60;

// Counts the full-screen quads drawn: the fade rectangle is the only one in the menu container.
class FullScreenQuads : public sb::Canvas {
  public:
    void draw_sprite(const SpriteDraw& d) override {
        if (d.texture == 0 && d.size.x >= EndCredits::SCREEN_WIDTH &&
            d.size.y >= EndCredits::SCREEN_HEIGHT && d.modulate.a > 0.0f)
            ++count;
    }
    int count = 0;
};

class EndCreditsWorld : public MenuWorld {
  protected:
    void SetUp() override {
        MenuWorld::SetUp();
        TranslationLoader().load();
        open_main_menu();
    }
    EndCredits* credits() const { return dynamic_cast<EndCredits*>(menus->end_credits_instance()); }
    // The final level in levels mode, then the credits over it, as the bosses' flight ends.
    EndCredits* start_credits() {
        menus->manage_load_level(FINAL_LEVEL, 0, 0, 0);
        frames(2);
        EXPECT_TRUE(level_running());
        return start_credits_over_level();
    }
    EndCredits* start_credits_over_level() {
        menus->load_end_credits();
        elapsed_frames = 0;
        return credits();
    }
    // A story on save file 3 that is at the final level, its cutscenes off.
    void start_story_at_final_level(int extra_time = 0) {
        Record record = SaveLoad::fresh_save_file_record();
        record["level"] = FINAL_LEVEL;
        record["cutscenes"] = 1;
        record["intro_cutscene"] = true;
        record["extra_time"] = extra_time;
        main->save_load->save_data(SaveLoad::save_file_key(3), record);
        menus->manage_load_save(3, read_story_record(record), false);
        frames(2);
        ASSERT_TRUE(level_running());
    }
    // Runs frames until `seconds` after the credits started, calling `each` after every frame.
    void run_to(double seconds, const std::function<void()>& each = {}) {
        const int until = static_cast<int>(std::lround(seconds * FPS));
        while (elapsed_frames < until) {
            frames(1);
            ++elapsed_frames;
            if (each) each();
        }
    }
    int fade_rectangles() const {
        int n = 0;
        for (const auto& child : main->menu_container->children())
            if (dynamic_cast<FullFade*>(child.get()) && !child->is_queued_for_deletion()) ++n;
        return n;
    }
    // The fade rectangle's quads drawn now.
    int full_screen_quads_drawn() const {
        FullScreenQuads canvas;
        for (const auto& child : main->menu_container->children())
            if (dynamic_cast<FullFade*>(child.get())) sb::draw_tree(child.get(), canvas);
        return canvas.count;
    }
    // Opens the pause menu and waits until it takes choices.
    PauseMenu* open_pause() {
        tap("pause");
        frames(3);
        return screen<PauseMenu>();
    }
    // The names of what the menu container holds, freed nodes left out.
    std::vector<std::string> container_children() const {
        std::vector<std::string> names;
        for (const auto& child : main->menu_container->children())
            if (!child->is_queued_for_deletion()) names.push_back(child->name());
        return names;
    }
    int elapsed_frames = 0;
};

// What a label shows, its colour tags left out.
std::string shown_text(const sb::Label& label) {
    std::string text;
    for (const sb::TextChar& ch : sb::parse_tagged_text(label.text, Color(), true))
        text += cutscene_utf8(ch.cp);
    return text;
}

float alpha(const sb::Node2D* node) {
    return node ? node->modulate.a : -1.0f;
}

TEST_F(EndCreditsWorld, TheSequenceRunsOverTheLevelAndOpensTheMainMenuOnceAt32Seconds) {
    EndCredits* c = start_credits();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->parent(), main->menu_container.get());
    // The rectangle left the credits for their parent, transparent.
    ASSERT_TRUE(c->full_fade);
    EXPECT_EQ(c->full_fade->parent(), main->menu_container.get());
    EXPECT_EQ(alpha(c->full_fade.get()), 0.0f);
    EXPECT_EQ(alpha(c->logo_tandrel.get()), 0.0f);
    EXPECT_EQ(alpha(c->credits_label.get()), 0.0f);
    EXPECT_EQ(c->step_count(), 1);  // the first step ran at once

    const sb::Handle<EndCredits> live(c);
    const sb::Handle<FullFade> rect(c->full_fade.get());
    int main_menus = 0;
    int main_menu_frame = -1;
    sb::Node* last_menu = nullptr;
    float version_alpha = 0.0f;
    auto watch = [&] {
        if (live && live->version_label)
            version_alpha = std::max(version_alpha, live->version_label->modulate.a);
        auto* menu = screen<MainMenu>();
        if (menu && menu != last_menu) {
            ++main_menus;
            main_menu_frame = elapsed_frames;
        }
        last_menu = menu;
    };
    // clang-format off
    const struct {
        double at;                 // s after the start
        float title, title_y, label, studio, fade;
        int page;                  // pages shown so far
    } checkpoints[] = {
        {0.5,   0.5f,  0.0f,   0.0f, 0.0f, 0.0f, 0},
        {1.0,   1.0f,  0.0f,   0.0f, 0.0f, 0.0f, 0},
        {2.0,   1.0f, -45.0f,  0.0f, 0.0f, 0.0f, 0},  // half way up, eased
        {3.5,   1.0f, -90.0f,  0.5f, 0.0f, 0.0f, 1},  // page 0 fades in slowly
        {6.25,  1.0f, -90.0f,  0.5f, 0.0f, 0.0f, 1},  // page 0 fades out fast
        {6.75,  1.0f, -90.0f,  0.5f, 0.0f, 0.0f, 2},  // and page 1 comes
        {24.75, 1.0f, -90.0f,  0.5f, 0.0f, 0.0f, 8},  // the studio line
        {26.0,  1.0f, -90.0f,  1.0f, 0.0f, 0.0f, 8},
        {27.5,  1.0f, -90.0f,  0.5f, 0.5f, 0.0f, 8},  // the line goes as the studio logo comes
        {31.0,  1.0f, -90.0f,  0.0f, 1.0f, 0.5f, 8},  // the screen fades out
    };
    // clang-format on
    for (const auto& p : checkpoints) {
        run_to(p.at, watch);
        ASSERT_TRUE(live) << p.at;
        EXPECT_NEAR(alpha(c->logo_tandrel.get()), p.title, 0.03f) << p.at;
        EXPECT_NEAR(c->logo_tandrel->position.y, p.title_y, 1.5f) << p.at;
        EXPECT_NEAR(alpha(c->credits_label.get()), p.label, 0.05f) << p.at;
        EXPECT_NEAR(alpha(c->logo_quorvel.get()), p.studio, 0.05f) << p.at;
        EXPECT_NEAR(alpha(rect.get()), p.fade, 0.05f) << p.at;
        EXPECT_EQ(c->page_count(), p.page) << p.at;
        if (p.page > 0) {
            EXPECT_EQ(shown_text(*c->credits_label), EndCredits::page_text(p.page - 1)) << p.at;
        }
        EXPECT_EQ(main_menus, 0) << p.at;
        EXPECT_NE(loader->current_level_instance.get(), nullptr) << p.at;  // the level stays
    }

    run_to(40.0, watch);
    EXPECT_EQ(main_menus, 1);
    EXPECT_NEAR(main_menu_frame, 32 * FPS, 2);
    EXPECT_FALSE(live);  // freed with its timer: nothing more comes from it
    EXPECT_EQ(menus->end_credits_instance(), nullptr);
    EXPECT_EQ(loader->current_level_instance.get(), nullptr);
    EXPECT_FALSE(menus->is_playing());
    // Speedrun mode is off: no version line, ever.
    EXPECT_EQ(version_alpha, 0.0f);
    // The main menu was uncovered by the rectangle's 2 s fade, which then freed it.
    EXPECT_FALSE(rect);
    EXPECT_EQ(container_children(), std::vector<std::string>{"main_menu"});
}

TEST_F(EndCreditsWorld, TheMainMenuOpensUnderTheRectangleWhichUncoversItInTwoSeconds) {
    EndCredits* c = start_credits();
    ASSERT_NE(c, nullptr);
    const sb::Handle<FullFade> rect(c->full_fade.get());
    run_to(32.0 + 2.0 / FPS);
    ASSERT_NE(screen<MainMenu>(), nullptr);
    ASSERT_TRUE(rect);
    EXPECT_GT(rect->global_z(), screen<MainMenu>()->global_z());
    EXPECT_NEAR(rect->modulate.a, 1.0f, 0.05f);
    EXPECT_EQ(full_screen_quads_drawn(), 1);  // still drawn once its credits are gone
    run_to(33.0);
    EXPECT_NEAR(rect->modulate.a, 0.5f, 0.05f);
    run_to(34.1);
    EXPECT_FALSE(rect);
}

TEST_F(EndCreditsWorld, InSpeedrunModeTheVersionComesWithTheFirstPageAndStays) {
    EndCredits* c = start_credits();
    ASSERT_NE(c, nullptr);
    // Speedrun mode is read when the first page shows.
    Global::get().speedrun_mode = true;
    run_to(2.9);
    EXPECT_EQ(alpha(c->version_label.get()), 0.0f);
    run_to(4.1);
    EXPECT_EQ(c->version_label->text, "v" + Global::get().version);
    EXPECT_EQ(alpha(c->version_label.get()), 1.0f);
    run_to(29.0);
    EXPECT_EQ(alpha(c->version_label.get()), 1.0f);
}

// Every way out before the end takes the credits and their rectangle away at once, from the
// start of the sequence to the last fade.
TEST_F(EndCreditsWorld, LeavingEarlyFreesTheFadeRectangleWithTheCredits) {
    const struct {
        const char* name;
        double at;
        const char* option;      // chosen in the pause menu
        const char* menu_after;  // what the menu container then holds besides nothing else
    } exits[] = {
        {"main menu at 5 s", 5.0, "mainmenu", "main_menu"},
        {"main menu at 31 s", 31.0, "mainmenu", "main_menu"},
        {"restart level", 31.0, "restartlevel", nullptr},
        {"previous level", 20.0, "previouslevel", nullptr},
        {"next level", 20.0, "nextlevel", nullptr},
        {"restart game", 31.0, "restartgame", nullptr},
    };
    for (const auto& exit : exits) {
        SCOPED_TRACE(exit.name);
        start_story_at_final_level();
        EndCredits* c = start_credits_over_level();
        ASSERT_NE(c, nullptr);
        const sb::Handle<EndCredits> live(c);
        run_to(exit.at);
        ASSERT_EQ(fade_rectangles(), 1);
        PauseMenu* pause = open_pause();
        ASSERT_NE(pause, nullptr);
        pause->accept_option(exit.option, 0);
        frames(3);
        EXPECT_FALSE(live);
        EXPECT_EQ(menus->end_credits_instance(), nullptr);
        EXPECT_EQ(fade_rectangles(), 0);
        EXPECT_EQ(full_screen_quads_drawn(), 0);
        if (exit.menu_after) {
            EXPECT_EQ(container_children(), std::vector<std::string>{exit.menu_after});
        }
        // Nothing of the credits is left to open the main menu later.
        sb::Node* menu_now = menus->current_menu();
        frames(35 * FPS);
        EXPECT_EQ(menus->current_menu(), menu_now);
        // Back to the title screen for the next case.
        if (!screen<MainMenu>()) {
            if (!screen<PauseMenu>()) tap("pause");
            if (screen<PauseMenu>()) menus->pause_to_main();
            frames(2);
        }
        ASSERT_NE(screen<MainMenu>(), nullptr);
    }
}

TEST_F(EndCreditsWorld, RestartLevelStaysOfferedAndClimbingAgainStartsTheCreditsAfresh) {
    EndCredits* c = start_credits();
    ASSERT_NE(c, nullptr);
    run_to(12.0);
    PauseMenu* pause = open_pause();
    ASSERT_NE(pause, nullptr);
    std::vector<std::string> offered;
    for (size_t i = 0; i < pause->options->option_count(); ++i)
        offered.push_back(pause->options->option_name(static_cast<int>(i)));
    EXPECT_NE(std::find(offered.begin(), offered.end(), "restartlevel"), offered.end());
    sb::Node* level_before = loader->current_level_instance.get();
    pause->accept_option("restartlevel", 0);
    frames(2);
    EXPECT_EQ(menus->end_credits_instance(), nullptr);
    EXPECT_EQ(screen<PauseMenu>(), nullptr);
    EXPECT_TRUE(level_running());
    EXPECT_NE(loader->current_level_instance.get(), level_before);

    EndCredits* again = start_credits_over_level();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->step_count(), 1);
    EXPECT_EQ(again->page_count(), 0);
    EXPECT_EQ(fade_rectangles(), 1);
    run_to(3.5);
    EXPECT_EQ(again->page_count(), 1);
}

TEST_F(EndCreditsWorld, ThePauseMenuFreezesAndHidesTheCreditsAndTheirFade) {
    EndCredits* c = start_credits();
    ASSERT_NE(c, nullptr);
    const sb::Handle<EndCredits> live(c);
    run_to(31.0);
    const float fade_before = alpha(c->full_fade.get());
    const float label_before = alpha(c->credits_label.get());
    const int step_before = c->step_count();
    const double timer_before = c->timer->time_left();
    EXPECT_EQ(full_screen_quads_drawn(), 1);
    tap("pause");
    ASSERT_NE(screen<PauseMenu>(), nullptr);
    EXPECT_FALSE(c->is_visible_in_tree());
    // Longer than what was left of the sequence: under the pause, nothing of it moves.
    frames(10 * FPS);
    ASSERT_TRUE(live);
    EXPECT_NE(screen<PauseMenu>(), nullptr);
    EXPECT_EQ(alpha(c->full_fade.get()), fade_before);
    EXPECT_EQ(alpha(c->credits_label.get()), label_before);
    EXPECT_EQ(c->step_count(), step_before);
    EXPECT_NEAR(c->timer->time_left(), timer_before, 1e-9);
    // The half-dark rectangle does not cover the pause menu.
    EXPECT_EQ(full_screen_quads_drawn(), 0);

    tap("pause");  // closes it
    ASSERT_EQ(screen<PauseMenu>(), nullptr);
    EXPECT_TRUE(c->is_visible_in_tree());
    EXPECT_EQ(full_screen_quads_drawn(), 1);
    // The last second of the fade, then the menu.
    int frames_to_menu = 0;
    while (!screen<MainMenu>() && frames_to_menu < 3 * FPS) {
        frames(1);
        ++frames_to_menu;
    }
    EXPECT_NEAR(frames_to_menu, FPS, 4);
}

TEST_F(EndCreditsWorld, TheStorysExtraTimeIsClearedWhenTheCreditsReturnToTheMainMenu) {
    start_story_at_final_level(25);
    ASSERT_EQ(Global::get().extra_time, 25);
    ASSERT_NE(start_credits_over_level(), nullptr);
    run_to(33.0);
    ASSERT_NE(screen<MainMenu>(), nullptr);
    EXPECT_EQ(Global::get().extra_time, 0);
    EXPECT_EQ(menus->current_save_file(), 0);
    // A level started from the level select then runs without it.
    menus->manage_load_level(5, 0, 0, 0);
    frames(2);
    EXPECT_TRUE(level_running());
    EXPECT_EQ(Global::get().extra_time, 0);
}

// The committed table: every page in every language fits the screen's width and the text area.
TEST(EndCreditsPages, EveryPageFitsInEveryShippedLanguage) {
    std::ifstream file(std::filesystem::path(STAFFBOUND_SOURCE_DIR) / "assets/texts/text");
    ASSERT_TRUE(file);
    std::stringstream contents;
    contents << file.rdbuf();
    Global::reinit(BuildFlags{false, false});
    Global& global = Global::get();
    TranslationLoader::load_table(global, contents.str(), "text");
    ASSERT_GE(global.languages.size(), 2u);
    auto advance = [](char32_t c) { return sb::is_wide(c) ? 16 : 8; };
    for (const std::string& language : global.languages) {
        global.language = language;
        for (int page = 0; page < EndCredits::PAGE_COUNT; ++page) {
            SCOPED_TRACE(language + " page " + std::to_string(page));
            const std::string text = EndCredits::page_text(page);
            ASSERT_FALSE(text.empty());
            EXPECT_EQ(text.find("credits_"), std::string::npos);  // no key shown as itself
            const auto chars = sb::parse_tagged_text(text, Color(), false);
            int lines = 1;
            for (const sb::TextChar& ch : chars)
                if (ch.cp == U'\n') ++lines;
            // Tall pages close their lines up a pixel.
            const int spacing = lines * 16 > static_cast<int>(EndCredits::TEXT_HEIGHT) ? -1 : 0;
            const sb::TextLayout layout = sb::layout_text(chars, {}, HorizontalAlignment::Center,
                                                          VerticalAlignment::Top, spacing, advance);
            EXPECT_LE(layout.size.x, EndCredits::SCREEN_WIDTH);
            EXPECT_LE(layout.size.y, EndCredits::TEXT_HEIGHT);
        }
    }
    Global::reinit(BuildFlags{false, false});
}

}  // namespace
}  // namespace sb::game::testing
