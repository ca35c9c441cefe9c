// The story cutscene in the real main scene: the intro before the tutorial of a new story and not
// with cutscenes off, typing and confirms, pausing, the skip, a language change while paused, the
// ending between level 100 and the final level with its play time kept, `--cutscene`, the fallback
// when it cannot be built; and its pages in every shipped language inside the text box.
#include "game/cutscenes/intro_cutscene.hpp"
#include "engine/core/log.hpp"
#include "engine/render/label.hpp"
#include "engine/render/text_layout.hpp"
#include "engine/render/unifont.hpp"
#include "game/cutscenes/cutscene_animation_player.hpp"
#include "game/presentation/translation_loader.hpp"
#include "tests/game/menus/menu_test_support.hpp"

namespace sb::game::testing {
namespace {

using Cutscene = game::IntroCutscene;

class IntroCutscene : public MenuWorld {
  protected:
    Cutscene* cutscene() const { return dynamic_cast<Cutscene*>(menus->cutscene_instance()); }
    // A fresh story on `file`, with the intro on screen and its first page started.
    Cutscene* start_intro(int file = 2) {
        menus->manage_load_save(file, read_story_record(SaveLoad::fresh_save_file_record()), false);
        frames(1);
        return cutscene();
    }
    // A story at level 100 with cutscenes on, and the level won.
    Cutscene* win_level_100(int file = 4) {
        Record record = SaveLoad::fresh_save_file_record();
        record["level"] = 100;
        record["intro_cutscene"] = true;
        record["time"] = 500.0;
        menus->manage_load_save(file, read_story_record(record), false);
        frames(2);
        EXPECT_EQ(loader->level_loaded_index, 100);
        loader->next_level(false);
        frames(1);
        return cutscene();
    }
    // Frames until `done` holds, at most `limit`.
    template <class Done>
    void frames_until(Done done, int limit = 2000) {
        for (int i = 0; i < limit && !done(); ++i) frames(1);
    }
    static std::string page_text(const Cutscene& c) {
        // What the label shows: its visible characters.
        std::string text;
        for (const sb::TextChar& ch :
             sb::parse_tagged_text(c.label->text, Color::hex("#ffffff"), true))
            if (ch.color.a > 0.0f) text += cutscene_utf8(ch.cp);
        return text;
    }
};

TEST_F(IntroCutscene, ANewStoryShowsTheIntroThenTheTutorialAndCutscenesOffGoStraightToIt) {
    open_main_menu();
    Cutscene* c = start_intro(2);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->is_ending());
    EXPECT_EQ(loader->current_level_instance.get(), nullptr);
    EXPECT_TRUE(loader->run_stats().normal_timer_running);
    ASSERT_EQ(c->lines().size(), 9u);

    // Each page starts its illustration, or keeps the one before; the text types out under it.
    const char* const illustrations[] = {"witch",        "queen",        "heirs",
                                         "queen_wizard", "queen_wizard", "queen_slash",
                                         "queen_slash",  "halves",       "halves"};
    int pages_finished = 0;
    c->line_finished_showing.connect([&pages_finished] { ++pages_finished; });
    sb::Handle<Cutscene> live(c);
    for (int page = 0; page < 9; ++page) {
        SCOPED_TRACE(page);
        ASSERT_EQ(c->line_index(), page);
        EXPECT_EQ(c->animation_player->shown_illustration(), illustrations[page]);
        frames_until([&] { return c->is_line_finished(); });
        ASSERT_TRUE(c->is_line_finished());
        EXPECT_EQ(pages_finished, page + 1);
        std::string expected;
        for (const char* key : intro_page_keys()[static_cast<size_t>(page)])
            expected += (expected.empty() ? "" : "\n") + tr(key);
        EXPECT_EQ(page_text(*c), expected);
        tap("ui_accept");
    }
    EXPECT_EQ(page_text(*c), "");
    EXPECT_TRUE(c->is_fading_out());
    EXPECT_EQ(c->label->text, "");

    // The fade ends the intro 1.5 s later: the tutorial, the intro marked as seen, the time kept.
    frames_until([&] { return !live; }, 120);
    EXPECT_FALSE(live);
    EXPECT_EQ(menus->cutscene_instance(), nullptr);
    EXPECT_TRUE(level_running());
    EXPECT_EQ(loader->level_loaded_index, TUTORIAL_LEVEL);
    EXPECT_TRUE(loader->get_data().intro_cutscene);
    EXPECT_GT(loader->get_normal_time(), 9 * 1.0);  // nine pages of typing
    // On disk at once: leaving now does not bring the intro back.
    EXPECT_EQ(save_file_record(2)["intro_cutscene"], true);
    EXPECT_EQ(save_file_record(2)["level"], TUTORIAL_LEVEL);

    // A new story with cutscenes off never shows it.
    Record off = SaveLoad::fresh_save_file_record();
    off["cutscenes"] = 1;
    menus->manage_load_save(5, read_story_record(off), false);
    frames(2);
    EXPECT_EQ(menus->cutscene_instance(), nullptr);
    EXPECT_TRUE(level_running());
    EXPECT_EQ(loader->level_loaded_index, TUTORIAL_LEVEL);
}

TEST_F(IntroCutscene, AConfirmCompletesAPageAnotherTurnsItAndBothKindsOfLastSentenceLookAlike) {
    open_main_menu();
    Cutscene* c = start_intro();
    ASSERT_NE(c, nullptr);
    // During the first half second nothing is typed yet; a confirm shows the whole page.
    EXPECT_EQ(c->character_index(), 0);
    tap("ui_accept");
    EXPECT_TRUE(c->is_line_finished());
    EXPECT_EQ(c->line_index(), 0);
    EXPECT_EQ(page_text(*c), "Intro sentence 1. >");  // the arrow shows at once
    // One sentence: a hidden " >" before it balances the arrow behind it.
    const std::string one = std::string(Cutscene::OPENING_TAGS) + Cutscene::LAST_SENTENCE_TAGS +
                            "Intro sentence 1. >" + Cutscene::MIDDLE_TAGS + Cutscene::CLOSING_TAGS;
    EXPECT_EQ(c->label_markup(), one);
    // The arrow blinks with a half-second period.
    frames(31);
    EXPECT_EQ(page_text(*c), "Intro sentence 1.");
    EXPECT_EQ(c->hiding_line(), " >");
    frames(30);
    EXPECT_EQ(page_text(*c), "Intro sentence 1. >");

    tap("ui_accept");  // the next page
    EXPECT_EQ(c->line_index(), 1);
    EXPECT_FALSE(c->is_line_finished());
    tap("ui_accept");
    tap("ui_accept");  // page 2: two sentences
    ASSERT_EQ(c->line_index(), 2);
    tap("ui_accept");
    const std::string two = std::string(Cutscene::OPENING_TAGS) + "Intro sentence 3.\n" +
                            Cutscene::LAST_SENTENCE_TAGS + "Intro sentence 4. >" +
                            Cutscene::MIDDLE_TAGS + Cutscene::CLOSING_TAGS;
    EXPECT_EQ(c->label_markup(), two);
    // The picture jumped to its last frame.
    EXPECT_EQ(c->animation_player->shown_frame(), 5);
}

TEST_F(IntroCutscene, PausingStopsTheTypingAndResumingGoesOnFromTheSameCharacter) {
    open_main_menu();
    Cutscene* c = start_intro();
    ASSERT_NE(c, nullptr);
    frames_until([&] { return c->character_index() >= 7; });
    tap("pause");
    ASSERT_NE(screen<PauseMenu>(), nullptr);
    EXPECT_FALSE(c->active);
    EXPECT_FALSE(c->visible);
    const int at = c->character_index();
    const std::string typed = c->showing_line();
    const double time = loader->get_normal_time();
    frames(120);
    EXPECT_EQ(c->character_index(), at);
    EXPECT_EQ(c->showing_line(), typed);
    EXPECT_NEAR(loader->get_normal_time(), time, 0.02);  // the clock stops with the pause

    tap("pause");  // resume
    EXPECT_EQ(menus->current_menu(), nullptr);
    EXPECT_TRUE(c->active);
    EXPECT_TRUE(c->visible);
    frames_until([&] { return c->character_index() > at; }, 10);
    EXPECT_EQ(c->character_index(), at + 1);
    EXPECT_EQ(c->showing_line().substr(0, typed.size()), typed);
    EXPECT_EQ(c->showing_line().size(), typed.size() + 1);
}

TEST_F(IntroCutscene, ALanguageChangeWhilePausedRedrawsThePageCompleteWithoutBlips) {
    open_main_menu();
    Cutscene* c = start_intro();
    ASSERT_NE(c, nullptr);
    tap("ui_accept");
    tap("ui_accept");  // page 1
    frames_until([&] { return c->character_index() >= 4; });
    tap("pause");
    const int blips = c->blips_played();
    EXPECT_GT(blips, 0);
    Global::get().language = "jp";
    c->reload_lines();
    EXPECT_FALSE(c->active);
    EXPECT_EQ(c->line_index(), 1);
    EXPECT_TRUE(c->is_line_finished());
    EXPECT_EQ(page_text(*c), "序文2。 >");
    EXPECT_EQ(c->blips_played(), blips);
    frames(60);
    EXPECT_EQ(c->line_index(), 1);
    tap("pause");
    tap("ui_accept");  // the page is complete: on to page 2, in Japanese
    EXPECT_EQ(c->line_index(), 2);
}

TEST_F(IntroCutscene, TheFadeOutEndsOnceWhetherConfirmedOrTimed) {
    open_main_menu();
    Cutscene* c = start_intro(3);
    ASSERT_NE(c, nullptr);
    sb::Handle<Cutscene> live(c);
    for (int i = 0; i < 17; ++i) tap("ui_accept");  // each page completed, then turned
    ASSERT_EQ(c->line_index(), 8);
    ASSERT_TRUE(c->is_line_finished());
    tap("ui_accept");  // past the last page
    ASSERT_TRUE(c->is_fading_out());
    EXPECT_TRUE(c->animation_player->is_playing());
    // A confirm during the fade ends it at once, and the timer's end does not run again.
    tap("ui_accept");
    EXPECT_TRUE(level_running());
    frames(120);
    EXPECT_FALSE(live);
    EXPECT_EQ(main->level_container->child_count(), 1u);
    EXPECT_EQ(loader->level_loaded_index, TUTORIAL_LEVEL);
    EXPECT_TRUE(save_file_record(3).empty() || save_file_record(3)["level"] == 0);
}

TEST_F(IntroCutscene, WinningLevel100ShowsTheEndingThenTheFinalLevelWithItsPlayTimeKept) {
    open_main_menu();
    Cutscene* c = win_level_100();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->is_ending());
    EXPECT_EQ(loader->current_level_instance.get(), nullptr);
    sb::Handle<Cutscene> live(c);
    const double before = loader->get_normal_time();
    EXPECT_GE(before, 500.0);

    // Its picture comes after half a second; its first page half a second later.
    frames(20);
    EXPECT_EQ(c->line_index(), -1);
    EXPECT_EQ(c->animation_player->shown_illustration(), "");
    frames(20);
    EXPECT_EQ(c->animation_player->shown_illustration(), "end_queen");
    EXPECT_EQ(c->line_index(), -1);
    frames(30);
    EXPECT_EQ(c->line_index(), 0);

    // Ten seconds of reading, then through the two pages.
    frames(600 - 70);
    for (int i = 0; i < 6 && live; ++i) tap("ui_accept");
    EXPECT_FALSE(live);
    EXPECT_TRUE(level_running());
    EXPECT_EQ(loader->level_loaded_index, FINAL_LEVEL);
    EXPECT_GE(loader->get_normal_time(), before + 10.0);
}

TEST_F(IntroCutscene, TheSkipOfThePauseMenuEndsEitherCutscene) {
    open_main_menu();
    Cutscene* intro = start_intro(6);
    ASSERT_NE(intro, nullptr);
    frames(40);
    skip_cutscene();
    EXPECT_EQ(menus->cutscene_instance(), nullptr);
    EXPECT_TRUE(level_running());
    EXPECT_EQ(loader->level_loaded_index, TUTORIAL_LEVEL);
    EXPECT_TRUE(loader->get_data().intro_cutscene);

    // The ending, skipped before its first page: the final level.
    Cutscene* ending = win_level_100(7);
    ASSERT_NE(ending, nullptr);
    skip_cutscene();
    EXPECT_EQ(menus->cutscene_instance(), nullptr);
    EXPECT_TRUE(level_running());
    EXPECT_EQ(loader->level_loaded_index, FINAL_LEVEL);
}

TEST_F(IntroCutscene, TheCommandLineOpensEitherOnSaveFileOne) {
    const struct {
        const char* which;
        bool ending;
        int level_after;
    } cases[] = {{"intro", false, TUTORIAL_LEVEL}, {"ending", true, FINAL_LEVEL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.which);
        CommandLine options;
        options.cutscene = c.which;
        ASSERT_TRUE(start_from_command_line(*main, options));
        frames(2);
        Cutscene* shown = cutscene();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->is_ending(), c.ending);
        EXPECT_EQ(shown->save_file, 1);
        skip_cutscene();
        EXPECT_TRUE(level_running());
        EXPECT_EQ(loader->level_loaded_index, c.level_after);
    }
}

TEST_F(IntroCutscene, ACutsceneThatCannotBeBuiltLetsTheStoryGoOnWithOneLine) {
    open_main_menu();
    unregister_scene("scenes/intro_cutscene");
    sb::log::Capture capture;
    start_intro(2);
    frames(2);
    EXPECT_EQ(capture.count("\n"), 1u) << capture.text();
    EXPECT_TRUE(capture.contains("the story cutscene scenes/intro_cutscene could not be built"));
    EXPECT_EQ(menus->cutscene_instance(), nullptr);
    EXPECT_TRUE(level_running());
    EXPECT_EQ(loader->level_loaded_index, TUTORIAL_LEVEL);
    EXPECT_TRUE(loader->get_data().intro_cutscene);
}

TEST(IntroCutsceneText, LongSentencesWrapAtASpaceOrBetweenWideCharacters) {
    auto advance = [](char32_t c) { return sb::is_wide(c) ? 16 : 8; };
    const struct {
        const char* name;
        const char* sentence;
        int width;
        const char* wrapped;
    } cases[] = {
        {"fits", "Two heirs.", 80, "Two heirs."},
        {"at the last space", "Two young heirs met.", 96, "Two young\nheirs met."},
        {"twice", "aa bb cc dd", 40, "aa bb\ncc dd"},
        {"a word longer than the line", "abcdefgh ij", 32, "abcd\nefgh\nij"},
        {"between wide characters", "二人が出会えた", 64, "二人が出\n会えた"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            cutscene_utf8(wrap_cutscene_sentence(sb::decode_utf8(c.sentence), c.width, advance)),
            c.wrapped);
    }
}

TEST(IntroCutsceneText, EveryPageOfEveryShippedLanguageFitsTheTextBox) {
    Global& g = Global::reinit(BuildFlags{});
    g.set_data_dir(STAFFBOUND_SOURCE_DIR);
    TranslationLoader().load();
    ASSERT_EQ(g.languages.size(), 10u);
    auto advance = [](char32_t c) { return sb::is_wide(c) ? 16 : 8; };
    const int box = static_cast<int>(Cutscene::TEXT_WIDTH);
    for (bool ending : {false, true}) {
        for (const std::string& language : g.languages) {
            SCOPED_TRACE(language + (ending ? " ending" : " intro"));
            auto pages = build_cutscene_pages(ending, language, box, advance);
            ASSERT_EQ(pages.size(), ending ? 2u : 9u);
            for (const CutscenePage& page : pages) {
                int lines = 0;
                for (const std::u32string& sentence : page) {
                    ASSERT_FALSE(sentence.empty());
                    size_t start = 0;
                    while (start <= sentence.size()) {
                        size_t end = sentence.find(U'\n', start);
                        if (end == std::u32string::npos) end = sentence.size();
                        int width = 4 * 8;  // the two arrows
                        for (size_t i = start; i < end; ++i) width += advance(sentence[i]);
                        EXPECT_LE(width, box) << cutscene_utf8(sentence);
                        ++lines;
                        start = end + 1;
                    }
                }
                EXPECT_LE(lines * 16, static_cast<int>(Cutscene::TEXT_HEIGHT));
            }
        }
    }
    Global::reinit(BuildFlags{false, false});
}

}  // namespace
}  // namespace sb::game::testing
