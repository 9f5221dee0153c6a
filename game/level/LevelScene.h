#pragma once
// Small look-ups and display steps the level components share. Every reference may be missing or gone:
// each helper then does nothing (or returns null), so a layout short of an optional panel still plays.
#include <string_view>

#include "host/scene/Handle.h"

namespace engine {
class Collider;
class GameObject;
class Rigidbody;
class Scene;
class Text;
}  // namespace engine

namespace vantor::game {

class ParkingManager;

void SetShown(const engine::Handle<engine::GameObject>& object, bool shown);
// Sets a text widget's text; a text that already reads so is left alone (no copy, no allocation).
void SetText(const engine::Handle<engine::Text>& text, std::string_view value);
// Shows or hides the object that carries a text widget.
void SetTextShown(const engine::Handle<engine::Text>& text, bool shown);

// The rigid body of the object tagged "Player" (the aircraft's root).
engine::Rigidbody* PlayerBody(const engine::Scene* scene);
// Whether a collider belongs to the player's aircraft: its own object, or the object of the rigid body it
// moves with, is tagged "Player".
bool IsPlayerCollider(const engine::Collider& collider);

// The manager of the scene's active layout: the first ParkingManager found, or null.
ParkingManager* FindManager(const engine::Scene* scene);
// The number of level layouts the scene's LevelLoader holds; -1 when the scene has no loader.
int LevelCount(const engine::Scene* scene);

}  // namespace vantor::game
