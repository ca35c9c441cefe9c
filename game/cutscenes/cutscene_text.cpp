/*
 * Turns the translation keys of the intro or the ending into pages of wrapped text, and code
 * points back into UTF-8. build_cutscene_pages looks each key up in the wanted language, decodes
 * it to one char32_t per character and has wrap_cutscene_sentence break it, with widths from the
 * caller's `advance`. Working in code points lets the typing go one character at a time, and
 * cutscene_utf8 then makes the bytes for the label.
 */
#include "game/cutscenes/cutscene_text.hpp"

#include "engine/render/text_layout.hpp"
#include "game/presentation/translation_loader.hpp"

namespace sb::game {

namespace {
// The two arrows: a hidden " >" in front of the last sentence balances the one behind it.
constexpr int CUTSCENE_ARROWS_CHARACTERS = 4;
}  // namespace

// The order here is the order shown. The cutscene picks its illustrations by page number, so a
// page put in or taken out shifts the pictures of all later ones.
const std::vector<std::vector<const char*>>& intro_page_keys() {
    // clang-format off
    static const std::vector<std::vector<const char*>> pages = {
        {"intro1"},
        {"intro2"},
        {"intro3", "intro4"},
        {"intro5", "intro6"},
        {"intro7", "intro8"},
        {"intro9"},
        {"intro10"},
        {"intro11", "intro12"},
        {"intro13", "intro14"},
    };
    // clang-format on
    return pages;
}

const std::vector<std::vector<const char*>>& ending_page_keys() {
    static const std::vector<std::vector<const char*>> pages = {{"end1"}, {"end2"}};
    return pages;
}

std::u32string wrap_cutscene_sentence(const std::u32string& sentence, int width,
                                      const std::function<int(char32_t)>& advance) {
    std::u32string out = sentence;
    size_t line_start = 0;
    int line_width = 0;
    size_t last_space = std::u32string::npos;
    for (size_t i = 0; i < out.size(); ++i) {
        const char32_t c = out[i];
        if (c == U'\n') {
            line_start = i + 1;
            line_width = 0;
            last_space = std::u32string::npos;
            continue;
        }
        const int w = advance(c);
        // With 8 px characters and a width of 40, "abc def" reaches 40 at the d; the e would make
        // 48, so the space at 3 becomes the break and "de" starts the new line with 16. A space
        // never breaks a line itself: it may hang over the edge, and the next character then
        // breaks at it.
        if (line_width + w > width && i > line_start && c != U' ') {
            if (last_space != std::u32string::npos) {
                out[last_space] = U'\n';
                line_start = last_space + 1;
            } else {
                // The insert pushes the current character one place on, so `i` follows it;
                // otherwise the loop would meet the new break next and then count the character
                // twice.
                out.insert(out.begin() + static_cast<std::ptrdiff_t>(i), U'\n');
                line_start = ++i;
            }
            last_space = std::u32string::npos;
            line_width = 0;
            for (size_t k = line_start; k < i; ++k) line_width += advance(out[k]);
        }
        if (c == U' ') last_space = i;
        line_width += w;
    }
    return out;
}

std::vector<CutscenePage> build_cutscene_pages(bool ending, const std::string& language,
                                               int box_width,
                                               const std::function<int(char32_t)>& advance) {
    // Taken off for every sentence, not only the last of a page: with an 8 px ">" each one wraps
    // 32 px short of the box.
    const int arrows = CUTSCENE_ARROWS_CHARACTERS * advance(U'>');
    std::vector<CutscenePage> pages;
    for (const auto& keys : ending ? ending_page_keys() : intro_page_keys()) {
        CutscenePage page;
        for (const char* key : keys)
            page.push_back(wrap_cutscene_sentence(decode_utf8(tr_in(key, language)),
                                                  box_width - arrows, advance));
        pages.push_back(std::move(page));
    }
    return pages;
}

std::string cutscene_utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // Six bits go into each following byte: U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, the bytes
        // C3 A9.
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

std::string cutscene_utf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) out += cutscene_utf8(c);
    return out;
}

}  // namespace sb::game
