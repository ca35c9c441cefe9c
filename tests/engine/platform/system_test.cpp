/*
 * Tests the event pump and the queries about folders, language and display that the platform layer
 * answers from the environment. The pump test feeds hand-made SDL events to two handlers and
 * records who ran. The platform tests set variables of the process itself, so each first takes
 * guards that put the old values back when it ends, even after a failed assertion.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/platform/event_pump.hpp"
#include "engine/platform/system.hpp"

namespace sb {
namespace {

TEST(EventPump, HandsEachEventToEveryHandlerInOrder) {
    EventPump pump;
    std::string seen;
    auto a = pump.add_handler(
        [&](const SDL_Event& e) { seen += "a" + std::to_string(e.type == SDL_KEYDOWN); });
    pump.add_handler([&](const SDL_Event&) {
        seen += "b";
        // Handler a has already run for this event, giving "a1b"; the second event adds just "b".
        // This line then runs again with an id that is already gone, which has to be harmless.
        pump.remove_handler(a);  // takes effect from the next event
    });
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    pump.dispatch(key);
    pump.dispatch(key);
    EXPECT_EQ(seen, "a1bb");
    EXPECT_FALSE(pump.quit_requested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    pump.dispatch(quit);
    EXPECT_TRUE(pump.quit_requested());
}

struct EnvGuard {
    std::string name;
    // Stays empty if the variable was unset, which differs from being set to an empty string; the
    // destructor needs that difference to restore the right state.
    std::optional<std::string> old;
    explicit EnvGuard(std::string n) : name(std::move(n)) {
        // The text is copied because a later setenv may invalidate the pointer getenv returned.
        if (const char* v = std::getenv(name.c_str())) old = v;
    }
    ~EnvGuard() {
        if (old)
            setenv(name.c_str(), old->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

TEST(Platform, FoldersAndLocale) {
    EXPECT_TRUE(std::filesystem::is_directory(platform::executable_dir()));

    EnvGuard xdg("XDG_DATA_HOME");
    auto base = std::filesystem::temp_directory_path() / "sb_platform_test_data";
    // Starting without the folder means that its presence below shows the call created it.
    std::filesystem::remove_all(base);
    setenv("XDG_DATA_HOME", base.c_str(), 1);
    auto dir = platform::user_data_dir("staffbound-tests", "app");
    EXPECT_TRUE(std::filesystem::is_directory(dir)) << dir;
    // Searching backwards from position 0 can match just at the start, so this is a prefix test.
    EXPECT_EQ(dir.string().rfind(base.string(), 0), 0u) << dir;
    std::filesystem::remove_all(base);

    EnvGuard lang("LANG"), all("LC_ALL"), messages("LC_MESSAGES"), language("LANGUAGE");
    unsetenv("LANGUAGE");
    unsetenv("LC_MESSAGES");
    struct Case {
        const char* lc_all;
        const char* lang;
        const char* code;
    };
    // LC_ALL wins over LANG, but an empty one counts as unset. The language is the part before the
    // underscore, with or without an encoding, and C, POSIX or nothing at all gives English.
    for (Case c : {Case{"fr_FR.UTF-8", "de_DE.UTF-8", "fr"}, Case{"", "ja_JP.UTF-8", "ja"},
                   Case{"", "pt_BR", "pt"}, Case{"", "C.UTF-8", "en"}, Case{"POSIX", "ko_KR", "en"},
                   Case{"", "", "en"}}) {
        setenv("LC_ALL", c.lc_all, 1);
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(platform::locale_language(), c.code) << c.lc_all << " " << c.lang;
    }
    setenv("LANG", "en_GB.UTF-8", 1);
    // LANGUAGE is a colon-separated list that outranks LANG; its first entry is taken.
    setenv("LANGUAGE", "it:en", 1);
    EXPECT_EQ(platform::locale_language(), "it");
}

TEST(Platform, ADisplayIsAnXOrWaylandServerOrAChosenDriver) {
    EnvGuard d("DISPLAY"), w("WAYLAND_DISPLAY"), v("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_FALSE(platform::has_display());
    // A variable that is set but empty counts as no display.
    setenv("DISPLAY", "", 1);
    EXPECT_FALSE(platform::has_display());
    setenv("DISPLAY", ":99", 1);
    EXPECT_TRUE(platform::has_display());
    // Each source is cleared before the next is tried, so every positive answer comes from one
    // variable alone.
    unsetenv("DISPLAY");
    setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    EXPECT_TRUE(platform::has_display());
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    EXPECT_TRUE(platform::has_display());
}

}  // namespace
}  // namespace sb
