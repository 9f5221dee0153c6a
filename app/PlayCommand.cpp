// `vantor play`: the game in a window. With --frames it draws that many frames at a steady 60 per second
// of game time (so runs repeat exactly), optionally writes the last one as a PNG and exits; --skip first
// runs that many seconds of game time undrawn, in fixed steps as `vantor sim` does, so a screenshot can
// be taken at any moment of a scripted flight (--input). The N frames are frames of the loop, paused
// ones included (so a run that is left paused still ends). A run with --frames ends with a one-line JSON
// summary of the scene as it was drawn last (the scene keys of `vantor sim`'s summary).
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "host/assets/AssetDatabase.h"
#include "host/audio/AudioDevice.h"
#include "host/audio/AudioListener.h"
#include "host/input/Input.h"
#include "host/input/InputRecorder.h"
#include "host/input/InputTimeline.h"
#include "host/platform/EventScript.h"
#include "host/platform/Platform.h"
#include "host/platform/Window.h"
#include "host/prefs/Prefs.h"
#include "host/render/ImageFile.h"
#include "host/runtime/Log.h"
#include "host/runtime/Runtime.h"
#include "host/runtime/Time.h"
#include "host/runtime/Trace.h"
#include "host/ui/PlayOverlay.h"

namespace vantor::app {
namespace {

struct PlayOptions {
    std::string scene;
    std::string events;
    std::string input;
    int frames = 0;
    double skip = 0;
    std::string screenshot;
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    int quality = -1;
    int level = -1;
    std::string record;
};

constexpr const char* kMainMenuScene = "giris";

// The main menu once the game has one; until then the demo field with the flyable default aircraft.
std::string DefaultScene() {
    return engine::SceneManager::ScenePath(kMainMenuScene).empty() ? "demo" : kMainMenuScene;
}

// The bindings and the timeline are checked before a window opens: a file with a problem runs nothing.
bool LoadInputs(const PlayOptions& o, engine::InputTimeline& timeline) {
    std::vector<std::string> problems;
    engine::Input::Reset();
    std::string bindings = engine::AssetDatabase::Instance().root() + "/input.yaml";
    if (std::filesystem::exists(bindings)) engine::Input::LoadBindings(bindings, &problems);
    if (!o.input.empty()) timeline.Load(o.input, problems);
    for (const std::string& p : problems) engine::Log::Error(p);
    return problems.empty();
}

bool WriteScreenshot(const std::string& file) {
    engine::Image image;
    std::string error;
    if (engine::Window::ReadPixels(image) && engine::ImageFile::WritePng(file, image, error)) return true;
    engine::Log::Error("Cannot write the screenshot " + file + (error.empty() ? "" : ": " + error));
    return false;
}

int RunPlay(const PlayOptions& o) {
    using Clock = std::chrono::steady_clock;
    std::string sceneName = o.scene.empty() ? DefaultScene() : o.scene;
    std::string path = ResolveSceneArgument(sceneName);
    if (path.empty()) {
        engine::Log::Error("Scene '" + sceneName + "' not found");
        return 1;
    }
    if ((!o.screenshot.empty() || o.skip > 0) && o.frames <= 0) {
        engine::Log::Error(std::string(o.skip > 0 ? "--skip" : "--screenshot") + " needs --frames N");
        return 1;
    }
    engine::InputTimeline timeline;
    if (!LoadInputs(o, timeline)) return 1;
    engine::EventScript events;
    if (!o.events.empty()) {
        std::vector<std::string> problems;
        events.Load(o.events, problems);
        for (const std::string& p : problems) engine::Log::Error(p);
        if (!problems.empty()) return 1;
    }
    if (std::string why = engine::Window::NoDisplayReason(); !why.empty()) {
        engine::Log::Error("vantor play needs a display: " + why + ". `vantor sim` runs a scene without one.");
        return 1;
    }
    if (o.quality >= 0) engine::Platform::SetQualityLevel(o.quality);
    if (o.level >= 0) engine::Prefs::SetInt("TruckLevelID", o.level);
    engine::WindowOptions window;
    window.width = o.width;
    window.height = o.height;
    window.fullScreen = o.fullScreen;
    // A fixed frame count is a recording: never wait for the display.
    window.vsync = o.frames <= 0;
    if (!engine::Window::Open(window)) return 1;
    engine::AudioDevice::Open();
    engine::PlayOverlay::Enable(true);

    int status = 0;
    {
        engine::Runtime runtime;
        // Only a run of fixed frames is repeatable; a window on the wall clock never waits for a parse.
        runtime.repeatableLoads = o.frames > 0;
        // Recorded on the fixed-step clock: `vantor sim --input` replays it one fixed step a frame.
        engine::InputRecorder recorder;
        std::string recordError;
        if (!runtime.LoadSceneFile(path)) {
            status = 1;
        } else if (!o.record.empty() && !recorder.Open(o.record, engine::InputRecorder::Clock::FixedStep, recordError)) {
            engine::Log::Error(recordError);
            status = 1;
        } else {
            if (!o.input.empty()) engine::Input::SetTimeline(&timeline);
            engine::Platform::ClearQuit();
            // Undrawn fixed steps up to the moment the recording starts. At least one: components place
            // their cameras in their first frame, so the first picture drawn is a finished one.
            const float step = engine::Time::fixedDeltaTime;
            do {
                runtime.Frame(step);
                engine::AudioListener::SyncDevice(step);
            } while (engine::Time::timeAsDouble() + step * 0.5 < o.skip && runtime.scene() &&
                     !engine::Platform::quitRequested());
            const std::function<void()> draw = [] { engine::Window::Draw(); };
            auto last = Clock::now();
            bool wasPaused = false;
            for (int frame = 0;;) {
                // The main menu has its own Escape (the quit dialog): the overlay serves the scenes flown in.
                const bool overlay = runtime.scene() && runtime.scene()->name != kMainMenuScene;
                if (overlay != engine::PlayOverlay::enabled()) engine::PlayOverlay::Enable(overlay);
                events.Push();
                // An event script's undrawn span simulates the frame without a picture; the last frame
                // of a recording is always drawn.
                const bool drawn = events.drawing() || (o.frames > 0 && frame + 1 >= o.frames);
                runtime.render = drawn ? draw : nullptr;
                if (!engine::Window::PollEvents() || engine::Platform::quitRequested()) break;
                auto now = Clock::now();
                float real = o.frames > 0 ? 1.0f / 60.0f : std::chrono::duration<float>(now - last).count();
                last = now;
                engine::PlayOverlay::Action action = engine::PlayOverlay::TakeAction();
                if (action == engine::PlayOverlay::Action::Quit) break;
                if (action == engine::PlayOverlay::Action::Restart) {
                    // A restart hands the aircraft to the player: the script, if any, stops here.
                    engine::Input::SetTimeline(nullptr);
                    // The scene in play: a level the menu opened restarts as that level, not as the menu.
                    const std::string current = runtime.scene() && !runtime.scene()->path.empty() ? runtime.scene()->path : path;
                    if (!runtime.LoadSceneFile(current)) {
                        status = 1;
                        break;
                    }
                }
                const bool paused = engine::PlayOverlay::paused();
                if (paused != wasPaused) engine::AudioDevice::PauseAll(paused);
                wasPaused = paused;
                if (paused) {
                    // Paused: the scene stands still and is only drawn again, with the menu over it. The
                    // event script's clock runs on, so a scripted resume still comes due.
                    engine::Window::Draw();
                    events.CountPausedFrame(real);
                } else {
                    runtime.Frame(real);
                    engine::AudioListener::SyncDevice(real);
                }
                // Paused frames count too: a recording of N frames ends after N, whatever its script did.
                ++frame;
                if (std::string shot = events.TakeScreenshot(); !shot.empty() && !WriteScreenshot(shot)) status = 1;
                if (o.frames > 0 && frame >= o.frames) {
                    if (!o.screenshot.empty() && !WriteScreenshot(o.screenshot)) status = 1;
                    if (engine::Scene* scene = runtime.scene()) {
                        nlohmann::json summary;
                        summary["scene"] = scene->name;
                        summary["sim_seconds"] = engine::Time::fixedTime();
                        engine::Trace::SummarizeScene(*scene, summary);
                        std::printf("%s\n", summary.dump().c_str());
                    }
                    break;
                }
                if (drawn) engine::Window::Present();
            }
        }
    }
    engine::Input::SetTimeline(nullptr);
    engine::PlayOverlay::Enable(false);
    engine::AudioDevice::Close();
    engine::Window::Close();
    if (engine::Prefs::writeFailed()) {
        engine::Log::Error("The preferences could not be saved (see the warnings above)");
        status = 1;
    }
    return status;
}

}  // namespace

void AddPlayCommand(CLI::App& app) {
    auto o = std::make_shared<PlayOptions>();
    CLI::App* play = app.add_subcommand("play", "Play the game in a window");
    play->add_option("--scene", o->scene, "Scene name under assets/scenes/ or a scene file (default: the main menu)");
    play->add_option("--events", o->events, "Push scripted mouse and key events into the window (a YAML file)");
    play->add_option("--input", o->input, "Input timeline that flies the scene (the format of vantor sim --input)")
        ->check(CLI::ExistingFile);
    play->add_option("--frames", o->frames, "Run this many frames, paused ones included (drawn unless an event script's undrawn span holds them), then exit")->check(CLI::PositiveNumber);
    play->add_option("--skip", o->skip, "Run this many seconds of game time undrawn before the frames (with --frames)")
        ->check(CLI::NonNegativeNumber);
    play->add_option("--screenshot", o->screenshot, "Write the last frame to this PNG file (with --frames)");
    play->add_option("--width", o->width, "Window width in pixels")->check(CLI::Range(160, 8192));
    play->add_option("--height", o->height, "Window height in pixels")->check(CLI::Range(120, 8192));
    play->add_flag("--fullscreen", o->fullScreen, "Start in full screen");
    play->add_option("--level", o->level, "Level index to play (stored as the chosen level)")->check(CLI::NonNegativeNumber);
    play->add_option("--record", o->record, "Write the session's input to this timeline file");
    play->add_option("--quality", o->quality, "Quality level: 0 Low, 1 Medium, 2 High")->check(CLI::Range(0, 2));
    play->callback([o] { SetExitCode(RunPlay(*o)); });
}

}  // namespace vantor::app
