#pragma once
// An end volume of the landing area: the aircraft's skid half tagged "Front" (or "Back") sets the
// manager's front (or back) flag on entering and clears it on leaving. A "Player" collider entering shows
// the panel actions' `finishler` object. The manager is the scene's first ParkingManager, found at start-up.
//
//   - type: TriggerFrontBack          # with a trigger BoxCollider on the same object
//     triggerType: Front
#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"

namespace vantor::game {

class ParkingManager;
class Success;

enum class TriggerType { Front = 0, Back = 1 };

class TriggerFrontBack : public engine::Component {
public:
    engine::Handle<ParkingManager> manager;
    TriggerType triggerType = TriggerType::Front;
    engine::Handle<Success> veri;  // kept for the designers; the landing does not read it

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<TriggerFrontBack>& t);

private:
    void Report(const engine::Collider& other, bool value);
};

}  // namespace vantor::game

VANTOR_ENUM(vantor::game::TriggerType, {"Front", 0}, {"Back", 1});
