/*
 * Feeds small tables written in the test to the translation loader and checks what ends up in the
 * shared Global state and what the lookups make of it. load_table fills the languages and
 * translations, and tr then reads them together with the current language. Broken input is
 * expected to leave a log line and a table without entries, so that a lookup gives back the key
 * itself.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "game/presentation/translation_loader.hpp"

namespace sb::game {
namespace {

class TranslationTable : public ::testing::Test {
  protected:
    // Each test starts from a fresh Global, so no table carries over from the one before.
    void SetUp() override { g_ = &Global::reinit(BuildFlags{}); }
    void TearDown() override { Global::reinit(build_flags()); }
    Global* g_ = nullptr;
};

TEST_F(TranslationTable, GapsTakeTheFirstLanguageAndTheHeaderFixesTheOrder) {
    TranslationLoader::load_table(*g_,
                                  "id,en,es,fr\n"
                                  "yes,Yes,Sí,Oui\n"
                                  "short,Short\n"
                                  "middle,Middle,,Milieu\n"
                                  "\n"
                                  "quoted,\"A, \"\"B\"\"\nC\",x,y\n"
                                  "yes,Yes again,Sí otra vez,Oui encore\n"
                                  "\n",
                                  "test");
    EXPECT_EQ(g_->languages, (std::vector<std::string>{"en", "es", "fr"}));
    EXPECT_EQ(g_->translations["short"]["fr"], "Short");
    EXPECT_EQ(g_->translations["middle"]["es"], "Middle");
    EXPECT_EQ(g_->translations["middle"]["fr"], "Milieu");
    // Inside quotes a doubled quote becomes one, and the comma and line break stay part of the
    // text.
    EXPECT_EQ(g_->translations["quoted"]["en"], "A, \"B\"\nC");
    EXPECT_EQ(g_->translations["yes"]["es"], "Sí otra vez");  // the later record wins
    EXPECT_EQ(g_->translations["id"]["fr"], "fr");
    EXPECT_EQ(g_->translations.count(""), 0u);
    // The five are id, yes, short, middle and quoted: the header is stored as a row, the repeated
    // yes counts once and blank lines add nothing.
    EXPECT_EQ(g_->translations.size(), 5u);
}

TEST_F(TranslationTable, LookupsNeverFailButReportMissingKeysOnce) {
    TranslationLoader::load_table(*g_, "id,en,es\nyes,Yes,Sí\n", "test");
    g_->language = "es";
    EXPECT_EQ(tr("yes"), "Sí");
    // A stored language the table does not know reads as English.
    g_->language = "xx";
    EXPECT_EQ(tr("yes"), "Yes");
    log::Capture capture;
    EXPECT_EQ(tr("no_such_key_here"), "no_such_key_here");
    EXPECT_EQ(tr("no_such_key_here"), "no_such_key_here");
    EXPECT_EQ(capture.count("Missing translation key \"no_such_key_here\""), 1u);
}

TEST_F(TranslationTable, AMissingOrBrokenFileLeavesKeysShowing) {
    log::Capture capture;
    TranslationLoader loader;
    loader.file_path = "assets/texts/does_not_exist";
    loader.load();
    EXPECT_TRUE(capture.contains("Could not read the translation table"));
    EXPECT_EQ(tr("mm_play"), "mm_play");
    // Drops the first failure's lines so the next check sees only those of the broken header.
    capture.clear();
    TranslationLoader::load_table(*g_, "en,es\nyes,Yes,Sí\n", "broken");
    EXPECT_TRUE(capture.contains("must start with \"id\""));
    EXPECT_TRUE(g_->translations.empty());
}

}  // namespace
}  // namespace sb::game
