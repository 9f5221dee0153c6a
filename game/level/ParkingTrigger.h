#pragma once
// A corner volume of the landing area: holds its corner flag of the manager true while a collider of the
// player's hull (tagged "Player") is inside. The flag clears when the last such collider has left, so an
// aircraft with several "Player" colliders (hull and tail boom) never drops the flag while one of them
// still sits inside. Without a designer-set manager it serves the ParkingManager on its nearest ancestor.
//
//   - type: ParkingTrigger            # with a trigger BoxCollider on the same object
//     tNum: 1                         # 1 -> t0, 2 -> t1, 3 -> t2, 4 -> t3
//     tManager: Levels/Level0/Manager
#include <array>

#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"

namespace vantor::game {

class ParkingManager;

class ParkingTrigger : public engine::Component {
public:
    int tNum = 0;
    engine::Handle<ParkingManager> tManager;

    void Start() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<ParkingTrigger>& t);

private:
    // The "Player" colliders inside; an aircraft has only a few.
    std::array<engine::ObjectId, 8> inside_{};
};

}  // namespace vantor::game
