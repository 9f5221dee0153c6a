#pragma once
// An obstacle that counts the player's collisions with it. A collision that begins with any collider of
// the player's aircraft counts once and then the obstacle ignores the aircraft for 3 s of game time, so
// a scrape or a bounce is one collision. The level's manager (on the object tagged "Manager", found at
// start-up) fails the attempt on the fourth.
//
//   - type: CollisionItem             # with a solid collider on the same object
#include "host/reflect/Reflect.h"
#include "host/runtime/Routine.h"
#include "host/scene/Component.h"

namespace vantor::game {

class ParkingManager;

class CollisionItem : public engine::Component {
public:
    engine::Handle<ParkingManager> triggerManager;
    bool CanCollid = false;  // true while a counted collision's cooldown runs

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    static void Reflect(engine::TypeBuilder<CollisionItem>& t);

protected:
    // What a variant adds when a collision has been counted, before the cooldown starts.
    virtual void OnCounted() {}

private:
    engine::Routine Cooldown();
};

}  // namespace vantor::game
