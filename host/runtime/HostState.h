#pragma once
// Several simulations in one process (a program that embeds Vantor steps many side by side): the host's
// modules keep their process-wide state (clocks, input, preferences, routines, platform flags, log counts,
// the running runtime) in slots registered here, and a HostState holds one complete set of them.
//
// Exactly one set is live at a time. Swap() exchanges a HostState's set with the live one, so a simulation
// swaps its set in, runs, and swaps it out again, leaving the live state as it found it. A swap exchanges a
// few pointers and fields; nothing is copied deeply, so it is cheap enough to do around every step.
//
// What stays shared on purpose: registries filled at start-up (component types, trace providers), the asset
// cache, the object-id table (ids stay unique across simulations) and the audio and window devices (an
// embedded simulation is headless).
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class HostState {
public:
    // A fresh set: every module as at process start.
    HostState();
    ~HostState();
    HostState(const HostState&) = delete;
    HostState& operator=(const HostState&) = delete;

    void Swap();

    // A module's slot: `fresh` makes a default state; `swap` exchanges one with the module's live state.
    struct Slot {
        std::function<std::shared_ptr<void>()> fresh;
        std::function<void(void*)> swap;
    };
    // Called once per module from a static initialiser.
    static bool Register(Slot slot);
    // The usual case: a default-constructible, swappable state reached through `live()`.
    template <class T>
    static bool RegisterState(T& (*live)()) {
        return Register({[] { return std::shared_ptr<void>(std::make_shared<T>()); },
                         [live](void* other) {
                             using std::swap;
                             swap(live(), *static_cast<T*>(other));
                         }});
    }

private:
    std::vector<std::shared_ptr<void>> states_;
};

}  // namespace engine
