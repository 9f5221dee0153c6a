#pragma once
// A parked car: an obstacle that also sets off its alarm when a collision counts. Each counted collision
// starts one more alarm routine that toggles every alarm light every `AlarmDelay` seconds until the car
// goes away, and plays the audio source on the car's own object.
//
//   - type: CollisionItemCar          # with a solid collider and an AudioSource on the same object
//     AlarmLights: [Cars/Red/LightLeft, Cars/Red/LightRight]
//     AlarmDelay: 0.5
#include <vector>

#include "game/level/CollisionItem.h"

namespace engine {
class Light;
}

namespace vantor::game {

class CollisionItemCar : public CollisionItem {
public:
    std::vector<engine::Handle<engine::Light>> AlarmLights;
    float AlarmDelay = 1;

    static void Reflect(engine::TypeBuilder<CollisionItemCar>& t);

protected:
    void OnCounted() override;

private:
    engine::Routine Alarm();
};

}  // namespace vantor::game
