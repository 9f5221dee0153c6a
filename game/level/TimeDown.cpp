/*
 * Runs a countdown beside the ParkingManager on the same object. Each Update advances the time
 * through StepTimeLimit, refreshes the label according to the returned step and, once minutes and
 * seconds are both used up, reports the failure to the manager.
 */
#include "game/level/TimeDown.h"

#include "game/level/LevelScene.h"
#include "game/level/LevelText.h"
#include "game/level/ParkingManager.h"
#include "game/level/TimeLimit.h"
#include "host/runtime/Time.h"
#include "host/ui/Text.h"
#include "host/scene/GameObject.h"

namespace vantor::game {

void TimeDown::Start() { text_.reserve(32); }

void TimeDown::Update() {
    ParkingManager* manager = GetComponent<ParkingManager>();
    if (expired_ || !manager || manager->attemptOver()) return;
    switch (StepTimeLimit(minutes, seconds, engine::Time::deltaTime())) {
        case TimeLimitStep::Counted:
            UnpaddedMinutesSecondsText(minutes, seconds, text_);
            SetText(_text, text_);
            break;
        case TimeLimitStep::Zeroed: SetText(_text, "0:00"); break;
        case TimeLimitStep::MinuteTaken: break;
    }
    // Tested after the step, so expiry is noticed in the same frame: with no minutes left, seconds
    // going from 0.010 to -0.006 already end the attempt without a Zeroed step.
    if (TimeLimitExpired(minutes, seconds)) {
        expired_ = true;
        manager->TimeFailed();
    }
}

void TimeDown::Reflect(engine::TypeBuilder<TimeDown>& t) {
    t.Field("_text", &TimeDown::_text);
    t.Field("seconds", &TimeDown::seconds);
    t.Field("minutes", &TimeDown::minutes);
}

VANTOR_REGISTER_COMPONENT(TimeDown)

}  // namespace vantor::game
