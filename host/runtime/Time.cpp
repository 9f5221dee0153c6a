#include "host/runtime/Time.h"

#include <utility>

#include "host/runtime/HostState.h"

namespace engine {

void Time::Reset() {
    timeScale = 1.0f;
    fixedDeltaTime = 0.02f;
    maximumDeltaTime = 1.0f / 3.0f;
    deltaTime_ = unscaledDeltaTime_ = 0;
    time_ = fixedTime_ = unscaledTime_ = 0;
    frameCount_ = 0;
    fixedSteps_ = 0;
    inFixed_ = false;
}

// The clocks of one simulation, exchanged field by field with the live ones.
struct TimeStateSlot {
    float timeScale = 1.0f, fixedDeltaTime = 0.02f, maximumDeltaTime = 1.0f / 3.0f;
    float deltaTime = 0, unscaledDeltaTime = 0;
    double time = 0, fixedTime = 0, unscaledTime = 0;
    int frameCount = 0;
    long long fixedSteps = 0;
    bool inFixed = false;

    void SwapWithLive() {
        std::swap(timeScale, Time::timeScale);
        std::swap(fixedDeltaTime, Time::fixedDeltaTime);
        std::swap(maximumDeltaTime, Time::maximumDeltaTime);
        std::swap(deltaTime, Time::deltaTime_);
        std::swap(unscaledDeltaTime, Time::unscaledDeltaTime_);
        std::swap(time, Time::time_);
        std::swap(fixedTime, Time::fixedTime_);
        std::swap(unscaledTime, Time::unscaledTime_);
        std::swap(frameCount, Time::frameCount_);
        std::swap(fixedSteps, Time::fixedSteps_);
        std::swap(inFixed, Time::inFixed_);
    }
};

namespace {
[[maybe_unused]] const bool registered = HostState::Register(
    {[] { return std::shared_ptr<void>(std::make_shared<TimeStateSlot>()); },
     [](void* other) { static_cast<TimeStateSlot*>(other)->SwapWithLive(); }});
}  // namespace

}  // namespace engine
