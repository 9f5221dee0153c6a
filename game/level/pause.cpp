/*
 * Registers itself as the level flow handler on waking and withdraws on destruction; in between, a
 * lost aircraft goes to the scene's manager or, without one, just shows the failure panel.
 */
#include "game/level/pause.h"

#include "game/level/LevelScene.h"
#include "game/level/ParkingManager.h"
#include "host/scene/GameObject.h"

namespace vantor::game {

void pause::Awake() {
    instance = this;
    SetLevelFlowHandler(this);
}

void pause::OnDestroy() {
    if (instance == this) instance = nullptr;
    // Withdraws only its own registration, so a handler set later stays in place.
    if (GetLevelFlowHandler() == this) SetLevelFlowHandler(nullptr);
}

void pause::failedac() { SetShown(failed, true); }

void pause::AircraftDestroyed() {
    if (ParkingManager* manager = FindManager(gameObject()->scene())) manager->AircraftDestroyed();
    else failedac();
}

void pause::Reflect(engine::TypeBuilder<pause>& t) {
    t.Field("failed", &pause::failed);
    t.Operation("failedac", &pause::failedac);
}

VANTOR_REGISTER_COMPONENT(pause)

}  // namespace vantor::game
