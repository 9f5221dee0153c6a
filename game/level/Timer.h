#pragma once
// An elapsed-time display: game time since the component started, as "MM : SS : FF" (minutes, seconds,
// hundredths; minutes are not wrapped at the hour).
//
//   - type: Timer
//     timerLabel: UI/HUD/Elapsed
#include <string>

#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"

namespace engine {
class Text;
}

namespace vantor::game {

class Timer : public engine::Component {
public:
    engine::Handle<engine::Text> timerLabel;
    float timecount = 0;  // s
    float starttime = 0;  // s, game time at start-up
    int minutes = 0;
    int seconds = 0;
    int fraction = 0;

    void Start() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<Timer>& t);

private:
    std::string text_;
};

}  // namespace vantor::game
