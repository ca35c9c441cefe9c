#include "engine/audio/library_logs.hpp"

#include <SDL.h>
#include <dlfcn.h>
#include <stdlib.h>

namespace sb {

namespace {

// ALSA's handler type: snd_lib_error_handler_t.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* format, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler);

void drop_alsa_message(const char*, int, const char*, int, const char*, ...) {}

SDL_LogOutputFunction sdl_default_output = nullptr;
void* sdl_default_userdata = nullptr;

// SDL's own audio messages are dropped like the others; everything else it says goes on as before.
void sdl_log_output(void* userdata, int category, SDL_LogPriority priority, const char* message) {
    (void)userdata;
    if (category == SDL_LOG_CATEGORY_AUDIO) return;
    if (sdl_default_output) sdl_default_output(sdl_default_userdata, category, priority, message);
}

void quiet_alsa() {
    // OpenAL Soft loads ALSA by itself later; the handler set here is the one that instance uses,
    // as long as this reference keeps the library loaded.
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!alsa) alsa = dlopen("libasound.so.2", RTLD_LAZY);
    if (!alsa) return;  // no ALSA on this machine: nothing to quiet
    auto set = reinterpret_cast<AlsaSetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set) set(drop_alsa_message);
}

}  // namespace

void quiet_sound_library_logs() {
    static bool done = false;
    if (done) return;
    done = true;
    if (getenv(SOUND_LOG_VARIABLE)) return;
    // OpenAL Soft reads its log level at its first use; 0 prints nothing.
    setenv("ALSOFT_LOGLEVEL", "0", /*overwrite=*/0);
    quiet_alsa();
    SDL_LogGetOutputFunction(&sdl_default_output, &sdl_default_userdata);
    if (sdl_default_output != sdl_log_output) SDL_LogSetOutputFunction(sdl_log_output, nullptr);
}

}  // namespace sb
