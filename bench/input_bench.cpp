// One frame of input handling with two controllers and a keyboard: every stick and trigger of both
// controllers moves, buttons and keys go down and up, and the events pass through the SDL devices,
// the action map and the input tracker; then the frame runs and the six movement actions are read
// as the characters read them in their fixed step.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/core/timer.hpp"
#include "engine/platform/input_devices.hpp"
#include "game/input/general_input_controller.hpp"
#include "game/state/global.hpp"

namespace {

using sb::game::GeneralInputController;

class Reader : public sb::Node {
  public:
    explicit Reader(sb::InputMap& map) : map_(map) {}
    int seen = 0;

  protected:
    void physics_process(double) override {
        for (const std::string& action : GeneralInputController::chara_actions())
            seen += map_.is_action_pressed(action) + map_.is_action_just_pressed(action);
    }

  private:
    sb::InputMap& map_;
};

struct Rig {
    sb::SceneTree tree;
    sb::InputMap& map = sb::InputMap::of(tree);
    sb::InputDevices devices{map};
    std::vector<SDL_Joystick*> pads;
    std::vector<SDL_JoystickID> ids;
    Reader* reader = nullptr;
    bool ok = false;

    Rig() {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        if (!devices.init()) return;
        for (const char* name : {"Bench Pad One", "Bench Pad Two"}) {
            SDL_VirtualJoystickDesc desc{};
            desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
            desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
            desc.naxes = SDL_CONTROLLER_AXIS_MAX;
            desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
            desc.name = name;
            int index = SDL_JoystickAttachVirtualEx(&desc);
            if (index < 0) return;
            SDL_Joystick* j = SDL_JoystickOpen(index);
            // Virtual triggers start mid-range; a real one rests released.
            SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
            SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
            pads.push_back(j);
            ids.push_back(SDL_JoystickInstanceID(j));
        }
        SDL_Event e;
        while (SDL_PollEvent(&e)) devices.handle_event(e);
        sb::game::Global::reinit({false, false});
        // The start-up check for drifting axes ends at once: the swinging sticks here are meant.
        auto* timer = tree.root()->add<sb::Timer>("FaultyJoystickTimer");
        timer->start(0.001);
        auto tracker = std::make_unique<GeneralInputController>();
        tracker->faulty_joystick_timer = sb::Handle<sb::Timer>(timer);
        tree.root()->add_child(std::move(tracker));
        reader = tree.root()->add<Reader>(map);
        tree.iteration(sb::SceneTree::PHYSICS_DELTA);
        ok = devices.controller_count() == 2;
    }
    ~Rig() {
        for (SDL_Joystick* j : pads) SDL_JoystickClose(j);
        while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
        devices.shutdown();
    }

    // A busy frame's events: 12 axis motions, 4 button and 4 key changes.
    std::vector<SDL_Event> frame_events(int frame) const {
        std::vector<SDL_Event> events;
        Sint16 swing = static_cast<Sint16>((frame % 2) ? 30000 : -30000);
        for (SDL_JoystickID id : ids) {
            for (int axis = 0; axis < SDL_CONTROLLER_AXIS_MAX; ++axis) {
                SDL_Event e{};
                e.type = SDL_CONTROLLERAXISMOTION;
                e.caxis.which = id;
                e.caxis.axis = static_cast<Uint8>(axis);
                e.caxis.value = axis >= 4 ? static_cast<Sint16>(frame % 2 ? 32767 : 0) : swing;
                events.push_back(e);
            }
            for (Uint8 button : {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_A}) {
                SDL_Event e{};
                e.type = frame % 2 ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
                e.cbutton.which = id;
                e.cbutton.button = button;
                events.push_back(e);
            }
        }
        for (SDL_Scancode sc :
             {SDL_SCANCODE_A, SDL_SCANCODE_W, SDL_SCANCODE_LEFT, SDL_SCANCODE_UP}) {
            SDL_Event e{};
            e.type = frame % 2 ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.keysym.scancode = sc;
            e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
            events.push_back(e);
        }
        return events;
    }
};

// The events handed straight to the devices, then the frame.
void BM_InputFrameTwoControllersAndKeyboard(benchmark::State& state) {
    Rig rig;
    if (!rig.ok) {
        state.SkipWithError("virtual controllers unavailable");
        return;
    }
    const std::vector<SDL_Event> frames[2] = {rig.frame_events(0), rig.frame_events(1)};
    int f = 0;
    for (auto _ : state) {
        for (const SDL_Event& e : frames[f & 1]) rig.devices.handle_event(e);
        rig.tree.iteration(sb::SceneTree::PHYSICS_DELTA);
        ++f;
    }
    benchmark::DoNotOptimize(rig.reader->seen);
    state.counters["events_per_frame"] = static_cast<double>(frames[0].size());
}
BENCHMARK(BM_InputFrameTwoControllersAndKeyboard);

// The same through SDL's own queue, as the event pump sees them.
void BM_InputFrameThroughSdlQueue(benchmark::State& state) {
    Rig rig;
    if (!rig.ok) {
        state.SkipWithError("virtual controllers unavailable");
        return;
    }
    std::vector<SDL_Event> frames[2] = {rig.frame_events(0), rig.frame_events(1)};
    int f = 0;
    for (auto _ : state) {
        for (SDL_Event& e : frames[f & 1]) SDL_PushEvent(&e);
        SDL_Event e;
        while (SDL_PollEvent(&e)) rig.devices.handle_event(e);
        rig.tree.iteration(sb::SceneTree::PHYSICS_DELTA);
        ++f;
    }
    benchmark::DoNotOptimize(rig.reader->seen);
}
BENCHMARK(BM_InputFrameThroughSdlQueue);

}  // namespace
