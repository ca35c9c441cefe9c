// Drains SDL's event queue once a frame and hands every event to the registered handlers, in the
// order they registered. Window, input devices and the app each add a handler; none of them polls
// SDL by itself, so no event is eaten by the wrong reader.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace sb {

class EventPump {
  public:
    using Handler = std::function<void(const SDL_Event&)>;
    using HandlerId = uint64_t;

    HandlerId add_handler(Handler handler);
    void remove_handler(HandlerId id);

    // Hands every pending event to the handlers; returns the number of events handled.
    int poll();
    // Hands one event to the handlers (pushed events in tests, replays).
    void dispatch(const SDL_Event& event);

    // Set by an SDL_QUIT event; the app's loop ends on it.
    bool quit_requested() const { return quit_requested_; }
    void clear_quit() { quit_requested_ = false; }

  private:
    struct Entry {
        HandlerId id;
        Handler fn;
    };
    std::vector<Entry> handlers_;
    HandlerId next_id_ = 1;
    bool quit_requested_ = false;
};

}  // namespace sb
