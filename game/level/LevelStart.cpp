/*
 * Prepares the player's aircraft in two phases. Awake finds it and sets pose, wind, start mode and
 * throttle; Start then launches a routine that turns the engines on once the controller is ready.
 * The two are linked by controller_, which stays empty when no aircraft was found, so that Start
 * and OnDestroy then do nothing.
 */
#include "game/level/LevelStart.h"

#include "core/VantorController.h"
#include "host/input/Input.h"
#include "host/physics/Rigidbody.h"
#include "host/runtime/Log.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"

namespace vantor::game {

void LevelStart::Awake() {
    engine::GameObject* player = gameObject()->scene()->FindWithTag("Player");
    engine::Rigidbody* body = player ? player->GetComponentInParent<engine::Rigidbody>() : nullptr;
    VantorController* controller = body ? body->GetComponent<VantorController>() : nullptr;
    if (!controller) {
        engine::Log::Error("Level start " + gameObject()->path() + ": no aircraft tagged Player in the scene");
        return;
    }
    controller_ = controller;
    // Without a start spot, the pose of this component's own object is used.
    const engine::Transform& spot = startSpot ? *startSpot.get() : *transform();
    body->transform()->SetPositionAndRotation(spot.position(), spot.rotation());
    // The controller adds its wind to the aircraft's velocity: the air's own velocity enters negated.
    controller->wind = -wind;
    controller->startMode = coldAndDark ? VantorController::StartMode::Cold : VantorController::StartMode::Hot;
    // A cold start is the pilot's own: no throttle is held for them.
    if (coldAndDark) engine::Input::ClearScriptedAxis(kThrottleAxis);
    else engine::Input::SetAxis(kThrottleAxis, 1);
}

void LevelStart::Start() {
    if (controller_ && !coldAndDark) StartCoroutine(StartEngines());
}

engine::Routine LevelStart::StartEngines() {
    // A vanished controller ends the wait too, or the routine would never get past it; hence the
    // second look-up before the engines are started.
    co_await engine::WaitUntil{[this] {
        const VantorController* c = controller_.get();
        return !c || (c->allOk && c->isControllable);
    }};
    if (VantorController* c = controller_.get()) c->TurnOnEngines();
}

void LevelStart::OnDestroy() {
    // The scripted axis lives in Input, not in this component, so a hot start has to release it
    // here or the throttle would stay held after the layout is gone.
    if (controller_ && !coldAndDark) engine::Input::ClearScriptedAxis(kThrottleAxis);
}

void LevelStart::Reflect(engine::TypeBuilder<LevelStart>& t) {
    t.Field("startSpot", &LevelStart::startSpot);
    t.Field("coldAndDark", &LevelStart::coldAndDark);
    t.Field("wind", &LevelStart::wind);
}

VANTOR_REGISTER_COMPONENT(LevelStart)

}  // namespace vantor::game
