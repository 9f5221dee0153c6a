#pragma once
// A blast. At start-up it damages and pushes everything within its radius once, then runs its flash light
// along `LightCurve` for `exposureTime` seconds. With `removeWhenSpent` it also removes its own object
// once the flash is over and its particles and sounds have finished.
//
//   - name: Explosion                 # kept switched off; a destroyed part copies it
//     active: false
//     components:
//       - type: VantorExplosion
//         damage: 150
//         explosionForce: 300           # N s at the centre
//         explosionRadius: 15
//         exposureTime: 1.2
//         lightIntensity: 6
//         LightCurve: [[0, 1], [1, 0]]
//         removeWhenSpent: true
//       - {type: AudioSource, clip: sounds/explosion.wav, playOnAwake: false}
//       - {type: ParticleSystem, looping: false, duration: 0.4, emissionRate: 300}
//     children:
//       - name: Flash
//         components: [{type: Light, lightType: Point, range: 30}]
//
// The blast, for every collider overlapping the sphere, with d the distance from the blast to the
// collider's object and f = 1 - d / explosionRadius (nothing at d >= explosionRadius):
//   - "VantorDamage" goes up from the collider's object with -(damage * f);
//   - an impulse of explosionForce * f (N s) from the blast, with an upward modifier of 3 m, goes to the
//     collider's own rigid body or else to its tree root's. The physics' explosion impulse fades linearly
//     to the radius on its own, so the effective fall-off is (1 - d/r) twice over.
// A body with several colliders in range hears one message and one impulse per collider.
// A blast whose numbers are not all finite logs one error and does nothing (it is spent at once).
#include <vector>

#include "host/math/AnimationCurve.h"
#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"

namespace engine {
class AudioSource;
class Light;
class ParticleSystem;
}  // namespace engine

namespace vantor {

class VantorExplosion : public engine::Component {
public:
    float damage = 200;
    float explosionForce = 4000;  // N s at the centre
    float explosionRadius = 45;   // m
    engine::AnimationCurve LightCurve{0, 0, 1, 1};
    float exposureTime = 1;  // s
    float lightIntensity = 5;
    engine::Handle<engine::Light> lightSource;
    bool removeWhenSpent = false;

    void Explode();

    void Start() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<VantorExplosion>& t);

private:
    static constexpr float kUpwardsModifier = 3;  // m

    bool Spent() const;

    float fractionalDistance = 0;
    bool canUpdate = false;
    float startTime = 0;
    std::vector<engine::Collider*> overlaps;
    std::vector<engine::Handle<engine::ParticleSystem>> particles;
    std::vector<engine::Handle<engine::AudioSource>> sounds;
};

}  // namespace vantor
