#pragma once
// One frame of a level's time limit, shared by the manager's own limit and the stand-alone TimeDown.
// Remaining time is held as minutes and seconds. When the seconds have reached 0 they restart at 59 (not
// 60) and a minute is taken, so each minute lasts 59 s and one frame; with no minute left both are set to
// 0. Otherwise the seconds count down by the frame time.
namespace vantor::game {

enum class TimeLimitStep {
    Counted,       // seconds counted down: the display shows the new time
    MinuteTaken,   // a minute was taken: the display keeps its text for this frame
    Zeroed,        // nothing was left: the display shows "0:00"
};

TimeLimitStep StepTimeLimit(float& minutes, float& seconds, float frameSeconds);
// The limit has run out.
inline bool TimeLimitExpired(float minutes, float seconds) { return minutes <= 0 && seconds <= 0; }

}  // namespace vantor::game
