/*
 * Recomputes the elapsed time each frame from the stored start time instead of adding up frame
 * times, so no rounding error builds up. The result is split into parts, copied to the reflected
 * fields and written to the label.
 */
#include "game/level/Timer.h"

#include "game/level/LevelScene.h"
#include "game/level/LevelText.h"
#include "host/runtime/Time.h"
#include "host/ui/Text.h"

namespace vantor::game {

void Timer::Start() {
    starttime = engine::Time::time();
    // Room is set aside once for a text that is rebuilt every frame.
    text_.reserve(32);
}

void Timer::Update() {
    timecount = engine::Time::time() - starttime;
    const ElapsedParts parts = SplitElapsed(timecount);
    minutes = parts.minutes;
    seconds = parts.seconds;
    fraction = parts.fraction;
    ElapsedText(parts, text_);
    SetText(timerLabel, text_);
}

void Timer::Reflect(engine::TypeBuilder<Timer>& t) {
    t.Field("timerLabel", &Timer::timerLabel);
    t.Field("timecount", &Timer::timecount);
    t.Field("starttime", &Timer::starttime);
    t.Field("minutes", &Timer::minutes);
    t.Field("seconds", &Timer::seconds);
    t.Field("fraction", &Timer::fraction);
}

VANTOR_REGISTER_COMPONENT(Timer)

}  // namespace vantor::game
