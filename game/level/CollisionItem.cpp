#include "game/level/CollisionItem.h"

#include "game/level/LevelScene.h"
#include "game/level/ParkingManager.h"
#include "host/physics/Collider.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"

namespace vantor::game {

namespace {
constexpr float kCooldownSeconds = 3;
}

void CollisionItem::Start() {
    engine::GameObject* manager = gameObject()->scene()->FindWithTag("Manager");
    triggerManager = manager ? manager->GetComponent<ParkingManager>() : nullptr;
}

void CollisionItem::OnCollisionEnter(const engine::Collision& collision) {
    if (CanCollid || !collision.collider || !IsPlayerCollider(*collision.collider)) return;
    ParkingManager* manager = triggerManager.get();
    // Once the attempt is over nothing counts any more.
    if (!manager || manager->attemptOver()) return;
    manager->CountCollision();
    OnCounted();
    CanCollid = true;
    StartCoroutine(Cooldown());
}

engine::Routine CollisionItem::Cooldown() {
    co_await engine::WaitForSeconds{kCooldownSeconds};
    CanCollid = false;
}

void CollisionItem::Reflect(engine::TypeBuilder<CollisionItem>& t) {
    t.Field("triggerManager", &CollisionItem::triggerManager);
    t.Field("CanCollid", &CollisionItem::CanCollid);
}

VANTOR_REGISTER_COMPONENT(CollisionItem)

}  // namespace vantor::game
