#include "ground/VantorExplosion.h"

#include <cmath>

#include "host/audio/AudioSource.h"
#include "host/physics/Collider.h"
#include "host/physics/Physics.h"
#include "host/physics/Rigidbody.h"
#include "host/render/Light.h"
#include "host/render/ParticleSystem.h"
#include "host/runtime/Log.h"
#include "host/runtime/Time.h"
#include "host/scene/Scene.h"

namespace vantor {

using namespace engine;

void VantorExplosion::Start() {
    for (float v : {damage, explosionForce, explosionRadius, exposureTime, lightIntensity})
        if (!std::isfinite(v)) {
            Log::Error("Prerequisites not met on VantorExplosion " + gameObject()->path() +
                       "....damage, force, radius, exposure time and light intensity must be numbers");
            return;
        }
    if (Light* light = GetComponentInChildren<Light>()) {
        lightSource = light;
        light->intensity = LightCurve.Evaluate(0);
        startTime = Time::time();
        canUpdate = true;
    }
    std::vector<ParticleSystem*> foundParticles;
    gameObject()->GetComponentsInChildren(foundParticles, true);
    particles.assign(foundParticles.begin(), foundParticles.end());
    std::vector<AudioSource*> foundSounds;
    gameObject()->GetComponentsInChildren(foundSounds, true);
    sounds.assign(foundSounds.begin(), foundSounds.end());
    Explode();
}

void VantorExplosion::Explode() {
    Vector3 centre = transform()->position();
    Physics::OverlapSphere(centre, explosionRadius, overlaps);
    for (Collider* collider : overlaps) {
        // Destroys are deferred to the end of the frame, so a receiver cannot pull a collider from under us.
        GameObject* object = collider->gameObject();
        float d = Vector3::Distance(centre, object->transform().position());
        fractionalDistance = 1 - d / explosionRadius;
        if (!(d < explosionRadius)) continue;
        object->SendMessageUpwards("VantorDamage", -(damage * fractionalDistance));
        Rigidbody* body = object->GetComponent<Rigidbody>();
        if (!body) body = object->transform().root()->gameObject()->GetComponent<Rigidbody>();
        if (body)
            body->AddExplosionForce(explosionForce * fractionalDistance, centre, explosionRadius, kUpwardsModifier,
                                    ForceMode::Impulse);
    }
}

void VantorExplosion::Update() {
    Light* light = lightSource.get();
    if (light && canUpdate) {
        float elapsed = Time::time() - startTime;
        // A flash of no length is over at once (elapsed / 0 would make the light NaN).
        float progress = exposureTime > 0 ? elapsed / exposureTime : 1;
        light->intensity = LightCurve.Evaluate(progress) * lightIntensity;
        if (!(elapsed < exposureTime)) canUpdate = false;
    }
    if (removeWhenSpent && Spent())
        if (Scene* scene = gameObject()->scene()) scene->Destroy(gameObject());
}

bool VantorExplosion::Spent() const {
    if (canUpdate) return false;
    for (const auto& p : particles)
        if (const ParticleSystem* system = p.get(); system && system->isPlaying()) return false;
    for (const auto& s : sounds)
        if (const AudioSource* sound = s.get(); sound && sound->isPlaying()) return false;
    return true;
}

void VantorExplosion::Reflect(TypeBuilder<VantorExplosion>& t) {
    t.Field("damage", &VantorExplosion::damage);
    t.Field("explosionForce", &VantorExplosion::explosionForce);
    t.Field("explosionRadius", &VantorExplosion::explosionRadius);
    t.Field("LightCurve", &VantorExplosion::LightCurve);
    t.Field("exposureTime", &VantorExplosion::exposureTime);
    t.Field("lightIntensity", &VantorExplosion::lightIntensity);
    t.Field("lightSource", &VantorExplosion::lightSource);
    t.Field("removeWhenSpent", &VantorExplosion::removeWhenSpent);
    t.Operation("Explode", &VantorExplosion::Explode);
}

VANTOR_REGISTER_COMPONENT(VantorExplosion)

}  // namespace vantor
