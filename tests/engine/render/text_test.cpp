/*
 * Tests text from font file to drawn glyph. A hex font is parsed into bitmaps, strings are decoded
 * and split into coloured characters, and the layout gives each one a pen position. Labels then
 * fetch glyph images from an atlas shared through the scene tree and send quads to the sprite
 * batch. Most tests use a tiny font in a string, so they need no installed file, and the error
 * cases check that bad input is reported or replaced instead of stopping the text.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/glyph_atlas.hpp"
#include "engine/render/label.hpp"
#include "engine/render/sprite_batch.hpp"
#include "engine/render/text_layout.hpp"
#include "engine/render/unifont.hpp"

namespace sb {
namespace {

// "A" as a narrow glyph with its top row set, and a wide glyph with one pixel at the right edge.
const char* SMALL_FONT =
    "0041:FF000000000000000000000000000000\n"
    "4E00:0001000000000000000000000000000000000000000000000000000000000000\r\n"
    "\n";

TEST(BitmapFont, ParsesNarrowAndWideGlyphs) {
    auto font = BitmapFont::parse(SMALL_FONT);
    ASSERT_TRUE(font) << font.error();
    // The Windows line ending and the blank last line are accepted and add no glyph.
    EXPECT_EQ(font->size(), 2u);
    const Glyph& a = font->glyph(U'A');
    // A glyph has 16 rows: 32 hex digits give two per row, hence 8 pixels, and 64 give 16 pixels.
    EXPECT_EQ(a.width, 8);
    EXPECT_TRUE(a.pixel(0, 0));
    EXPECT_TRUE(a.pixel(7, 0));
    EXPECT_FALSE(a.pixel(0, 1));
    const Glyph& wide = font->glyph(U'\u4E00');
    EXPECT_EQ(wide.width, 16);
    // The first row is 0001, so the lowest bit is the rightmost pixel.
    EXPECT_TRUE(wide.pixel(15, 0));
    EXPECT_FALSE(wide.pixel(14, 0));
    // Missing characters draw a box as wide as the character would be.
    EXPECT_EQ(font->find(U'B'), nullptr);
    EXPECT_EQ(font->glyph(U'B').width, 8);
    EXPECT_EQ(font->glyph(U'\uAC00').width, 16);
    EXPECT_TRUE(font->glyph(U'B').pixel(1, 2));
}

TEST(BitmapFont, RejectsBadLinesByNumber) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // Lines are counted from 1, and the second case starts with a valid line to show that the
    // number follows the faulty one.
    for (Case c : {Case{"0041:FF\n", "line 1: a glyph needs 32 or 64"},
                   Case{"0041:FF000000000000000000000000000000\nzz:00\n", "line 2: the code point"},
                   Case{"0041FF000000000000000000000000000000\n", "line 1: no \"code:glyph\""},
                   Case{"0041:GG000000000000000000000000000000\n", "line 1: the glyph is not"},
                   Case{"", "no glyphs"}}) {
        auto font = BitmapFont::parse(c.text);
        ASSERT_FALSE(font);
        EXPECT_NE(font.error().find(c.reason), std::string::npos) << font.error();
    }
}

TEST(BitmapFont, SystemUnifontHasLatinNarrowAndCjkWide) {
    auto font = BitmapFont::load(GlyphAtlas::DEFAULT_FONT);
    // The font belongs to the system and may be absent, so the test is then skipped.
    if (!font) GTEST_SKIP() << font.error();
    EXPECT_EQ(font->glyph(U'a').width, 8);
    EXPECT_EQ(font->glyph(U'\u00e9').width, 8);
    EXPECT_EQ(font->glyph(U'\u65e5').width, 16);
    EXPECT_EQ(font->glyph(U'\u3042').width, 16);
    EXPECT_EQ(font->glyph(U'\ud55c').width, 16);
}

TEST(Utf8, DecodesAndReplacesBadBytes) {
    struct Case {
        std::string in;
        std::u32string out;
    };
    // Bad input yields one replacement character per byte, not per sequence: the three bytes of an
    // encoded surrogate give three. A valid character next to a bad byte survives.
    const Case cases[] = {
        {"abc", U"abc"},
        {"\xc3\xa9\xe6\x97\xa5\xf0\x9f\x98\x80", U"\u00e9\u65e5\U0001F600"},
        {"a\xffz", U"a\uFFFDz"},
        {"\xc3", U"\uFFFD"},                      // cut short
        {"\xc0\xaf", U"\uFFFD\uFFFD"},            // overlong
        {"\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
        {"\xe6\x97", U"\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(decode_utf8(c.in), c.out) << c.in;
}

// The cast keeps one byte of each code point, so this suits ASCII text alone.
std::string plain(const std::vector<TextChar>& chars) {
    std::string s;
    for (const auto& c : chars) s.push_back(static_cast<char>(c.cp));
    return s;
}

TEST(TaggedText, ColourTagsNestAndUnknownTagsStay) {
    const Color base{1, 1, 1, 1};
    auto chars = parse_tagged_text("a[color=#ff0000]b[color=blue]c[/color]d[/color]e", base, true);
    EXPECT_EQ(plain(chars), "abcde");
    EXPECT_EQ(chars[0].color, base);
    EXPECT_EQ(chars[1].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(chars[2].color, (Color{0, 0, 1, 1}));
    // Closing the inner tag returns to the enclosing red, not to the base colour, so open colours
    // behave as a stack.
    EXPECT_EQ(chars[3].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(chars[4].color, base);

    struct Case {
        const char* in;
        const char* out;
    };
    // Unknown names, bad colours, a closing tag without an opening one and an unclosed bracket
    // stay as typed; [lb] and [rb] are the way to write brackets.
    for (Case c : {Case{"[b]x[/b]", "[b]x[/b]"}, Case{"[color=nope]x", "[color=nope]x"},
                   Case{"[/color]x", "[/color]x"}, Case{"[lb]x[rb]", "[x]"}, Case{"a[b", "a[b"},
                   Case{"[color=#12345]x", "[color=#12345]x"}})
        EXPECT_EQ(plain(parse_tagged_text(c.in, base, true)), c.out) << c.in;
    // With tags switched off, even a valid one is plain text.
    EXPECT_EQ(plain(parse_tagged_text("[color=red]x", base, false)), "[color=red]x");
}

TEST(TextLayout, AlignsEachLineInItsBox) {
    auto adv = [](char32_t c) { return is_wide(c) ? 16 : 8; };
    auto chars = parse_tagged_text("ab\n\u65e5cd", {}, false);
    struct Case {
        HorizontalAlignment h;
        VerticalAlignment v;
        Vec2 box;
        Vec2 first_line, second_line;
    };
    // Lines are 16 and 32 wide, and 16 high with a gap of 2. An empty box aligns within the text
    // itself: (32 - 16) / 2 = 8. In the 100 by 60 box, right is 100 - 16 = 84 and bottom 60 - 34 =
    // 26. In the odd-sized box 42.5 and 8.5 are rounded down, keeping glyphs on whole pixels.
    const Case cases[] = {
        {HorizontalAlignment::Left, VerticalAlignment::Top, {}, {0, 0}, {0, 18}},
        {HorizontalAlignment::Center, VerticalAlignment::Top, {}, {8, 0}, {0, 18}},
        {HorizontalAlignment::Right, VerticalAlignment::Bottom, {100, 60}, {84, 26}, {68, 44}},
        {HorizontalAlignment::Center, VerticalAlignment::Center, {101, 51}, {42, 8}, {34, 26}},
    };
    for (const Case& c : cases) {
        TextLayout l = layout_text(chars, c.box, c.h, c.v, 2, adv);
        EXPECT_EQ(l.size, (Vec2{32, 34}));
        // The line break takes no entry, so index 2 is the first character of the second line.
        ASSERT_EQ(l.chars.size(), 5u);
        EXPECT_EQ(l.chars[0].pen, c.first_line);
        EXPECT_EQ(l.chars[2].pen, c.second_line);
        EXPECT_EQ(l.chars[3].pen.x, c.second_line.x + 16);  // after the wide character
    }
}

struct LabelFixture : ::testing::Test {
    SceneTree tree;
    void SetUp() override {
        auto font = BitmapFont::parse(SMALL_FONT);
        // The font goes into the tree's own atlas before a label is drawn, so nothing is loaded
        // from disk and tests do not share glyphs.
        tree.service<GlyphAtlas>().set_font(std::move(font.value()));
    }
};

TEST_F(LabelFixture, DrawsOutlinesBeforeInkAndSkipsBlanks) {
    auto* label = tree.root()->add<Label>("L", "A A");
    label->position = {10, 20};
    label->outline_size = 1;
    label->outline_color = {0, 0, 0, 1};
    label->font_color = {1, 0, 0, 1};
    SpriteBatch batch;
    draw_tree(tree.root(), batch);
    // Two letters give two outlines and two inks; the space draws nothing, though this font has no
    // glyph for it. Outlines come first so that one cannot cover a neighbour's ink.
    ASSERT_EQ(batch.sprite_count(), 4u);
    const auto& s = batch.sprites();
    EXPECT_EQ(s[0].modulate, (Color{0, 0, 0, 1}));
    EXPECT_EQ(s[1].modulate, (Color{0, 0, 0, 1}));
    EXPECT_EQ(s[2].modulate, (Color{1, 0, 0, 1}));
    // One pixel on each side makes 8 by 16 into 10 by 18 and moves the origin up and left by one.
    EXPECT_EQ(s[0].size, (Vec2{10, 18}));
    EXPECT_EQ(s[0].transform.origin, (Vec2{9, 19}));
    // The second letter is the third character, two advances of 8 after x 10.
    EXPECT_EQ(s[3].transform.origin, (Vec2{26, 20}));

    // The atlas holds the ink where the glyph has it, grown by one pixel for the outline.
    const Image* atlas = tree.service<TextureRegistry>().image(s[2].texture);
    ASSERT_NE(atlas, nullptr);
    Vec2 ink = s[2].region.position;
    // Glyphs are stored in white, so the modulate colour alone decides how they look.
    EXPECT_EQ(atlas->get(int(ink.x), int(ink.y)), 0xffffffffu);
    EXPECT_EQ(atlas->get(int(ink.x), int(ink.y) + 1), 0u);
    Vec2 out = s[0].region.position;
    EXPECT_EQ(atlas->get(int(out.x), int(out.y)), 0xffffffffu);
    // The inked row sits at row 1 of the outline image and grows to rows 0 to 2, so row 3 is
    // clear.
    EXPECT_EQ(atlas->get(int(out.x), int(out.y) + 2), 0xffffffffu);
    EXPECT_EQ(atlas->get(int(out.x), int(out.y) + 3), 0u);
}

TEST_F(LabelFixture, VisibleCharactersAndTagsAndTheTextSize) {
    auto* label = tree.root()->add<Label>("L", "[color=#00ff00]AA[/color]\u4E00");
    // Tags take no room: 8 + 8 + 16 = 32.
    EXPECT_EQ(label->get_text_size(), (Vec2{32, 16}));
    // The limit counts characters after the tags are removed, so both letters are shown.
    label->visible_characters = 2;
    SpriteBatch batch;
    draw_tree(tree.root(), batch);
    ASSERT_EQ(batch.sprite_count(), 2u);
    EXPECT_EQ(batch.sprites()[1].modulate, (Color{0, 1, 0, 1}));
}

TEST(Label, AMissingFontPrintsOneLineAndDrawsBoxes) {
    SceneTree tree;
    tree.service<GlyphAtlas>().set_font_path("/no/such/font.hex");
    tree.root()->add<Label>("L", "Hi");
    // Capturing starts after the label is added, so the message must come from the first draw,
    // which is when the font is loaded.
    log::Capture capture;
    SpriteBatch batch;
    draw_tree(tree.root(), batch);
    draw_tree(tree.root(), batch);
    EXPECT_EQ(capture.count("\n"), 1u);
    EXPECT_TRUE(capture.contains("/no/such/font.hex: file not found"));
    // The batch is not cleared between draws, so two boxes drawn twice make 4, while the failed
    // load is logged once.
    EXPECT_EQ(batch.sprite_count(), 4u);
}

}  // namespace
}  // namespace sb
