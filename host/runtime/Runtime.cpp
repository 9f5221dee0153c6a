#include "host/runtime/Runtime.h"

#include <atomic>
#include <filesystem>
#include <vector>

#include "host/assets/AssetDatabase.h"
#include "host/assets/SceneLoader.h"
#include "host/input/Input.h"
#include "host/prefs/Prefs.h"
#include "host/runtime/BackgroundSceneLoad.h"
#include "host/runtime/HostState.h"
#include "host/runtime/Log.h"
#include "host/runtime/RoutineScheduler.h"
#include "host/runtime/Time.h"

namespace engine {
namespace {
Runtime* current = nullptr;
// Each simulation has its own running runtime.
[[maybe_unused]] const bool registered = HostState::Register(
    {[] { return std::shared_ptr<void>(std::make_shared<Runtime*>(nullptr)); },
     [](void* other) { std::swap(current, *static_cast<Runtime**>(other)); }});
std::vector<std::function<void(Scene&)>>& loadHooks() {
    static std::vector<std::function<void(Scene&)>> h;
    return h;
}
}  // namespace

Runtime::Runtime() : previous_(current) {
    static std::atomic<std::uint64_t> lastSerial{0};
    serial_ = ++lastSerial;
    current = this;
    Time::Reset();
}

Runtime::~Runtime() {
    // Loads still running end first (as failed), so none outlives the runtime that would install it.
    background_.reset();
    abandoned_.clear();
    scene_.reset();
    RoutineScheduler::Instance().Clear();
    Prefs::Flush();
    current = previous_;
}

Runtime* Runtime::Current() { return current; }

void Runtime::AddSceneLoadedHook(std::function<void(Scene&)> hook) { loadHooks().push_back(std::move(hook)); }

Scene* Runtime::SetScene(std::unique_ptr<Scene> scene) {
    scene_.reset();
    RoutineScheduler::Instance().Clear();
    scene_ = std::move(scene);
    // A retry after a pause must never start frozen.
    Time::timeScale = 1.0f;
    accumulator_ = 0;
    if (scene_)
        for (auto& hook : loadHooks()) hook(*scene_);
    return scene_.get();
}

bool Runtime::LoadSceneFile(const std::string& fullPath) { return Activate(SceneLoader::LoadScene(fullPath)); }

bool Runtime::Activate(SceneLoadResult&& result) {
    for (const LoadProblem& p : result.problems) Log::Error(p.ToString());
    if (!result.ok()) return false;
    // The new scene is active before its objects wake, so Awake already sees it.
    auto scene = std::make_unique<Scene>(result.name);
    scene->path = result.path;
    scene->gravity = result.gravity;
    if (result.fixedDeltaTime > 0) Time::fixedDeltaTime = result.fixedDeltaTime;
    SetScene(std::move(scene))->AdoptAll(std::move(result.roots));
    return true;
}

void Runtime::RequestLoad(std::string sceneName, std::shared_ptr<SceneLoadOperation> operation) {
    // A later request replaces an earlier one in the same frame; the replaced operation ends as failed.
    if (pendingOperation_ && pendingOperation_ != operation) {
        pendingOperation_->failed = true;
        pendingOperation_->isDone = true;
    }
    pendingLoad_ = std::move(sceneName);
    pendingLoadIsPath_ = false;
    pendingOperation_ = std::move(operation);
}

void Runtime::RequestLoadFile(std::string fullPath) {
    RequestLoad(std::move(fullPath));
    pendingLoadIsPath_ = true;
}

void Runtime::FinishLoad() {
    std::string name = std::move(pendingLoad_);
    pendingLoad_.clear();
    std::shared_ptr<SceneLoadOperation> op = std::move(pendingOperation_);
    pendingOperation_.reset();
    std::string path = pendingLoadIsPath_ ? name : SceneManager::ScenePath(name);
    pendingLoadIsPath_ = false;
    // The later request wins over a background load still running, even when it fails itself.
    AbandonBackgroundLoad();
    if (path.empty()) {
        Log::Error("Scene '" + name + "' not found");
        if (op) op->failed = op->isDone = true;
    } else if (op) {
        background_ = std::make_unique<BackgroundSceneLoad>(path, std::move(op));
    } else {
        LoadSceneFile(path);
    }
}

void Runtime::Frame(float realSeconds) {
    Input::NewFrame(Time::timeAsDouble(), realSeconds);
    float scaled = std::min(realSeconds, Time::maximumDeltaTime) * Time::timeScale;
    Time::unscaledDeltaTime_ = realSeconds;
    Time::unscaledTime_ += realSeconds;

    if (scene_) scene_->RunStarts();

    accumulator_ += scaled;
    double step = Time::fixedDeltaTime;
    // A hair of slack so that frames of exactly one step never drift into zero or two steps.
    while (scene_ && step > 0 && accumulator_ >= step - 1e-9) {
        accumulator_ -= step;
        Input::FixedStep(Time::fixedTime_);
        Time::inFixed_ = true;
        scene_->RunFixedUpdate(Time::fixedDeltaTime);
        RoutineScheduler::Instance().RunFixedUpdate();
        Time::fixedTime_ += step;
        ++Time::fixedSteps_;
        Time::inFixed_ = false;
        scene_->RunStarts();
    }
    if (accumulator_ < 0) accumulator_ = 0;

    Time::deltaTime_ = scaled;
    Time::time_ += scaled;
    ++Time::frameCount_;

    if (scene_) {
        scene_->RunUpdate();
        RoutineScheduler::Instance().RunFrame();
        scene_->RunLateUpdate();
    }
    if (render) render();
    RoutineScheduler::Instance().RunEndOfFrame();
    if (scene_) scene_->FlushDestroyed();
    Input::EndFrame();
    Prefs::Flush();
    if (!pendingLoad_.empty()) FinishLoad();
    else if (background_) StepBackgroundLoad();
    std::erase_if(abandoned_, [](const auto& load) { return load->workerDone(); });
}

void Runtime::StepBackgroundLoad() {
    if (background_->Step([this](SceneLoadResult&& result) { return Activate(std::move(result)); }, repeatableLoads))
        background_.reset();
}

void Runtime::AbandonBackgroundLoad() {
    if (!background_) return;
    // Its operation reports failed now; the parse it may still be running is freed once it has finished.
    auto load = std::move(background_);
    load->Cancel();
    if (!load->workerDone()) abandoned_.push_back(std::move(load));
}

void Runtime::RunFor(float gameSeconds) {
    long long steps = static_cast<long long>(gameSeconds / Time::fixedDeltaTime + 0.5);
    for (long long i = 0; i < steps; ++i) Frame(Time::fixedDeltaTime);
}

Scene* SceneManager::GetActiveScene() { return current ? current->scene() : nullptr; }

void SceneManager::LoadScene(const std::string& name) {
    if (current) current->RequestLoad(name);
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<SceneLoadOperation>();
    if (current) current->RequestLoad(name, op);
    else op->failed = op->isDone = true;
    return op;
}

void SceneManager::ReloadActiveScene() {
    if (!current || !current->scene()) return;
    const Scene& scene = *current->scene();
    if (scene.path.empty()) current->RequestLoad(scene.name);
    else current->RequestLoadFile(scene.path);
}

std::string SceneManager::ScenePath(const std::string& name) {
    std::string error;
    std::string full = AssetDatabase::Instance().Resolve("scenes/" + name + ".yaml", error);
    std::error_code ec;
    return !full.empty() && std::filesystem::exists(full, ec) ? full : std::string();
}

}  // namespace engine
