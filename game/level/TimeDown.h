#pragma once
// A stand-alone time limit on the manager's object. Every frame it counts its own minutes and seconds down
// (a minute lasts 59 s and one frame, as the manager's own limit does) and shows them unpadded ("1:5"); on
// expiry it fails the attempt of the ParkingManager on its object once and stops. It stands still once
// the attempt has ended any other way.
//
//   - type: TimeDown
//     _text: UI/HUD/TimeLeft
//     minutes: 1
//     seconds: 30
#include <string>

#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"

namespace engine {
class Text;
}

namespace vantor::game {

class TimeDown : public engine::Component {
public:
    engine::Handle<engine::Text> _text;
    float seconds = 59;
    float minutes = 0;

    void Start() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<TimeDown>& t);

private:
    bool expired_ = false;
    std::string text_;
};

}  // namespace vantor::game
