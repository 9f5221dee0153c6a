#include "host/platform/Window.h"

#include <SDL.h>
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "host/input/Input.h"
#include "host/platform/Platform.h"
#include "host/render/ImageFile.h"
#include "host/render/Renderer.h"
#include "host/runtime/Log.h"
#include "host/ui/PlayOverlay.h"
#include "host/ui/UiInput.h"
#include "host/ui/UiRenderer.h"

namespace engine {
namespace {

struct WindowState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    int seenRequests = 0;
    std::vector<Touch> touches;
    std::vector<SDL_GameController*> controllers;
    bool imgui = false;
};

WindowState& W() {
    static WindowState w;
    return w;
}

// Window points to drawable pixels, origin moved to the bottom left.
Vector2 ToScreen(float x, float y) {
    WindowState& w = W();
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(w.window, &ww, &wh);
    SDL_GL_GetDrawableSize(w.window, &dw, &dh);
    float sx = static_cast<float>(dw) / static_cast<float>(std::max(ww, 1));
    float sy = static_cast<float>(dh) / static_cast<float>(std::max(wh, 1));
    return {x * sx, static_cast<float>(dh) - y * sy};
}

void ReportSize() {
    WindowState& w = W();
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(w.window, &dw, &dh);
    bool full = (SDL_GetWindowFlags(w.window) & SDL_WINDOW_FULLSCREEN) != 0;
    Platform::ReportWindowSize(dw, dh, full);
}

void ApplyRequests() {
    WindowState& w = W();
    if (Platform::resolutionRequests() == w.seenRequests) return;
    w.seenRequests = Platform::resolutionRequests();
    Resolution r = Platform::currentResolution();
    bool full = Platform::fullScreen();
    SDL_SetWindowFullscreen(w.window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!full) SDL_SetWindowSize(w.window, r.width, r.height);
    ReportSize();
}

int MouseButton(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

void HandleFinger(const SDL_TouchFingerEvent& e, Touch::Phase phase) {
    WindowState& w = W();
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(w.window, &dw, &dh);
    Vector2 p{e.x * static_cast<float>(dw), (1.0f - e.y) * static_cast<float>(dh)};
    int id = static_cast<int>(e.fingerId & 0x7fffffff);
    auto it = std::find_if(w.touches.begin(), w.touches.end(), [&](const Touch& t) { return t.fingerId == id; });
    if (it == w.touches.end()) {
        w.touches.push_back(Touch{id, p, {}, phase});
    } else {
        it->deltaPosition = p - it->position;
        it->position = p;
        it->phase = phase;
    }
    if (phase == Touch::Phase::Began) UiInput::PointerDown(id, p);
    else if (phase == Touch::Phase::Moved) UiInput::PointerMove(id, p);
    else UiInput::PointerUp(id, p);
}

void Handle(const SDL_Event& e, bool& open) {
    WindowState& w = W();
    switch (e.type) {
        case SDL_QUIT: open = false; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) ReportSize();
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = e.type == SDL_KEYDOWN;
            if (down && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
                bool full = (SDL_GetWindowFlags(w.window) & SDL_WINDOW_FULLSCREEN) == 0;
                SDL_SetWindowFullscreen(w.window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                ReportSize();
            }
            const char* name = SDL_GetKeyName(e.key.keysym.sym);
            // Pause and the key panel take their keys before the game sees them.
            if (down && !e.key.repeat && PlayOverlay::KeyPressed(name)) break;
            Input::FeedKey(name, down);
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Input::FeedMouse(ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), -1, false);
            Input::FeedMouseMotion({static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)});
            UiInput::PointerMove(UiInput::kMouse, ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            Vector2 p = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            Input::FeedMouse(p, MouseButton(e.button.button), down);
            if (e.button.button == SDL_BUTTON_LEFT) {
                if (down) UiInput::PointerDown(UiInput::kMouse, p);
                else UiInput::PointerUp(UiInput::kMouse, p);
            }
            break;
        }
        case SDL_MOUSEWHEEL: Input::FeedMouseWheel(static_cast<float>(e.wheel.y)); break;
        case SDL_FINGERDOWN: HandleFinger(e.tfinger, Touch::Phase::Began); break;
        case SDL_FINGERMOTION: HandleFinger(e.tfinger, Touch::Phase::Moved); break;
        case SDL_FINGERUP: HandleFinger(e.tfinger, Touch::Phase::Ended); break;
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) w.controllers.push_back(c);
            break;
        case SDL_CONTROLLERAXISMOTION: {
            const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis));
            if (name) Input::FeedGamepadAxis(name, std::max(-1.0f, static_cast<float>(e.caxis.value) / 32767.0f));
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
            if (name) Input::FeedGamepadButton(name, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        default: break;
    }
}

}  // namespace

std::string Window::NoDisplayReason() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY")) return {};
    return "DISPLAY and WAYLAND_DISPLAY are not set";
}

bool Window::Open(const WindowOptions& options) {
    WindowState& w = W();
    if (w.window) return true;
    if (std::string why = NoDisplayReason(); !why.empty()) {
        Log::Error("Cannot open a window: no display (" + why + ")");
        return false;
    }
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("Cannot open a window: ") + SDL_GetError());
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string driverName = driver ? driver : "";
    if ((driverName == "offscreen" || driverName == "dummy" || driverName.empty()) && !std::getenv("SDL_VIDEODRIVER")) {
        Log::Error("Cannot open a window: no display (SDL found only its '" + driverName + "' video driver)");
        SDL_Quit();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, flags);
    if (w.window) w.context = SDL_GL_CreateContext(w.window);
    if (!w.window || !w.context) {
        Log::Error(std::string("Cannot open an OpenGL 3.3 core window: ") + SDL_GetError());
        if (w.window) SDL_DestroyWindow(w.window);
        w.window = nullptr;
        SDL_Quit();
        return false;
    }
    SDL_GL_MakeCurrent(w.window, w.context);
    if (options.vsync && SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
    if (!options.vsync) SDL_GL_SetSwapInterval(0);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    UiRenderer::Init();
    ImGui_ImplSDL2_InitForOpenGL(w.window, w.context);
    ImGui_ImplOpenGL3_Init("#version 330");
    w.imgui = true;
    if (!Renderer::Init()) {
        Close();
        return false;
    }
    Platform::SetHeadless(false);
    w.seenRequests = Platform::resolutionRequests();
    ReportSize();
    return true;
}

void Window::Close() {
    WindowState& w = W();
    if (!w.window) return;
    Renderer::Shutdown();
    if (w.imgui) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    for (SDL_GameController* c : w.controllers) SDL_GameControllerClose(c);
    SDL_GL_DeleteContext(w.context);
    SDL_DestroyWindow(w.window);
    SDL_Quit();
    w = WindowState{};
    Platform::SetHeadless(true);
}

bool Window::isOpen() { return W().window != nullptr; }

bool Window::PollEvents() {
    WindowState& w = W();
    if (!w.window) return false;
    // Touches that ended were seen for one frame; moved ones rest until they move again.
    w.touches.erase(std::remove_if(w.touches.begin(), w.touches.end(),
                                   [](const Touch& t) { return t.phase == Touch::Phase::Ended || t.phase == Touch::Phase::Canceled; }),
                    w.touches.end());
    for (Touch& t : w.touches) {
        if (t.phase == Touch::Phase::Moved || t.phase == Touch::Phase::Began) t.phase = Touch::Phase::Stationary;
        t.deltaPosition = {};
    }
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        ImGui_ImplSDL2_ProcessEvent(&e);
        Handle(e, open);
    }
    Input::FeedTouches(w.touches);
    ApplyRequests();
    return open;
}

void Window::Draw() {
    WindowState& w = W();
    if (!w.window) return;
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(w.window, &dw, &dh);
    Renderer::Render(dw, dh);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    UiRenderer::Paint(static_cast<float>(dw), static_cast<float>(dh));
    PlayOverlay::Paint(static_cast<float>(dw), static_cast<float>(dh));
    ImGui::Render();
    glViewport(0, 0, dw, dh);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

bool Window::ReadPixels(Image& out) {
    WindowState& w = W();
    if (!w.window) return false;
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(w.window, &dw, &dh);
    if (dw <= 0 || dh <= 0) return false;
    out.width = dw;
    out.height = dh;
    std::vector<uint8_t> rows(static_cast<size_t>(dw) * static_cast<size_t>(dh) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, dw, dh, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // OpenGL reads bottom row first.
    out.rgba.resize(rows.size());
    size_t stride = static_cast<size_t>(dw) * 4;
    for (int y = 0; y < dh; ++y)
        std::copy_n(&rows[static_cast<size_t>(dh - 1 - y) * stride], stride, &out.rgba[static_cast<size_t>(y) * stride]);
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return true;
}

void Window::Present() {
    if (W().window) SDL_GL_SwapWindow(W().window);
}

}  // namespace engine
