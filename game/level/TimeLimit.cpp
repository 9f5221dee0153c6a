/*
 * Advances a countdown in place through its two reference parameters.
 */
#include "game/level/TimeLimit.h"

namespace vantor::game {

TimeLimitStep StepTimeLimit(float& minutes, float& seconds, float frameSeconds) {
    if (seconds > 0) {
        // May end below 0; with a minute left, 1 and -0.006 become 0 and 59 on the next call.
        seconds -= frameSeconds;
        return TimeLimitStep::Counted;
    }
    seconds = 59;
    if (minutes >= 1) {
        minutes -= 1;
        return TimeLimitStep::MinuteTaken;
    }
    minutes = 0;
    seconds = 0;
    return TimeLimitStep::Zeroed;
}

}  // namespace vantor::game
