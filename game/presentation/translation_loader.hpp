// Reads the translation table once at start and publishes it in Global with the language codes
// and the two interface themes. `tr` looks a text up in the current language.
#pragma once

#include <string>

#include "engine/core/node.hpp"
#include "game/state/global.hpp"

namespace sb::game {

class TranslationLoader : public Node {
  public:
    TranslationLoader() : Node("translation_loader") {}

    std::string folder_path = "assets/texts";
    std::string file_path = "assets/texts/text";
    InterfaceTheme main_theme;
    InterfaceTheme secondary_theme;

    // Fills `translations` and `languages` of `global` from `text` (the file's contents).
    static void load_table(Global& global, const std::string& text, const std::string& origin);
    // Reads `file_path` through the game's resources; a missing file leaves the table empty (the
    // screens then show the keys themselves) and says so once.
    void load();

  protected:
    void enter_tree() override;

  private:
    bool loaded_ = false;
};

// The text of `key` in the current language. A key missing from the table shows as the key itself
// and is reported once; a language the table does not know reads as "en".
std::string tr(const std::string& key);
// The same lookup for a chosen language code.
std::string tr_in(const std::string& key, const std::string& language);

}  // namespace sb::game
