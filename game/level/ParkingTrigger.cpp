/*
 * Turns physics contacts into one corner flag. The stay callback records the collider's id in a
 * fixed set of slots and raises the flag; the exit callback frees that slot and lowers the flag
 * once no id remains. A default ObjectId marks a free slot.
 */
#include "game/level/ParkingTrigger.h"

#include <algorithm>

#include "game/level/ParkingManager.h"
#include "host/physics/Collider.h"

namespace vantor::game {

void ParkingTrigger::Start() {
    // A manager set beforehand is kept; the parents are searched only when the handle is empty.
    if (!tManager) tManager = GetComponentInParent<ParkingManager>();
}

void ParkingTrigger::OnTriggerStay(engine::Collider& other) {
    if (!other.CompareTag("Player")) return;
    const engine::ObjectId id = other.id();
    // Stay repeats while a collider remains inside, so an id already held must not take a second
    // slot.
    if (std::find(inside_.begin(), inside_.end(), id) == inside_.end()) {
        auto free = std::find(inside_.begin(), inside_.end(), engine::ObjectId{});
        if (free != inside_.end()) *free = id;
    }
    if (ParkingManager* m = tManager.get()) m->SetCornerFlag(tNum, true);
}

void ParkingTrigger::OnTriggerExit(engine::Collider& other) {
    if (!other.CompareTag("Player")) return;
    std::replace(inside_.begin(), inside_.end(), other.id(), engine::ObjectId{});
    const bool anyInside =
        std::any_of(inside_.begin(), inside_.end(), [](engine::ObjectId id) { return static_cast<bool>(id); });
    if (ParkingManager* m = tManager.get(); m && !anyInside) m->SetCornerFlag(tNum, false);
}

void ParkingTrigger::Reflect(engine::TypeBuilder<ParkingTrigger>& t) {
    t.Field("tNum", &ParkingTrigger::tNum);
    t.Field("tManager", &ParkingTrigger::tManager);
}

VANTOR_REGISTER_COMPONENT(ParkingTrigger)

}  // namespace vantor::game
