#pragma once
// The loop. One frame, in order:
//   input -> pending Start calls -> fixed steps (scripted input sampled at the step's time, FixedUpdate,
//   physics with its callbacks, fixed-step routines)
//   -> Update -> routines -> LateUpdate -> render -> end-of-frame routines -> deferred destroys
//   -> preferences flush -> a requested scene load, or the next stage of one running in the background.
// Fixed steps catch up with game time, at most maximumDeltaTime of it per frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/scene/Scene.h"

namespace engine {

class BackgroundSceneLoad;
struct SceneLoadResult;

// A load in progress: progress runs from 0 and reaches 1 at the frame end the new scene becomes active,
// together with isDone; a load that fails (or is replaced by a later request) ends with isDone and failed,
// its progress left where it was.
struct SceneLoadOperation {
    float progress = 0;
    bool isDone = false;
    bool failed = false;
};

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime that is running now (one at a time); null outside one.
    static Runtime* Current();
    // A number no other runtime of this process had: unlike the address, it is never reused, so state
    // kept for "the run it belongs to" can tell a new runtime from a freed one.
    std::uint64_t serial() const { return serial_; }

    Scene* scene() const { return scene_.get(); }
    // Replaces the active scene at once (the old one is unloaded first).
    Scene* SetScene(std::unique_ptr<Scene> scene);
    // Loads a scene file now; false (problems logged) when it has errors, leaving the current scene.
    bool LoadSceneFile(const std::string& fullPath);

    // Advances one frame by `realSeconds` of wall time.
    void Frame(float realSeconds);
    // Convenience: frames of exactly one fixed step until `gameSeconds` of game time have passed.
    void RunFor(float gameSeconds);

    // Requests a load by scene name (assets/scenes/NAME.yaml). Without an operation the scene is read and
    // swapped at the end of this frame. With one, the load starts at the end of this frame and runs over
    // the following frames while this scene keeps running (host/runtime/BackgroundSceneLoad.h).
    // The latest request wins: one made while another is pending or a background load is running ends
    // the earlier one as failed when it is taken at the frame end.
    void RequestLoad(std::string sceneName, std::shared_ptr<SceneLoadOperation> operation = nullptr);
    // The same for a scene file by its full path (a reload of a scene read from anywhere).
    void RequestLoadFile(std::string fullPath);
    // A load has been requested or is running in the background.
    bool loadPending() const { return !pendingLoad_.empty() || background_; }
    // True (the default): a background load takes the same frames on every run, the frame end after the
    // request waiting for its parse if need be. False suits a window whose frames follow the wall clock
    // anyway: no frame waits, the parse is collected at the first frame end that finds it finished.
    bool repeatableLoads = true;

    // Drawn between LateUpdate and the end-of-frame routines (the window sets it).
    std::function<void()> render;
    // Called after every scene load (audio resets its global volume here).
    static void AddSceneLoadedHook(std::function<void(Scene&)> hook);

private:
    void FinishLoad();
    bool Activate(SceneLoadResult&& result);
    void StepBackgroundLoad();
    void AbandonBackgroundLoad();
    std::unique_ptr<Scene> scene_;
    std::string pendingLoad_;
    bool pendingLoadIsPath_ = false;
    std::shared_ptr<SceneLoadOperation> pendingOperation_;
    std::unique_ptr<BackgroundSceneLoad> background_;
    std::vector<std::unique_ptr<BackgroundSceneLoad>> abandoned_;  // their parse still running
    double accumulator_ = 0;
    Runtime* previous_ = nullptr;
    std::uint64_t serial_;
};

// Scene loading by name for components and buttons.
struct SceneManager {
    static Scene* GetActiveScene();
    static void LoadScene(const std::string& name);
    // The same load in the background, reported through an operation a loading screen can watch: it
    // starts at the end of this frame and the scene swaps a few frames later (the number depends on the
    // file only, so headless runs are repeatable).
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);
    // Loads the active scene's file again (by name when it was not read from a file).
    static void ReloadActiveScene();
    // Full path of a scene name, or empty when no such scene file exists.
    static std::string ScenePath(const std::string& name);
};

}  // namespace engine
