// Presses every key of a bindings file on a real X keyboard (the XTEST extension) into the game window
// and reports, one line per key, whether the bound axis or button responded as SDL delivered the key:
//   ok axis Throttle PageUp +
//   FAIL button Fire Space (no response)
// Also presses Escape and H and reports whether the pause menu and the key panel toggled. Runs under a
// virtual X server (tests/host/platform/WindowScreenshotTest.cpp starts it); exit status 1 when a key failed.
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "host/input/Input.h"
#include "host/platform/Window.h"
#include "host/ui/PlayOverlay.h"

// After our headers: Xlib defines None and Window.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace engine;

namespace {

Display* display = nullptr;
double now = 0;

// The X keysym of an SDL key name: the probe's own table, so a name SDL does not report is caught.
KeySym XKey(const std::string& sdl) {
    static const std::map<std::string, const char*> names = {
        {"PageUp", "Prior"},       {"PageDown", "Next"},  {"Left Shift", "Shift_L"}, {"Right Shift", "Shift_R"},
        {"Left Ctrl", "Control_L"}, {"Right Ctrl", "Control_R"}, {"Left Alt", "Alt_L"}, {"Space", "space"},
        {"Tab", "Tab"},             {"]", "bracketright"}, {"[", "bracketleft"},     {"Home", "Home"},
        {"End", "End"},             {"Up", "Up"},          {"Down", "Down"},          {"Left", "Left"},
        {"Right", "Right"},         {"Escape", "Escape"},  {"Return", "Return"},      {"Backspace", "BackSpace"},
        {"Insert", "Insert"},       {"Delete", "Delete"}};
    if (auto it = names.find(sdl); it != names.end()) return XStringToKeysym(it->second);
    if (sdl.size() == 1 && std::isalnum(static_cast<unsigned char>(sdl[0]))) {
        char s[2] = {static_cast<char>(std::tolower(static_cast<unsigned char>(sdl[0]))), 0};
        return XStringToKeysym(s);
    }
    if (sdl.size() >= 2 && sdl[0] == 'F' && std::isdigit(static_cast<unsigned char>(sdl[1]))) return XStringToKeysym(sdl.c_str());
    return NoSymbol;
}

// One frame of the window and the input system.
void Pump() {
    engine::Window::PollEvents();
    now += 0.05;
    Input::NewFrame(now, 0.05f);
    Input::EndFrame();
}

// Pumps until `done` holds or three seconds of wall time pass (a loaded CI machine is slow, never wrong).
bool PumpUntil(const std::function<bool()>& done) {
    auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
        Pump();
        if (done()) return true;
        SDL_Delay(5);
    }
    return false;
}

bool Key(KeySym sym, bool down) {
    KeyCode code = XKeysymToKeycode(display, sym);
    if (!code) return false;
    XTestFakeKeyEvent(display, code, down ? True : False, 0);
    XFlush(display);
    return true;
}

// Releases a key and pumps until SDL has read the release. Until then the same key must not be pressed
// again: SDL takes a release followed within a couple of milliseconds by a press of the same key for the
// server's auto-repeat, drops that release and reports the press as a repeat, which no toggle acts on.
bool Release(KeySym sym, const std::string& key) {
    Key(sym, false);
    SDL_Scancode code = SDL_GetScancodeFromKey(SDL_GetKeyFromName(key.c_str()));
    return PumpUntil([&] { return !SDL_GetKeyboardState(nullptr)[code]; });
}

int failures = 0;

void Report(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok" : "FAIL", what.c_str());
    failures += !ok;
}

void ProbeAxisKey(const BindingDescription& b, const std::string& key, int direction) {
    std::string what = "axis " + b.name + " " + key + (direction > 0 ? " +" : " -");
    KeySym sym = XKey(key);
    float before = Input::GetAxis(b.name);
    if (sym == NoSymbol || !Key(sym, true)) return Report(false, what + " (no X key)");
    bool moved = PumpUntil([&] { return (Input::GetAxis(b.name) - before) * static_cast<float>(direction) > 0.02f; });
    Key(sym, false);
    // A centring axis falls back to rest once released; a lever stays where it was left.
    if (!b.lever) PumpUntil([&] { return Input::GetAxis(b.name) == 0.0f; });
    else PumpUntil([&] { return !Input::GetKey(key); });
    Report(moved, what + (moved ? "" : " (no response)"));
}

void ProbeButtonKey(const BindingDescription& b, const std::string& key) {
    std::string what = "button " + b.name + " " + key;
    KeySym sym = XKey(key);
    if (sym == NoSymbol || !Key(sym, true)) return Report(false, what + " (no X key)");
    bool pressed = PumpUntil([&] { return Input::GetButton(b.name); });
    Key(sym, false);
    bool released = PumpUntil([&] { return !Input::GetButton(b.name); });
    Report(pressed && released, what + (pressed ? (released ? "" : " (stuck)") : " (no response)"));
}

void ProbeOverlayKey(const std::string& key, const std::function<bool()>& state) {
    bool before = state();
    KeySym sym = XKey(key);
    Key(sym, true);
    bool toggled = PumpUntil([&] { return state() != before; });
    bool released = Release(sym, key);
    Report(toggled && released, "window " + key + (toggled ? (released ? "" : " (stuck)") : " (no response)"));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vantor_key_probe BINDINGS.yaml\n");
        return 2;
    }
    std::vector<std::string> problems;
    if (!Input::LoadBindings(argv[1], &problems)) {
        for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
        return 1;
    }
    WindowOptions options;
    options.width = 320;
    options.height = 240;
    options.vsync = false;
    if (!engine::Window::Open(options)) return 1;
    PlayOverlay::Enable(true);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        std::fprintf(stderr, "not an X11 window\n");
        return 1;
    }
    display = info.info.x11.display;
    int event, error, major, minor;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "the X server has no XTEST extension\n");
        return 1;
    }
    // Keys go to the window with the focus; without a window manager, give it ourselves once it shows.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    SDL_ShowWindow(window);
    for (int i = 0; i < 20; ++i) Pump();
    XSetInputFocus(display, info.info.x11.window, RevertToParent, CurrentTime);
    XWarpPointer(display, None, info.info.x11.window, 0, 0, 0, 0, 10, 10);
    XSync(display, False);
    if (!PumpUntil([&] { return SDL_GetKeyboardFocus() == window; })) {
        std::fprintf(stderr, "the window never took the keyboard focus\n");
        return 1;
    }

    for (const BindingDescription& b : Input::Bindings()) {
        if (b.axis) {
            for (const std::string& k : b.positiveKeys) ProbeAxisKey(b, k, +1);
            for (const std::string& k : b.negativeKeys) ProbeAxisKey(b, k, -1);
        } else {
            for (const std::string& k : b.positiveKeys) ProbeButtonKey(b, k);
        }
    }
    ProbeOverlayKey("H", [] { return PlayOverlay::keysShown(); });
    ProbeOverlayKey("Escape", [] { return PlayOverlay::paused(); });
    ProbeOverlayKey("Escape", [] { return PlayOverlay::paused(); });
    PlayOverlay::Enable(false);
    engine::Window::Close();
    return failures ? 1 : 0;
}
