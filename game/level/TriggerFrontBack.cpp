/*
 * Passes the aircraft's skid contacts on to the manager. Both callbacks end in Report, which
 * forwards a contact only when the collider's tag matches this volume's type, so a Front volume
 * ignores a "Back" skid.
 */
#include "game/level/TriggerFrontBack.h"

#include "game/level/LevelScene.h"
#include "game/level/ParkingManager.h"
#include "game/level/Success.h"
#include "host/physics/Collider.h"
#include "host/scene/GameObject.h"

namespace vantor::game {

// Assigned unconditionally, so a manager set through the reflected field is replaced.
void TriggerFrontBack::Start() { manager = FindManager(gameObject()->scene()); }

void TriggerFrontBack::OnTriggerEnter(engine::Collider& other) {
    // This step needs no manager and runs for either trigger type; the exit callback does not hide
    // the object again.
    if (other.CompareTag("Player"))
        if (Success* actions = Success::instance) SetShown(actions->finishler, true);
    Report(other, true);
}

void TriggerFrontBack::OnTriggerExit(engine::Collider& other) { Report(other, false); }

void TriggerFrontBack::Report(const engine::Collider& other, bool value) {
    ParkingManager* m = manager.get();
    if (!m) return;
    if (triggerType == TriggerType::Front && other.CompareTag("Front")) m->SetFrontFlag(value);
    if (triggerType == TriggerType::Back && other.CompareTag("Back")) m->SetBackFlag(value);
}

void TriggerFrontBack::Reflect(engine::TypeBuilder<TriggerFrontBack>& t) {
    t.Field("manager", &TriggerFrontBack::manager);
    t.Field("triggerType", &TriggerFrontBack::triggerType);
    t.Field("veri", &TriggerFrontBack::veri);
}

VANTOR_REGISTER_COMPONENT(TriggerFrontBack)

}  // namespace vantor::game
