#include "engine/platform/event_pump.hpp"

#include <algorithm>

namespace sb {

EventPump::HandlerId EventPump::add_handler(Handler handler) {
    HandlerId id = next_id_++;
    handlers_.push_back({id, std::move(handler)});
    return id;
}

void EventPump::remove_handler(HandlerId id) {
    std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
}

void EventPump::dispatch(const SDL_Event& event) {
    if (event.type == SDL_QUIT) quit_requested_ = true;
    // A handler may add or remove handlers while it runs; work on a copy.
    std::vector<Entry> snapshot = handlers_;
    for (const Entry& e : snapshot) e.fn(event);
}

int EventPump::poll() {
    int n = 0;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        dispatch(event);
        ++n;
    }
    return n;
}

}  // namespace sb
