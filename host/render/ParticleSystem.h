#pragma once
// Billboard particles (exhaust, dust, smoke, fire). The simulation runs on the game clock in every
// build, headless too, so counts and play state are testable; only the drawing needs the window.
//   - While playing and `emissionEnabled`, `emissionRate` particles per second are born (fractions carry
//     over between frames); the rate may be changed every frame. Emit(n) adds n at once.
//   - Particles leave the object's position within a cone of `shapeAngle` degrees (half angle) about its
//     forward (+z) axis at `startSpeed`, live `startLifetime` seconds, are pulled by gravity x
//     `gravityModifier` (negative rises, like smoke), slowed by `drag` per second, and grow from
//     `startSize` to `startSize` x `endSizeFactor` while their colour goes from `startColor` to `endColor`.
//   - Simulation is in world space: particles already born stay behind a moving emitter.
//   - `looping` systems emit until Stop(); others for `duration` seconds. isPlaying() is true from Play()
//     until Stop(), or until a non-looping system's duration has passed and its last particle died.
//     Stop() ends emission and lets living particles fade; Clear() removes them.
//   - At most `maxParticles` live at once; births beyond that are dropped. The pool is sized when the
//     system wakes and when Play() finds it too small, never inside the frame step.
//   - Ages, deaths and births are kept every frame; the motion of living particles is brought up to date
//     when their positions are read (particles()), by the same steps in the same order, so the particles
//     read exactly as if they had moved every frame. A run that never draws them (headless) mostly skips
//     moving particles that die unseen.
#include <cstdint>
#include <string>
#include <vector>

#include "host/math/Color.h"
#include "host/math/Vector3.h"
#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"

namespace engine {

class ParticleSystem : public Component {
public:
    enum class Blend { Alpha = 0, Additive = 1 };

    bool playOnAwake = true;
    bool looping = true;
    float duration = 5;
    bool emissionEnabled = true;
    float emissionRate = 10;  // particles per second
    float startLifetime = 2;
    float startSpeed = 2;
    float startSize = 0.5f;
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};
    float endSizeFactor = 2;
    float shapeAngle = 15;
    float gravityModifier = 0;
    float drag = 0;
    int maxParticles = 200;
    Blend blend = Blend::Alpha;
    std::string texture;  // empty: a soft round puff

    struct Particle {
        Vector3 position, velocity;
        float age = 0, lifetime = 1;
    };

    void Play();
    void Stop();
    void Clear();
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const;
    int particleCount() const { return static_cast<int>(live()); }
    const std::vector<Particle>& particles() const {
        CatchUp();
        return particles_;
    }
    // Size and colour of a particle at its age.
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;
    // Advances the simulation; the frame step calls it with the frame's game time.
    void Simulate(float dt);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    static void Reflect(TypeBuilder<ParticleSystem>& t);

private:
    // One frame's motion, as every living particle takes it.
    struct Step {
        float dt, damping;
        Vector3 pull;  // gravity x gravityModifier x dt
    };
    static constexpr size_t kPendingSteps = 256;

    float NextRandom();
    void Reserve(size_t count);
    // Removes the `dead` particles whose age reached their lifetime.
    void RemoveDead(size_t dead);
    // Moves every living particle through the steps recorded since the last catch-up.
    void CatchUp() const;
    // Drops the dead particles still counted off at the front.
    void Compact() const;
    size_t live() const { return particles_.size() - front_; }
    mutable std::vector<Particle> particles_;
    // Per particle, in the order of particles_: its age and lifetime, kept every step side by side (they
    // decide deaths, and so births), the age copied into particles_ when they are read; and the first
    // step that moves it.
    mutable std::vector<float> ages_, lifetimes_;
    mutable std::vector<uint64_t> firstStep_;
    mutable size_t front_ = 0;  // the dead at the front of the arrays, not yet dropped
    mutable std::vector<Step> pending_;  // steps from caughtUp_ on, not yet applied
    mutable uint64_t caughtUp_ = 0;
    uint64_t steps_ = 0;  // steps recorded so far
    bool playing_ = false;
    float playTime_ = 0;
    float carry_ = 0;
    uint32_t seed_ = 0x9e3779b9u;
};

}  // namespace engine

VANTOR_ENUM(engine::ParticleSystem::Blend, {"Alpha", 0}, {"Additive", 1});
