#pragma once
// The loop. One frame, in order:
//   input -> pending Start calls -> fixed steps (scripted input sampled at the step's time, FixedUpdate,
//   physics with its callbacks, fixed-step routines)
//   -> Update -> routines -> LateUpdate -> render -> end-of-frame routines -> deferred destroys
//   -> preferences flush -> a requested scene load.
// Fixed steps catch up with game time, at most maximumDeltaTime of it per frame.
#include <functional>
#include <memory>
#include <string>

#include "host/scene/Scene.h"

namespace engine {

// A load in progress: progress runs 0 to 1, isDone once the new scene is active (or the load failed).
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

    Scene* scene() const { return scene_.get(); }
    // Replaces the active scene at once (the old one is unloaded first).
    Scene* SetScene(std::unique_ptr<Scene> scene);
    // Loads a scene file now; false (problems logged) when it has errors, leaving the current scene.
    bool LoadSceneFile(const std::string& fullPath);

    // Advances one frame by `realSeconds` of wall time.
    void Frame(float realSeconds);
    // Convenience: frames of exactly one fixed step until `gameSeconds` of game time have passed.
    void RunFor(float gameSeconds);

    // Requests a load by scene name (assets/scenes/NAME.yaml) at the end of this frame.
    void RequestLoad(std::string sceneName, std::shared_ptr<SceneLoadOperation> operation = nullptr);
    // The same for a scene file by its full path (a reload of a scene read from anywhere).
    void RequestLoadFile(std::string fullPath);
    bool loadPending() const { return !pendingLoad_.empty(); }

    // Drawn between LateUpdate and the end-of-frame routines (the window sets it).
    std::function<void()> render;
    // Called after every scene load (audio resets its global volume here).
    static void AddSceneLoadedHook(std::function<void(Scene&)> hook);

private:
    void FinishLoad();
    std::unique_ptr<Scene> scene_;
    std::string pendingLoad_;
    bool pendingLoadIsPath_ = false;
    std::shared_ptr<SceneLoadOperation> pendingOperation_;
    double accumulator_ = 0;
    Runtime* previous_ = nullptr;
};

// Scene loading by name for components and buttons.
struct SceneManager {
    static Scene* GetActiveScene();
    static void LoadScene(const std::string& name);
    // The same load, reported through an operation a loading screen can watch. The file is read and the
    // scene swapped at the end of the frame, as with LoadScene.
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);
    // Loads the active scene's file again (by name when it was not read from a file).
    static void ReloadActiveScene();
    // Full path of a scene name, or empty when no such scene file exists.
    static std::string ScenePath(const std::string& name);
};

}  // namespace engine
