#pragma once
// The game window: SDL2 with an OpenGL 3.3 core context, resizable, with vsync when the driver offers
// it. It feeds keyboard, mouse, touch and game controllers into Input (keys by the names SDL
// gives them: "W", "Space", "Left Shift", "PageUp"; controller axes and buttons by SDL's game-controller
// names)
// and pointers into the on-screen widgets, applies the resolution and full-screen requests made through
// Platform, and draws each frame: the 3-D scene, then the interface. F11 toggles full screen.
#include <string>

namespace engine {

struct Image;

struct WindowOptions {
    std::string title = "Vantor";
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    bool vsync = true;
};

class Window {
public:
    // Why no window can open here ("DISPLAY and WAYLAND_DISPLAY are not set"), or empty when a display
    // seems to be there. SDL_VIDEODRIVER, when set, is taken at its word.
    static std::string NoDisplayReason();
    // False (logged) when there is no display, or no window or OpenGL 3.3 core context can be had. SDL's
    // off-screen and dummy drivers count as no display unless SDL_VIDEODRIVER asks for them: a window
    // nobody can see would run for ever.
    static bool Open(const WindowOptions& options);
    static void Close();
    static bool isOpen();
    // Handles pending events; false once the player closed the window.
    static bool PollEvents();
    // Draws the active scene and the interface into the back buffer.
    static void Draw();
    // The back buffer as drawn (before Present), top row first.
    static bool ReadPixels(Image& out);
    static void Present();
};

}  // namespace engine
