#include "game/level/CollisionItemCar.h"

#include <algorithm>

#include "host/audio/AudioSource.h"
#include "host/render/Light.h"

namespace vantor::game {

void CollisionItemCar::OnCounted() {
    StartCoroutine(Alarm());
    if (engine::AudioSource* siren = GetComponent<engine::AudioSource>()) siren->Play();
}

engine::Routine CollisionItemCar::Alarm() {
    // A delay of 0 or less would toggle every frame at best; one frame is the shortest wait there is.
    for (;;) {
        for (const auto& handle : AlarmLights)
            if (engine::Light* light = handle.get()) light->enabled = !light->enabled;
        if (AlarmDelay > 0) co_await engine::WaitForSeconds{AlarmDelay};
        else co_await engine::NextFrame{};
    }
}

void CollisionItemCar::Reflect(engine::TypeBuilder<CollisionItemCar>& t) {
    t.Base<CollisionItem>();
    t.Field("AlarmLights", &CollisionItemCar::AlarmLights);
    t.Field("AlarmDelay", &CollisionItemCar::AlarmDelay);
}

VANTOR_REGISTER_COMPONENT(CollisionItemCar)

}  // namespace vantor::game
