#include "engine/platform/system.hpp"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <system_error>

namespace sb::platform {

std::filesystem::path executable_dir() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::filesystem::path p(base);
    SDL_free(base);
    return p;
}

std::filesystem::path user_data_dir(const std::string& organisation, const std::string& app) {
    char* pref = SDL_GetPrefPath(organisation.c_str(), app.c_str());
    if (!pref) return {};
    std::filesystem::path p(pref);
    SDL_free(pref);
    return p;
}

std::string locale_language() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    std::string code;
    if (locales) {
        if (locales[0].language) code = locales[0].language;
        SDL_free(locales);
    }
    // "C" and "POSIX" name no language.
    if (code.empty() || code == "C" || code == "POSIX") return "en";
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return code;
}

bool has_display() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

}  // namespace sb::platform
