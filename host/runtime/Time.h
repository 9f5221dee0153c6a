#pragma once
// The clocks. Game time advances by the frame's real time (capped at maximumDeltaTime) times timeScale;
// a timeScale of 0 stops fixed steps and game-time waits. Inside FixedUpdate, deltaTime() is the fixed step
// and time() the fixed-step clock.
namespace engine {

class Time {
public:
    static inline float timeScale = 1.0f;
    static inline float fixedDeltaTime = 0.02f;
    static inline float maximumDeltaTime = 1.0f / 3.0f;

    static float deltaTime() { return inFixed_ ? fixedDeltaTime : deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float time() { return static_cast<float>(inFixed_ ? fixedTime_ : time_); }
    static double timeAsDouble() { return inFixed_ ? fixedTime_ : time_; }
    static float fixedTime() { return static_cast<float>(fixedTime_); }
    static double fixedTimeAsDouble() { return fixedTime_; }
    static float unscaledTime() { return static_cast<float>(unscaledTime_); }
    static int frameCount() { return frameCount_; }
    static long long fixedStepCount() { return fixedSteps_; }
    static bool inFixedTimeStep() { return inFixed_; }

    // Back to a fresh clock with default settings (a new runtime).
    static void Reset();

private:
    friend class Runtime;
    friend struct TimeStateSlot;  // swaps the clocks between simulations (HostState)
    static inline float deltaTime_ = 0, unscaledDeltaTime_ = 0;
    static inline double time_ = 0, fixedTime_ = 0, unscaledTime_ = 0;
    static inline int frameCount_ = 0;
    static inline long long fixedSteps_ = 0;
    static inline bool inFixed_ = false;
};

}  // namespace engine
