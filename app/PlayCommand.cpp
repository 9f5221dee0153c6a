// `vantor play`: the game in a window. With --frames it draws that many frames at a steady 60 per second
// of game time (so runs repeat exactly), optionally writes the last one as a PNG and exits.
#include <CLI/CLI.hpp>

#include <chrono>
#include <memory>

#include "app/Commands.h"
#include "host/audio/AudioDevice.h"
#include "host/audio/AudioListener.h"
#include "host/platform/EventScript.h"
#include "host/platform/Platform.h"
#include "host/platform/Window.h"
#include "host/render/ImageFile.h"
#include "host/runtime/Log.h"
#include "host/runtime/Runtime.h"

namespace vantor::app {
namespace {

struct PlayOptions {
    std::string scene;
    std::string events;
    int frames = 0;
    std::string screenshot;
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    int quality = -1;
};

// The main menu once the game has one; until then the demo field with the flyable default aircraft.
std::string DefaultScene() {
    return engine::SceneManager::ScenePath("giris").empty() ? "demo" : "giris";
}

int RunPlay(const PlayOptions& o) {
    using Clock = std::chrono::steady_clock;
    std::string sceneName = o.scene.empty() ? DefaultScene() : o.scene;
    std::string path = ResolveSceneArgument(sceneName);
    if (path.empty()) {
        engine::Log::Error("Scene '" + sceneName + "' not found");
        return 1;
    }
    if (!o.screenshot.empty() && o.frames <= 0) {
        engine::Log::Error("--screenshot needs --frames N");
        return 1;
    }
    engine::EventScript events;
    if (!o.events.empty()) {
        std::vector<std::string> problems;
        events.Load(o.events, problems);
        for (const std::string& p : problems) engine::Log::Error(p);
        if (!problems.empty()) return 1;
    }
    if (o.quality >= 0) engine::Platform::SetQualityLevel(o.quality);
    engine::WindowOptions window;
    window.width = o.width;
    window.height = o.height;
    window.fullScreen = o.fullScreen;
    // A fixed frame count is a recording: never wait for the display.
    window.vsync = o.frames <= 0;
    if (!engine::Window::Open(window)) return 1;
    engine::AudioDevice::Open();

    int status = 0;
    {
        engine::Runtime runtime;
        runtime.render = [] { engine::Window::Draw(); };
        if (!runtime.LoadSceneFile(path)) {
            status = 1;
        } else {
            engine::Platform::ClearQuit();
            auto last = Clock::now();
            for (int frame = 0;; ++frame) {
                events.Push();
                if (!engine::Window::PollEvents() || engine::Platform::quitRequested()) break;
                auto now = Clock::now();
                float real = o.frames > 0 ? 1.0f / 60.0f : std::chrono::duration<float>(now - last).count();
                last = now;
                runtime.Frame(real);
                engine::AudioListener::SyncDevice(real);
                if (o.frames > 0 && frame + 1 >= o.frames) {
                    if (!o.screenshot.empty()) {
                        engine::Image image;
                        std::string error;
                        if (!engine::Window::ReadPixels(image) || !engine::ImageFile::WritePng(o.screenshot, image, error)) {
                            engine::Log::Error("Cannot write the screenshot " + o.screenshot + (error.empty() ? "" : ": " + error));
                            status = 1;
                        }
                    }
                    break;
                }
                engine::Window::Present();
            }
        }
    }
    engine::AudioDevice::Close();
    engine::Window::Close();
    return status;
}

}  // namespace

void AddPlayCommand(CLI::App& app) {
    auto o = std::make_shared<PlayOptions>();
    CLI::App* play = app.add_subcommand("play", "Play the game in a window");
    play->add_option("--scene", o->scene, "Scene name under assets/scenes/ or a scene file (default: the main menu)");
    play->add_option("--events", o->events, "Push scripted mouse and key events into the window (a YAML file)");
    play->add_option("--frames", o->frames, "Draw this many frames, then exit")->check(CLI::PositiveNumber);
    play->add_option("--screenshot", o->screenshot, "Write the last frame to this PNG file (with --frames)");
    play->add_option("--width", o->width, "Window width in pixels")->check(CLI::Range(160, 8192));
    play->add_option("--height", o->height, "Window height in pixels")->check(CLI::Range(120, 8192));
    play->add_flag("--fullscreen", o->fullScreen, "Start in full screen");
    play->add_option("--quality", o->quality, "Quality level: 0 Low, 1 Medium, 2 High")->check(CLI::Range(0, 2));
    play->callback([o] { SetExitCode(RunPlay(*o)); });
}

}  // namespace vantor::app
