// The shipped translation table: every key the screens ask for, written out in every language,
// and drawable with the game's font inside the 448-pixel picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/render/text_layout.hpp"
#include "engine/render/unifont.hpp"
#include "engine/resource/csv.hpp"
#include "game/presentation/translation_loader.hpp"

namespace sb::game {
namespace {

// The order matters: LANGUAGES[j] names column j + 1 of a record, because column 0 holds the key.
// The header check, the gap check and the width messages all rely on that offset.
const std::vector<std::string> LANGUAGES = {"en", "es", "fr", "de", "it",
                                            "pr", "ru", "jp", "ko", "sc"};
const char* const FONT_PATH = "/usr/share/unifont/unifont.hex";

// Both ends are included and the numbers are not padded: numbered("intro", 1, 14) gives intro1 up
// to intro14.
std::vector<std::string> numbered(const std::string& stem, int first, int last) {
    std::vector<std::string> keys;
    for (int i = first; i <= last; ++i) keys.push_back(stem + std::to_string(i));
    return keys;
}

// One list serves the required keys, the bracket check and the arrow allowance, so a new story
// line added here gets all three.
std::vector<std::string> story_keys() {
    auto keys = numbered("intro", 1, 14);
    keys.push_back("end1");
    keys.push_back("end2");
    return keys;
}

// Every key a screen looks up.
std::vector<std::string> required_keys() {
    std::vector<std::string> keys = {
        "yes",
        "no",
        "normal",
        "random",
        "lang",
        "sm_back",
        "mm_play",
        "mm_levels",
        "mm_settings",
        "mm_exit",
        "sm_save",
        "sm_level",
        "sm_retries",
        "sm_time",
        "sm_modifiers",
        "sm_delete",
        "sm_delete_everything",
        "sm_delete_save",
        "lm_clear",
        "lm_next",
        "lm_repeat",
        "lm_random",
        "mod_mirror",
        "mod_swap",
        "mod_order",
        "mod_cutscenes",
        "mod_speedrun",
        "mod_pausable",
        "pm_pause",
        "pm_continue",
        "pm_restart_level",
        "pm_restart_game",
        "pm_next",
        "pm_previous",
        "pm_skip",
        "pm_main",
        "setm_language",
        "setm_video",
        "setm_audio",
        "setm_controls",
        "setm_accessibility",
        "setm_speedrun",
        "setm_data",
        "setm_credits",
        "setmv_fullscreen",
        "setmv_pixel_perfect",
        "setmv_curvature",
        "setmv_scanlines",
        "setmv_distortion",
        "setmv_aberration",
        "setmv_apply",
        "setma_master",
        "setma_music",
        "setma_sounds",
        "am_time",
        "am_info",
        "srm_mode",
        "srm_pausable",
        "srm_info1",
        "srm_info2",
        "srm_info3",
        "setmc_keyboard",
        "setmc_controller",
        "setmc_general",
        "setmc_left_chara",
        "setmc_right_chara",
        "setmc_left",
        "setmc_right",
        "setmc_up",
        "setmc_down",
        "setmc_jump",
        "setmc_reset",
        "setmc_pause",
        "setmc_default",
        "setmc_test",
        "setmc_press",
        "kf_info1",
        "kf_info2",
        "kf_info3",
        "kf_info4",
        "kf_info5",
        "kf_left_hand",
        "kf_left_right",
        "kf_updated",
        "kt_title",
        "kt_info1",
        "kt_info2",
        "kt_finished",
        "credits_title",
        "credits_created",
        "credits_music",
        "credits_illustrations",
        "credits_quorvel",
        "credits_thanks",
        "credits_engine",
        "credits_shaders",
        "credits_shaders1",
        "credits_fonts",
        "credits_sounds",
    };
    // The numbered credits come on top of the plain credits_fonts and credits_thanks above, which
    // are keys of their own.
    for (const auto& group : {story_keys(), numbered("credits_fonts", 1, 4),
                              numbered("credits_sfx", 1, 11), numbered("credits_thanks", 1, 10)})
        keys.insert(keys.end(), group.begin(), group.end());
    return keys;
}

// Labels that stand as menu options or titles: they must fit about 24 Latin or 12 CJK
// characters, with room for what the screens append (a save-file number, a modifier count).
const std::map<std::string, int> OPTION_LABELS = {
    {"yes", 0},
    {"no", 0},
    {"sm_back", 0},
    {"lang", 0},
    {"mm_play", 0},
    {"mm_levels", 0},
    {"mm_settings", 0},
    {"mm_exit", 0},
    {"sm_save", 2},
    {"sm_modifiers", 4},
    {"sm_delete", 0},
    {"sm_delete_save", 2},
    {"pm_pause", 0},
    {"pm_continue", 0},
    {"pm_restart_level", 0},
    {"pm_restart_game", 0},
    {"pm_next", 0},
    {"pm_previous", 0},
    {"pm_skip", 0},
    {"pm_main", 0},
    {"setm_language", 0},
    {"setm_video", 0},
    {"setm_audio", 0},
    {"setm_controls", 0},
    {"setm_accessibility", 0},
    {"setm_speedrun", 0},
    {"setm_data", 0},
    {"setm_credits", 0},
    {"setmv_apply", 0},
    {"setmc_keyboard", 0},
    {"setmc_controller", 0},
    {"setmc_default", 0},
    {"setmc_test", 0},
    {"kt_title", 0},
    {"kf_left_hand", 0},
    {"kf_left_right", 0},
};
// 192 pixels: 24 half-width glyphs of 8 pixels, or 12 full-width ones of 16.
constexpr int OPTION_WIDTH = 24 * 8;
constexpr int SCREEN_WIDTH = 448;
// A story sentence is drawn with a " >" on each side to keep it centred while it is typed.
constexpr int STORY_ARROWS = 4 * 8;

// Parses the shipped file itself instead of asking the loader, because loading fills gaps from the
// first language and lets a later record replace an earlier one. The raw records in csv_ still
// show both.
class ShippedTextTable : public ::testing::Test {
  protected:
    void SetUp() override {
        g_ = &Global::reinit(BuildFlags{});
        // Must follow reinit, which starts the state over, and come before the read, which needs
        // the data folder.
        g_->set_data_dir(STAFFBOUND_SOURCE_DIR);
        // The path comes from a default loader, so the records checked here and the table loaded
        // in the first test are from the same file.
        auto text = g_->resources().read_text(TranslationLoader().file_path);
        ASSERT_TRUE(text) << text.error();
        csv_ = parse_csv(text.value());
        ASSERT_TRUE(csv_.error.empty()) << csv_.error;
        // The tests call front() and count from record 1, so an empty table has to stop the test
        // here.
        ASSERT_FALSE(csv_.records.empty());
    }
    // Starts the shared state over, so the source data folder and the loaded languages do not
    // reach later tests.
    void TearDown() override { Global::reinit(build_flags()); }

    Global* g_ = nullptr;
    CsvResult csv_;
};

TEST_F(ShippedTextTable, LoadsCleanlyWithTheTenLanguagesInOrder) {
    EXPECT_EQ(csv_.records.front(),
              (CsvRecord{"id", "en", "es", "fr", "de", "it", "pr", "ru", "jp", "ko", "sc"}));

    // Opened before the load so that it catches what the loader logs; the empty text then means
    // there was no complaint at all.
    log::Capture capture;
    TranslationLoader loader;
    loader.load();
    EXPECT_EQ(capture.text(), "");
    EXPECT_EQ(g_->languages, LANGUAGES);

    // The language menu names each language in itself.
    const std::map<std::string, std::string> own_names = {
        {"en", "English"},  {"es", "Español"},   {"fr", "Français"}, {"de", "Deutsch"},
        {"it", "Italiano"}, {"pr", "Português"}, {"ru", "Русский"},  {"jp", "日本語"},
        {"ko", "한국어"},   {"sc", "简体中文"}};
    for (const auto& [code, name] : own_names) EXPECT_EQ(tr_in("lang", code), name) << code;
}

TEST_F(ShippedTextTable, EveryKeyIsWrittenOutInEveryLanguage) {
    // Points into csv_.records, which stays unchanged for the whole test.
    std::map<std::string, const CsvRecord*> records;
    // Record 0 is the header.
    for (size_t i = 1; i < csv_.records.size(); ++i) {
        const CsvRecord& record = csv_.records[i];
        // Blank rows and rows without a key are passed over; empty() is asked first because
        // record[0] needs at least one field.
        if (record.empty() || record[0].empty()) continue;
        // A second record under the same key would silently replace the first.
        EXPECT_TRUE(records.emplace(record[0], &record).second) << "duplicate key " << record[0];
    }
    for (const std::string& key : required_keys()) {
        auto it = records.find(key);
        if (it == records.end()) {
            // Reports and goes on, so one run names all the missing keys.
            ADD_FAILURE() << "missing key " << key;
            continue;
        }
        const CsvRecord& record = *it->second;
        // Eleven fields: the key and ten texts. This has to be fatal, since the loop below would
        // read past the end of a shorter record.
        ASSERT_EQ(record.size(), LANGUAGES.size() + 1) << key;
        for (size_t j = 0; j < LANGUAGES.size(); ++j)
            EXPECT_FALSE(record[j + 1].empty()) << key << " has no " << LANGUAGES[j] << " text";
    }
    // The story is typed into a label that reads square brackets as markup.
    for (const std::string& key : story_keys()) {
        auto it = records.find(key);
        // A missing story key has already failed above, as required_keys() includes the story.
        if (it == records.end()) continue;
        for (const std::string& text : *it->second)
            EXPECT_EQ(text.find_first_of("[]"), std::string::npos) << key;
    }
}

class ShippedTextTableWithFont : public ShippedTextTable {
  protected:
    void SetUp() override {
        ShippedTextTable::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the font would still be loaded after a broken table.
        if (HasFatalFailure()) return;
        // A machine without the font skips the test, but a font file that is there and does not
        // load fails it.
        if (!std::filesystem::exists(FONT_PATH))
            GTEST_SKIP() << "the game's font " << FONT_PATH << " is not installed";
        auto font = BitmapFont::load(FONT_PATH);
        ASSERT_TRUE(font) << font.error();
        font_ = std::move(font.value());
    }

    // Widest line of `text` in pixels; characters the font lacks are listed in `missing`.
    int widest_line(const std::u32string& text, std::set<char32_t>& missing) const {
        // The maximum is updated with each glyph, so the last line needs no closing newline. With
        // 8-pixel glyphs "AB\nC" runs 8, 16, back to 0, then 8, and returns 16.
        int widest = 0, line = 0;
        for (char32_t cp : text) {
            if (cp == U'\n') {
                line = 0;
                continue;
            }
            const Glyph* glyph = font_.find(cp);
            // U+FFFD is refused even if the font can draw it. A missing character adds no width,
            // so the result is a full measure only when `missing` stays empty.
            if (!glyph || cp == U'\uFFFD') {
                missing.insert(cp);
                continue;
            }
            line += glyph->width;
            widest = std::max(widest, line);
        }
        return widest;
    }

    // Stands in until SetUp has loaded the real font.
    BitmapFont font_ = BitmapFont::empty();
};

// Goes through each keyed record of the table, not just the required keys, and measures each text
// with the font's own glyph widths. An empty text has width 0 and passes here; finding gaps is the
// work of the test above.
TEST_F(ShippedTextTableWithFont, EveryTextIsDrawableAndFitsItsPlace) {
    std::set<std::string> story;
    for (const std::string& key : story_keys()) story.insert(key);
    for (size_t i = 1; i < csv_.records.size(); ++i) {
        const CsvRecord& record = csv_.records[i];
        if (record.empty() || record[0].empty()) continue;
        const std::string& key = record[0];
        for (size_t j = 1; j < record.size(); ++j) {
            // at() throws when a record has more texts than there are languages, which fails the
            // test instead of reading past the list.
            const std::string where = key + " (" + LANGUAGES.at(j - 1) + ")";
            std::set<char32_t> missing;
            // Bad UTF-8 decodes to U+FFFD, which counts as missing as well.
            int width = widest_line(decode_utf8(record[j]), missing);
            for (char32_t cp : missing)
                ADD_FAILURE() << where << ": no glyph for U+" << std::hex << uint32_t(cp);

            int limit = SCREEN_WIDTH;
            // The arrows take 32 of the 448 pixels, leaving 416 for the sentence, or 52 half-width
            // characters.
            if (story.count(key)) width += STORY_ARROWS;
            if (auto option = OPTION_LABELS.find(key); option != OPTION_LABELS.end()) {
                limit = OPTION_WIDTH;
                // The appended characters count as half-width. For sm_save two of them take 16
                // pixels, so its own text may use 176 of the 192.
                width += option->second * 8;
            }
            // A text that fills its place exactly still passes.
            EXPECT_LE(width, limit) << where << ": \"" << record[j] << "\"";
        }
    }
}

}  // namespace
}  // namespace sb::game
