/*
 * Runs a scene or prefab headless, one fixed step at a time, for a caller that sets inputs and
 * reads values between steps. Opening builds a runtime, finds the object to observe and collects
 * the trace columns; inputs then become timeline events for a later step to apply, and reads
 * evaluate the columns against the current scene. Each simulation owns a host state, and an Active
 * guard swaps it in for a call that needs it and back out on return or throw.
 */
#include "embed/Simulation.h"

#include <cmath>
#include <filesystem>

#include "host/assets/SceneLoader.h"
#include "host/input/Input.h"
#include "host/input/InputTimeline.h"
#include "host/platform/Platform.h"
#include "host/prefs/Prefs.h"
#include "host/runtime/HostState.h"
#include "host/runtime/Log.h"
#include "host/runtime/Runtime.h"
#include "host/runtime/Time.h"
#include "host/runtime/Trace.h"
#include "host/scene/GameObject.h"

namespace vantor::embed {
namespace {

std::string JoinProblems(const std::vector<std::string>& problems) {
    std::string text;
    for (const std::string& p : problems) text += (text.empty() ? "" : "\n") + p;
    return text.empty() ? "simulation error" : text;
}

// The on-screen sticks the pilot input collector reads.
bool IsKnownStick(const std::string& name) {
    return name == "sol" || name == "sag" || engine::Input::FindStick(name) != nullptr;
}

// Called before values are clamped, since std::clamp lets NaN through and would turn an infinity
// into a plausible -1 or 1.
void RequireFinite(double value, const std::string& what) {
    if (!std::isfinite(value)) throw SimulationError({what + " must be a finite number"});
}

// An event of `kind` for `name` at the current game time: set now, it is applied at the next frame, as the
// same event of a timeline file would be.
engine::InputEvent EventNow(engine::InputEvent::Kind kind, const std::string& name) {
    // The clock read here belongs to the live host state, so the caller must hold an Active.
    engine::InputEvent ev;
    ev.time = engine::Time::timeAsDouble();
    ev.kind = kind;
    ev.name = name;
    return ev;
}

std::string ResolveScene(const std::string& argument) {
    if (std::filesystem::is_regular_file(argument)) return std::filesystem::absolute(argument).string();
    return engine::SceneManager::ScenePath(argument);
}

}  // namespace

SimulationError::SimulationError(const std::vector<std::string>& problems)
    : std::runtime_error(JoinProblems(problems)), problems_(problems) {}

struct Simulation::Impl {
    engine::HostState state;
    std::unique_ptr<engine::Runtime> runtime;
    // Input is given this address in Open, while later events are appended through impl_. Moving
    // the unique_ptr does not move the Impl, so the address stays good.
    engine::InputTimeline timeline;
    engine::Handle<engine::GameObject> observed;
    // Kept apart from the handle so Summary can still list the object, with an empty entry, once
    // it is gone.
    std::string observedName;
    std::vector<engine::TraceColumn> columns;
    size_t sceneColumns = 0;  // the first ones; the rest are the observed object's
};

// While one exists, the simulation's host state is the live one.
class Active {
public:
    // The same Swap enters and leaves, so a second Active on the same state inside the first would
    // swap the outside state back in. Methods holding one therefore must not call others that take
    // one.
    explicit Active(engine::HostState& s) : s_(s) { s_.Swap(); }
    ~Active() { s_.Swap(); }
    Active(const Active&) = delete;
    Active& operator=(const Active&) = delete;

private:
    engine::HostState& s_;
};

Simulation::Simulation(SimulationOptions options) : options_(std::move(options)) { Open(); }

Simulation::~Simulation() {
    if (!impl_) return;
    // The runtime is destroyed with its own host state live. The columns read from scene objects,
    // so they are dropped first.
    Active active(impl_->state);
    impl_->columns.clear();
    impl_->runtime.reset();
}

void Simulation::Open() {
    // Everything is built in a local Impl and handed to impl_ only at the end, so a failed open
    // leaves no half-built simulation in the object.
    auto impl = std::make_unique<Impl>();
    std::vector<std::string> problems;
    {
        Active active(impl->state);
        engine::Platform::SetHeadless(true);
        engine::Log::SetVerbose(false);
        if (options_.prefs.empty()) engine::Prefs::SetVolatile(true);
        else engine::Prefs::SetFilePath(std::filesystem::absolute(options_.prefs).string());
        if (options_.level >= 0) engine::Prefs::SetInt("TruckLevelID", options_.level);

        std::string path = ResolveScene(options_.scene);
        // Started before loading because LoadSceneFile returns just a bool on failure; the reasons
        // are picked from the captured error lines.
        engine::LogCapture capture;
        impl->runtime = std::make_unique<engine::Runtime>();
        if (path.empty()) {
            problems.push_back(options_.scene + ": scene not found");
        } else if (engine::SceneLoader::IsPrefabFile(path)) {
            engine::PrefabLoadResult r = engine::SceneLoader::LoadPrefab(path);
            for (const engine::LoadProblem& p : r.problems) problems.push_back(p.ToString());
            if (r.ok()) {
                engine::Scene* scene = impl->runtime->SetScene(std::make_unique<engine::Scene>(
                    std::filesystem::path(path).stem().string()));
                scene->Adopt(std::move(r.root));
            }
        } else if (!impl->runtime->LoadSceneFile(path)) {
            for (const engine::LogLine& l : capture.lines())
                if (l.level == engine::LogLevel::Error) problems.push_back(l.text);
        }
        if (problems.empty()) {
            engine::Input::SetTimeline(&impl->timeline);
            engine::Scene* scene = impl->runtime->scene();
            engine::GameObject* go = options_.observe.empty() ? scene->FindWithTag("Player")
                                                              : scene->Find(options_.observe);
            // Only a name the caller asked for is an error when missing; without a Player the
            // simulation runs with the scene columns alone.
            if (!options_.observe.empty() && !go)
                problems.push_back(path + ": no object '" + options_.observe + "' to observe");
            // The scene's own columns (a level's flags and countdown) first, then the object's, as the CSV
            // of `vantor sim` orders them.
            impl->columns = engine::Trace::SceneColumns(*scene);
            // Marks the boundary Observe uses: columns below it are read even when the observed
            // object is gone.
            impl->sceneColumns = impl->columns.size();
            if (go) {
                impl->observed = go;
                impl->observedName = go->name;
                for (engine::TraceColumn& c : engine::Trace::ColumnsFor(*go)) impl->columns.push_back(std::move(c));
            }
        }
        // Done inside the block so the runtime goes while its state is live; the throw below
        // happens after the caller's state is back.
        if (!problems.empty()) impl->runtime.reset();
    }
    if (!problems.empty()) throw SimulationError(problems);
    names_.clear();
    for (const engine::TraceColumn& c : impl->columns) names_.push_back(c.name);
    steps_ = 0;
    impl_ = std::move(impl);
}

void Simulation::Reset() {
    // impl_ is emptied first, so if Open throws, the destructor finds nothing to do. The old
    // runtime is gone before the new one is built.
    std::unique_ptr<Impl> old = std::move(impl_);
    {
        Active active(old->state);
        old->columns.clear();
        old->runtime.reset();
    }
    old.reset();
    Open();
}

void Simulation::SetAxis(const std::string& axis, double value, double rampSeconds) {
    Active active(impl_->state);
    if (!engine::Input::IsAxisBound(axis)) throw SimulationError({"unknown axis '" + axis + "'"});
    RequireFinite(value, "axis '" + axis + "' value");
    RequireFinite(rampSeconds, "axis '" + axis + "' ramp");
    engine::InputEvent ev = EventNow(engine::InputEvent::Kind::Axis, axis);
    ev.value = std::clamp(static_cast<float>(value), -1.0f, 1.0f);
    ev.ramp = std::max(0.0f, static_cast<float>(rampSeconds));
    impl_->timeline.Append(std::move(ev));
}

void Simulation::PressButton(const std::string& button, double holdSeconds) {
    Active active(impl_->state);
    if (!engine::Input::IsButtonBound(button)) throw SimulationError({"unknown button '" + button + "'"});
    RequireFinite(holdSeconds, "button '" + button + "' hold");
    engine::InputEvent ev = EventNow(engine::InputEvent::Kind::Button, button);
    ev.hold = std::max(0.0f, static_cast<float>(holdSeconds));
    impl_->timeline.Append(std::move(ev));
}

void Simulation::SetStick(const std::string& stick, double x, double y) {
    Active active(impl_->state);
    if (!IsKnownStick(stick)) throw SimulationError({"unknown stick '" + stick + "'"});
    RequireFinite(x, "stick '" + stick + "' x");
    RequireFinite(y, "stick '" + stick + "' y");
    engine::InputEvent ev = EventNow(engine::InputEvent::Kind::Stick, stick);
    // Each component is clamped by itself, so (1, 1) is kept as it is and not shortened to unit
    // length.
    ev.stick = {std::clamp(static_cast<float>(x), -1.0f, 1.0f), std::clamp(static_cast<float>(y), -1.0f, 1.0f)};
    impl_->timeline.Append(std::move(ev));
}

void Simulation::Step(long long steps) {
    Active active(impl_->state);
    engine::Runtime& runtime = *impl_->runtime;
    // Stops early when the scene is gone or a quit is requested, and steps_ counts the frames that
    // ran: Step(100) with a quit during the 40th adds 40. Zero or a negative count runs none.
    for (long long i = 0; i < steps && runtime.scene() && !engine::Platform::quitRequested(); ++i) {
        runtime.Frame(engine::Time::fixedDeltaTime);
        ++steps_;
    }
}

double Simulation::time() const {
    Active active(impl_->state);
    // The double clock events are stamped with, not its float reading.
    return engine::Time::timeAsDouble();
}

bool Simulation::hasScene() const {
    Active active(impl_->state);
    return impl_->runtime->scene() != nullptr;
}

int Simulation::ObservationIndex(const std::string& name) const {
    // A linear search that returns the first match; an index can be looked up once and reused,
    // since names_ changes only when the scene is opened.
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return static_cast<int>(i);
    return -1;
}

std::vector<double> Simulation::Observe() {
    Active active(impl_->state);
    std::vector<double> values;
    values.reserve(impl_->columns.size());
    // An object's columns read its transform directly: once it is gone they read 0, as in the CSV.
    const bool alive = impl_->observed;
    // The result keeps one value per name, so indices stay valid. With 3 scene columns and 10
    // object ones, a lost object makes entries 3 to 12 zero.
    for (size_t i = 0; i < impl_->columns.size(); ++i)
        values.push_back(i < impl_->sceneColumns || alive ? impl_->columns[i].read() : 0.0);
    return values;
}

Simulation::Pose Simulation::ObjectPose(const std::string& path) {
    Active active(impl_->state);
    engine::Scene* scene = impl_->runtime->scene();
    engine::GameObject* go = scene ? scene->Find(path) : nullptr;
    if (!go) throw SimulationError({"no object '" + path + "' in the scene"});
    engine::Vector3 p = go->transform().position(), e = go->transform().eulerAngles();
    return Pose{{p.x, p.y, p.z}, {e.x, e.y, e.z}};
}

nlohmann::json Simulation::Summary() {
    Active active(impl_->state);
    nlohmann::json summary;
    engine::Scene* scene = impl_->runtime->scene();
    summary["scene"] = scene ? scene->name : options_.scene;
    summary["sim_seconds"] = engine::Time::fixedTime();
    summary["steps"] = steps_;
    nlohmann::json objects = nlohmann::json::object();
    if (!impl_->observedName.empty()) {
        nlohmann::json entry = nlohmann::json::object();
        if (impl_->observed) engine::Trace::SummarizeObject(*impl_->observed, entry);
        objects[impl_->observedName] = entry;
    }
    summary["objects"] = objects;
    if (scene) engine::Trace::SummarizeScene(*scene, summary);
    summary["errors"] = engine::Log::errorCount();
    return summary;
}

}  // namespace vantor::embed
