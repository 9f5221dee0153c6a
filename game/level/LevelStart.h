#pragma once
// Where and how a level layout puts the player's aircraft (the object tagged "Player"). As the layout
// wakes, the aircraft is moved to the start spot (the pose of its reference point, 1.2 m above the skids
// for the default aircraft) and given the layout's wind. Unless the layout is cold and dark, the
// aircraft starts hot: once its controller is ready the engines are started with the throttle held open
// (a hot start's rotor is at speed within a second), so the player only flies. A cold layout leaves the
// start-up to the player.
//
//   - type: LevelStart                # on a layout's root
//     startSpot: Levels/Level3/Start
//     coldAndDark: false
//     wind: [3, 0, 0]                 # the air's velocity, m/s, world axes (it blows towards +x)
#include "host/math/Vector3.h"
#include "host/reflect/Reflect.h"
#include "host/runtime/Routine.h"
#include "host/scene/Component.h"

namespace vantor {
class VantorController;
}

namespace vantor::game {

class LevelStart : public engine::Component {
public:
    engine::Handle<engine::Transform> startSpot;
    bool coldAndDark = false;
    engine::Vector3 wind;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<LevelStart>& t);

    // The input axis a hot start holds open.
    static constexpr const char* kThrottleAxis = "Throttle";

private:
    engine::Routine StartEngines();
    engine::Handle<VantorController> controller_;
};

}  // namespace vantor::game
