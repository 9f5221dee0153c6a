/*
 * Answers a matching entry by showing the finish object and silencing the global volume; with no
 * exit handler, leaving the volume undoes neither.
 */
#include "game/level/parket.h"

#include "game/level/LevelScene.h"
#include "host/audio/AudioListener.h"
#include "host/physics/Collider.h"
#include "host/scene/GameObject.h"

namespace vantor::game {

void parket::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject()->CompareTag("konum")) return;
    SetShown(finish, true);
    engine::AudioListener::volume = 0;
}

void parket::Reflect(engine::TypeBuilder<parket>& t) { t.Field("finish", &parket::finish); }

VANTOR_REGISTER_COMPONENT(parket)

}  // namespace vantor::game
