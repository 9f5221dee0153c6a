#include "host/runtime/BackgroundSceneLoad.h"

#include <system_error>

#include "host/runtime/Runtime.h"

namespace engine {

BackgroundSceneLoad::BackgroundSceneLoad(const std::string& fullPath, std::shared_ptr<SceneLoadOperation> operation)
    : load_(fullPath), operation_(std::move(operation)) {
    try {
        worker_ = std::thread([this] {
            load_.Read();
            workerDone_.store(true, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the same stages, the reading done here.
        load_.Read();
        workerDone_.store(true, std::memory_order_release);
    }
}

BackgroundSceneLoad::~BackgroundSceneLoad() {
    if (worker_.joinable()) worker_.join();
    Cancel();
}

void BackgroundSceneLoad::Cancel() {
    if (stage_ != Stage::Ended) End(false);
}

void BackgroundSceneLoad::End(bool ok) {
    stage_ = Stage::Ended;
    if (!operation_) return;
    if (ok) operation_->progress = 1;
    operation_->failed = !ok;
    operation_->isDone = true;
}

bool BackgroundSceneLoad::Step(const std::function<bool(SceneLoadResult&&)>& activate, bool repeatable) {
    switch (stage_) {
        case Stage::Parsing:
            if (!repeatable && !workerDone()) return false;
            if (worker_.joinable()) worker_.join();
            if (load_.readFailed()) {
                End(activate(load_.Finish()));
                return true;
            }
            stage_ = Stage::Building;
            if (operation_) operation_->progress = kParsedProgress;
            return false;
        case Stage::Building:
            if (load_.Build(kObjectsPerFrame)) stage_ = Stage::Finishing;
            if (operation_)
                operation_->progress = kParsedProgress + (kBuiltProgress - kParsedProgress) * load_.builtFraction();
            return false;
        case Stage::Finishing:
            End(activate(load_.Finish()));
            return true;
        case Stage::Ended:
            break;
    }
    return true;
}

}  // namespace engine
