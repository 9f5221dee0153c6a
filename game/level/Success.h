#pragma once
// The actions of the level's panel buttons: next level, retry, main menu, pause and resume, graphics
// quality and the landing aid. `instance` is the most recently started one (null once it is gone).
//
//   - type: Success                   # on the level's canvas; buttons call its operations:
//     finishler: UI/HUD/OnPad         #   onClick: [{target: UI, component: Success, operation: Continue}]
//
// Continue moves to the next level, never past the last layout, and opens it in the level select; from the
// last level it leaves for the main menu. It writes no rating. Exit loads the main menu "giris" when the
// game has one and otherwise restarts the level.
#include "host/reflect/Reflect.h"
#include "host/runtime/Routine.h"
#include "host/scene/Component.h"

namespace vantor::game {

class ParkingManager;

class Success : public engine::Component {
public:
    static inline Success* instance = nullptr;

    engine::Handle<ParkingManager> manager;
    engine::Handle<engine::GameObject> finishler;

    void ActiveHelper();
    void Continue();
    void Retry();
    void Exit();
    void dur();
    void devam();
    void low();
    void med();
    void highgs();

    // The main menu's scene name.
    static constexpr const char* kMainMenu = "giris";

    void Start() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<Success>& t);

private:
    engine::Routine TakeManager();
};

}  // namespace vantor::game
