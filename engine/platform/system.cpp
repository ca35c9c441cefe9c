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
#if defined(__unix__) && !defined(__ANDROID__) && !defined(__APPLE__)
    // The XDG rules: $XDG_DATA_HOME only when it is an absolute path (an empty or relative one is
    // ignored), else ~/.local/share. SDL would take an empty value as the file system's root.
    std::filesystem::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && std::filesystem::path(xdg).is_absolute()) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME");
               home && std::filesystem::path(home).is_absolute()) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        return {};
    }
    std::filesystem::path dir = base;
    if (!organisation.empty()) dir /= organisation;
    dir /= app;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return {};
    return dir / "";
#else
    char* pref = SDL_GetPrefPath(organisation.c_str(), app.c_str());
    if (!pref) return {};
    std::filesystem::path p(pref);
    SDL_free(pref);
    return p;
#endif
}

namespace {
// "fr_FR.UTF-8@euro" -> "fr"; "" for no language ("C", "POSIX", empty).
std::string language_of(std::string locale) {
    size_t cut = locale.find_first_of("_.@-:");
    if (cut != std::string::npos) locale.resize(cut);
    for (char& c : locale) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (locale == "c" || locale == "posix") return "";
    return locale;
}

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}
}  // namespace

std::string locale_language() {
#if defined(__unix__) && !defined(__ANDROID__)
    // The POSIX order of precedence; SDL reads only LANG and LANGUAGE.
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = env(name);
        if (!locale.empty()) break;
    }
    std::string code = language_of(locale);
    if (code.empty()) return "en";
    // LANGUAGE lists the user's languages in order, but only counts under a real locale.
    std::string first = language_of(env("LANGUAGE"));
    return first.empty() ? code : first;
#else
    SDL_Locale* locales = SDL_GetPreferredLocales();
    std::string code;
    if (locales) {
        if (locales[0].language) code = language_of(locales[0].language);
        SDL_free(locales);
    }
    return code.empty() ? "en" : code;
#endif
}

bool has_display() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

}  // namespace sb::platform
