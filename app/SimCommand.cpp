// `vantor sim SCENE`: runs a scene headless as fast as the machine allows and prints one JSON summary line.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "host/input/Input.h"
#include "host/input/InputRecorder.h"
#include "host/input/InputTimeline.h"
#include "host/platform/Platform.h"
#include "host/prefs/Prefs.h"
#include "host/runtime/Log.h"
#include "host/runtime/Runtime.h"
#include "host/runtime/Time.h"
#include "host/runtime/Trace.h"

namespace vantor::app {
namespace {

struct SimOptions {
    std::string scene;
    int level = -1;
    double seconds = 10;
    bool secondsGiven = false;
    std::string input;
    std::string prefs;
    std::string record;
    std::string csv;
    std::vector<std::string> trace;
    double frameRate = 0;  // frames per game second; 0: one fixed step per frame
};

struct Traced {
    std::string name;
    engine::Handle<engine::GameObject> object;
    std::vector<engine::TraceColumn> columns;
};

int RunSim(const SimOptions& o) {
    using Clock = std::chrono::steady_clock;
    engine::Platform::SetHeadless(true);
    // A preferences file given for the run is read and written like the game's own; otherwise the run
    // reads the player's and changes nothing.
    engine::Prefs::SetFilePath(o.prefs);
    engine::Prefs::SetVolatile(o.prefs.empty());
    engine::Log::SetVerbose(false);
    engine::Log::ResetCounts();
    if (o.level >= 0) engine::Prefs::SetInt("TruckLevelID", o.level);

    std::string path = ResolveSceneArgument(o.scene);
    if (path.empty()) {
        engine::Log::Error("Scene '" + o.scene + "' not found");
        return 1;
    }
    engine::InputTimeline timeline;
    if (!o.input.empty()) {
        std::vector<std::string> problems;
        if (!timeline.Load(o.input, problems)) {
            for (const std::string& p : problems) engine::Log::Error(p);
            return 1;
        }
    }

    auto loadStart = Clock::now();
    engine::Input::Reset();
    engine::Runtime runtime;
    if (!runtime.LoadSceneFile(path)) return 1;
    if (!o.input.empty()) engine::Input::SetTimeline(&timeline);
    engine::InputRecorder recorder;
    if (!o.record.empty()) {
        std::string error;
        if (!recorder.Open(o.record, engine::InputRecorder::Clock::Frame, error)) {
            engine::Log::Error(error);
            return 1;
        }
    }
    double loadSeconds = std::chrono::duration<double>(Clock::now() - loadStart).count();

    std::vector<Traced> traced;
    for (const std::string& name : o.trace) {
        engine::GameObject* go = runtime.scene()->Find(name);
        if (!go) {
            engine::Log::Warning("Trace: no object '" + name + "' in the scene");
            continue;
        }
        traced.push_back(Traced{name, go, engine::Trace::ColumnsFor(*go)});
    }

    std::vector<engine::TraceColumn> sceneColumns = engine::Trace::SceneColumns(*runtime.scene());
    std::FILE* csv = nullptr;
    if (!o.csv.empty()) {
        csv = std::fopen(o.csv.c_str(), "w");
        if (!csv) {
            engine::Log::Error("Cannot write " + o.csv);
            return 1;
        }
        std::fputs("time", csv);
        for (const engine::TraceColumn& c : sceneColumns) std::fprintf(csv, ",%s", c.name.c_str());
        for (const Traced& t : traced)
            for (const engine::TraceColumn& c : t.columns) std::fprintf(csv, ",%s.%s", t.name.c_str(), c.name.c_str());
        std::fputc('\n', csv);
    }

    // Frames of exactly one fixed step (one CSV row per step), or of 1/frameRate s with the fixed steps
    // catching up as in the window (one row per frame).
    const float step = o.frameRate > 0 ? static_cast<float>(1.0 / o.frameRate) : engine::Time::fixedDeltaTime;
    // A scripted flight runs to its last event unless told otherwise.
    const double seconds = o.secondsGiven || o.input.empty() ? o.seconds : std::max(o.seconds, timeline.endTime());
    const long long steps = static_cast<long long>(seconds / step + 0.5);
    double stepping = 0;
    long long done = 0;
    for (; done < steps; ++done) {
        auto t0 = Clock::now();
        runtime.Frame(step);
        stepping += std::chrono::duration<double>(Clock::now() - t0).count();
        if (csv) {
            std::fprintf(csv, "%.4f", engine::Time::fixedTime());
            for (engine::TraceColumn& c : sceneColumns) std::fprintf(csv, ",%.6g", c.read());
            for (Traced& t : traced)
                for (engine::TraceColumn& c : t.columns)
                    std::fprintf(csv, ",%.6g", t.object ? c.read() : 0.0);
            std::fputc('\n', csv);
        }
        if (!runtime.scene() || engine::Platform::quitRequested()) {
            ++done;
            break;
        }
    }
    recorder.Close();
    // A full disk shows only when the buffered rows are written out: a short file is a failed run.
    if (csv && (std::ferror(csv) | std::fclose(csv)) != 0) {
        engine::Log::Error("Cannot write " + o.csv + ": " + std::strerror(errno));
        return 1;
    }

    nlohmann::json summary;
    summary["scene"] = runtime.scene() ? runtime.scene()->name : o.scene;
    summary["sim_seconds"] = engine::Time::fixedTime();
    summary["steps"] = done;
    summary["wall_seconds"] = stepping;
    summary["realtime_factor"] = stepping > 0 ? engine::Time::fixedTime() / stepping : 0.0;
    summary["load_seconds"] = loadSeconds;
    nlohmann::json objects = nlohmann::json::object();
    for (Traced& t : traced) {
        nlohmann::json entry = nlohmann::json::object();
        if (t.object) engine::Trace::SummarizeObject(*t.object, entry);
        objects[t.name] = entry;
    }
    summary["objects"] = objects;
    if (runtime.scene()) engine::Trace::SummarizeScene(*runtime.scene(), summary);
    summary["errors"] = engine::Log::errorCount();
    std::printf("%s\n", summary.dump().c_str());
    return 0;
}

// A run must be able to step: a finite duration above 0, at most kMaxSimSeconds.
constexpr double kMaxSimSeconds = 1e6;
CLI::Validator SecondsCheck() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            double v = 0;
            if (!CLI::detail::lexical_cast(text, v) || !std::isfinite(v) || v <= 0 || v > kMaxSimSeconds)
                return "must be a number of seconds above 0 and at most 1000000, not '" + text + "'";
            return {};
        },
        "SECONDS");
}

}  // namespace

void AddSimCommand(CLI::App& app) {
    auto opts = std::make_shared<SimOptions>();
    CLI::App* sim = app.add_subcommand("sim", "Run a scene headless and print a JSON summary");
    sim->add_option("scene", opts->scene, "Scene file or scene name")->required();
    sim->add_option("--level", opts->level, "Level index to play (stored as the chosen level)");
    sim->add_option("--seconds", opts->seconds, "Simulated seconds (default 10, or to the input timeline's end)")
        ->check(SecondsCheck());
    sim->add_option("--input", opts->input, "Input timeline file")->check(CLI::ExistingFile);
    sim->add_option("--prefs", opts->prefs, "Preferences file to read and write (default: the player's, read only)");
    sim->add_option("--record", opts->record, "Write the run's input to this timeline file");
    sim->add_option("--csv", opts->csv, "CSV file with one row per fixed step");
    sim->add_option("--trace", opts->trace, "Object (path) to trace; repeatable");
    sim->add_option("--frame-rate", opts->frameRate, "Frames per second of game time (default: one fixed step each)")
        ->check(CLI::Range(1.0, 1000.0));
    sim->callback([opts, sim] {
        opts->secondsGiven = sim->count("--seconds") > 0;
        SetExitCode(RunSim(*opts));
    });
}

}  // namespace vantor::app
