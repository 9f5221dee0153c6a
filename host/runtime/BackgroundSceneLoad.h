#pragma once
// A scene load spread over frames while the current scene keeps running and drawing, reported through
// its operation. The runtime calls Step at every frame end from the one after the request was taken:
//   - the frame end the request is taken: a worker thread starts reading and parsing the file
//     (progress 0);
//   - the next frame end: the parse is collected, waiting for the worker if it has not finished (it
//     normally has: it ran while the old scene played a frame); progress kParsedProgress. (When the
//     caller does not ask for repeatable frames, the first frame end that finds the parse finished.) A file that
//     cannot be read or parsed ends the load here: failed, problems logged, the old scene kept;
//   - each following frame end builds whole top-level entries, about kObjectsPerFrame objects, on the
//     main thread; progress rises towards kBuiltProgress with the share of the file's entries built;
//   - the frame end after the last entry: references resolve and the new scene replaces the old one
//     (progress 1 and isDone together), or the load ends as failed with its problems logged.
// With repeatable frames, how many frames a load takes depends on the file alone, never on the thread's
// timing, so a headless run swaps scenes at the same frame every time.
// A load that ends unfinished (replaced by a later request, or its runtime destroyed) reports failed at
// once; destruction waits for a parse still running, which touches nothing outside this object.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "host/assets/SceneLoader.h"

namespace engine {

struct SceneLoadOperation;

class BackgroundSceneLoad {
public:
    static constexpr size_t kObjectsPerFrame = 250;
    static constexpr float kParsedProgress = 0.2f;
    static constexpr float kBuiltProgress = 0.9f;

    BackgroundSceneLoad(const std::string& fullPath, std::shared_ptr<SceneLoadOperation> operation);
    ~BackgroundSceneLoad();
    BackgroundSceneLoad(const BackgroundSceneLoad&) = delete;
    BackgroundSceneLoad& operator=(const BackgroundSceneLoad&) = delete;

    // This frame end's stage; true once the load has ended. `activate` installs a loaded scene, or logs the
    // problems of one that failed and returns false. `repeatable`: wait for a parse still running.
    bool Step(const std::function<bool(SceneLoadResult&&)>& activate, bool repeatable);
    // Ends the load unfinished: its operation reports failed from now on.
    void Cancel();
    // Whether the worker has finished (an abandoned load can then be freed without waiting).
    bool workerDone() const { return workerDone_.load(std::memory_order_acquire); }

private:
    enum class Stage { Parsing, Building, Finishing, Ended };
    void End(bool ok);

    SceneLoader::StagedLoad load_;
    std::shared_ptr<SceneLoadOperation> operation_;
    Stage stage_ = Stage::Parsing;
    std::atomic<bool> workerDone_{false};
    std::thread worker_;
};

}  // namespace engine
