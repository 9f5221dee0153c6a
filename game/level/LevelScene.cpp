/*
 * Gives the level components one-call access to display objects and to the scene's shared objects.
 * The display helpers resolve their handle on each call; the look-ups search the scene anew each
 * time and store nothing, so a caller in a per-frame path pays for the search every time.
 */
#include "game/level/LevelScene.h"

#include "game/level/LevelLoader.h"
#include "game/level/ParkingManager.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/ui/Text.h"

namespace vantor::game {

void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) {
    // Comparing with the object's own flag first keeps repeated per-frame calls from reaching
    // SetActive.
    if (engine::GameObject* g = object.get(); g && g->activeSelf() != shown) g->SetActive(shown);
}

void SetText(const engine::Handle<engine::Text>& text, std::string_view value) {
    if (engine::Text* t = text.get()) t->SetText(value);
}

void SetTextShown(const engine::Handle<engine::Text>& text, bool shown) {
    if (engine::Text* t = text.get()) SetShown(t->gameObject(), shown);
}

engine::Rigidbody* PlayerBody(const engine::Scene* scene) {
    engine::GameObject* player = scene ? scene->FindWithTag("Player") : nullptr;
    return player ? player->GetComponentInParent<engine::Rigidbody>() : nullptr;
}

bool IsPlayerCollider(const engine::Collider& collider) {
    if (collider.CompareTag("Player")) return true;
    const engine::Rigidbody* body = collider.attachedRigidbody();
    return body && body->gameObject()->CompareTag("Player");
}

ParkingManager* FindManager(const engine::Scene* scene) {
    return scene ? scene->FindObjectOfType<ParkingManager>() : nullptr;
}

int LevelCount(const engine::Scene* scene) {
    const LevelLoader* loader = scene ? scene->FindObjectOfType<LevelLoader>() : nullptr;
    // A loader without layouts gives 0, not -1; callers that cap an index test for a count above 0
    // and so treat both alike.
    return loader ? static_cast<int>(loader->Levels.size()) : -1;
}

}  // namespace vantor::game
