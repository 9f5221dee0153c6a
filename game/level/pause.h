#pragma once
// Holder of the failure panel, and the level's answer to the toolkit: while it lives it is the handler
// through which the damage model ends an attempt. A destroyed munition shows the failure panel only
// (`failedac`); the loss of the player's aircraft fails the attempt of the level's manager, once.
// `instance` is the most recently woken one (null once it is gone).
//
//   - type: pause
//     failed: UI/Failed
#include "core/LevelFlow.h"
#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"

namespace vantor::game {

class pause : public engine::Component, public LevelFlowHandler {
public:
    static inline pause* instance = nullptr;

    engine::Handle<engine::GameObject> failed;

    // Shows the failure panel; the attempt and the preferences stay as they are.
    void failedac();

    void ShowFailurePanel() override { failedac(); }
    void AircraftDestroyed() override;

    void Awake() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<pause>& t);
};

}  // namespace vantor::game
