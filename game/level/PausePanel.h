#pragma once
// Shows the pause panel exactly while the game stands still (time scale 0), so the pause and resume
// buttons need only the panel actions `dur` and `devam`.
//
//   - type: PausePanel
//     panel: UI/Paused
#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"

namespace vantor::game {

class PausePanel : public engine::Component {
public:
    engine::Handle<engine::GameObject> panel;

    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder<PausePanel>& t);
};

}  // namespace vantor::game
