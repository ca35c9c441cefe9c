// The pages of the two story texts (the intro and the ending) as translation keys, built into
// sentences in the current language and wrapped to the width of the text box, and the small UTF-8
// helpers the typing needs.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sb::game {

// One page: one or two sentences.
using CutscenePage = std::vector<std::u32string>;

// The translation keys of each page.
const std::vector<std::vector<const char*>>& intro_page_keys();
const std::vector<std::vector<const char*>>& ending_page_keys();

// The pages in `language` (through the translation table), each sentence wrapped with line breaks
// so that it, with the two continue arrows (" >" before and after), fits `box_width` pixels.
std::vector<CutscenePage> build_cutscene_pages(bool ending, const std::string& language,
                                               int box_width,
                                               const std::function<int(char32_t)>& advance);

// `sentence` with line breaks put in so that no line is wider than `width` pixels: at the last
// space that fits (the space is replaced), or between two characters where a line has none
// (Chinese, Japanese). A single character wider than `width` stays on its own line.
std::u32string wrap_cutscene_sentence(const std::u32string& sentence, int width,
                                      const std::function<int(char32_t)>& advance);

std::string cutscene_utf8(char32_t code_point);
std::string cutscene_utf8(const std::u32string& text);

}  // namespace sb::game
