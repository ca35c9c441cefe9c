/*
 * Turns a CSV table into a map from each key to its text per language, and looks texts up in it.
 * Entering the tree loads the table the first time, and load_table() fills the gaps, so a stored
 * key has a text for every language in the header. tr() and tr_in() read the result from Global
 * and return bare keys while it is empty.
 */
#include "game/presentation/translation_loader.hpp"

#include <algorithm>
#include <unordered_set>

#include "engine/core/log.hpp"
#include "engine/resource/csv.hpp"

namespace sb::game {

void TranslationLoader::enter_tree() {
    if (!loaded_) load();
}

void TranslationLoader::load() {
    // Set before reading, so a failed read is not repeated when the node enters the tree again; a
    // direct call still reads the file anew.
    loaded_ = true;
    Global& g = Global::get();
    g.main_theme = main_theme;
    g.secondary_theme = secondary_theme;
    auto text = g.resources().read_text(file_path, sb::MAX_TEXT_TABLE_BYTES);
    if (!text) {
        log::error("Could not read the translation table: " + text.error() +
                   ". Texts will show their keys.");
        return;
    }
    load_table(g, text.value(), g.resources().resolve(file_path).string());
}

void TranslationLoader::load_table(Global& g, const std::string& text, const std::string& origin) {
    CsvResult csv = parse_csv(text);
    if (!csv.error.empty()) log::error("Translation table " + origin + ": " + csv.error);
    // Cleared before the header check, so a bad header leaves both empty instead of keeping an
    // older table.
    g.translations.clear();
    g.languages.clear();
    if (csv.records.empty() || csv.records.front().empty() || csv.records.front()[0] != "id") {
        log::error("Translation table " + origin +
                   ": the first record must start with \"id\". Texts will show their keys.");
        return;
    }
    const CsvRecord& header = csv.records.front();
    std::vector<std::string> codes(header.begin() + 1, header.end());
    g.languages = codes;
    for (const CsvRecord& record : csv.records) {
        if (record.empty() || record[0].empty()) continue;
        const std::string& key = record[0];
        // The first language column is the complete one; it fills every gap. A record with no
        // text at all shows its key rather than nothing.
        std::string first = record.size() > 1 && !record[1].empty() ? record[1] : key;
        // A repeated key replaces the earlier record. Under the header id,en,fr the record
        // "play,Play," gives "Play" for fr as well, and a record holding just "play" gives "play"
        // for both.
        auto& entry = g.translations[key];
        entry.clear();
        for (size_t j = 0; j < codes.size(); ++j) {
            size_t cell = j + 1;
            entry[codes[j]] = cell < record.size() && !record[cell].empty() ? record[cell] : first;
        }
    }
}

std::string tr_in(const std::string& key, const std::string& language) {
    Global& g = Global::get();
    auto it = g.translations.find(key);
    if (it == g.translations.end()) {
        static std::unordered_set<std::string> reported;
        // An empty table is not reported key by key, and the set keeps a key that is asked for
        // every frame from flooding the log.
        if (!g.translations.empty() && reported.insert(key).second)
            log::error("Missing translation key \"" + key + "\"");
        return key;
    }
    auto text = it->second.find(language);
    if (text == it->second.end()) text = it->second.find("en");
    if (text == it->second.end()) return it->second.empty() ? key : it->second.begin()->second;
    return text->second;
}

std::string tr(const std::string& key) {
    return tr_in(key, Global::get().language);
}

}  // namespace sb::game
