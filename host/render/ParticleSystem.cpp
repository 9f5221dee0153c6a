#include "host/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "host/runtime/Time.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"

namespace engine {

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
    t.Field("playOnAwake", &ParticleSystem::playOnAwake);
    t.Field("looping", &ParticleSystem::looping);
    t.Field("duration", &ParticleSystem::duration);
    t.Field("emissionEnabled", &ParticleSystem::emissionEnabled);
    t.Field("emissionRate", &ParticleSystem::emissionRate);
    t.Field("startLifetime", &ParticleSystem::startLifetime);
    t.Field("startSpeed", &ParticleSystem::startSpeed);
    t.Field("startSize", &ParticleSystem::startSize);
    t.Field("startColor", &ParticleSystem::startColor);
    t.Field("endColor", &ParticleSystem::endColor);
    t.Field("endSizeFactor", &ParticleSystem::endSizeFactor);
    t.Field("shapeAngle", &ParticleSystem::shapeAngle);
    t.Field("gravityModifier", &ParticleSystem::gravityModifier);
    t.Field("drag", &ParticleSystem::drag);
    t.Field("maxParticles", &ParticleSystem::maxParticles).Range(0, 100000);
    t.Field("blend", &ParticleSystem::blend);
    t.Field("texture", &ParticleSystem::texture);
    t.Operation("Play", &ParticleSystem::Play);
    t.Operation("Stop", &ParticleSystem::Stop);
    t.Operation("Clear", &ParticleSystem::Clear);
}

VANTOR_REGISTER_COMPONENT(ParticleSystem)

float ParticleSystem::NextRandom() {
    // xorshift32: cheap, allocation-free and reproducible per system.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return static_cast<float>(seed_ & 0xffffffu) / static_cast<float>(0xffffff);
}

void ParticleSystem::Awake() {
    seed_ ^= static_cast<uint32_t>(id().index) * 2654435761u + 1u;
    if (seed_ == 0) seed_ = 1;
    Reserve(static_cast<size_t>(std::max(0, maxParticles)));
    pending_.reserve(kPendingSteps);
}

void ParticleSystem::Reserve(size_t count) {
    particles_.reserve(count);
    ages_.reserve(count);
    lifetimes_.reserve(count);
    firstStep_.reserve(count);
}

void ParticleSystem::OnEnable() {
    if (playOnAwake && !playing_) Play();
}

void ParticleSystem::Play() {
    if (particles_.capacity() < static_cast<size_t>(std::max(0, maxParticles)))
        Reserve(static_cast<size_t>(maxParticles));
    if (!playing_) {
        playTime_ = 0;
        carry_ = 0;
    }
    playing_ = true;
}

void ParticleSystem::Stop() {
    playing_ = false;
    carry_ = 0;
}

void ParticleSystem::Clear() {
    front_ = 0;
    particles_.clear();
    ages_.clear();
    lifetimes_.clear();
    firstStep_.clear();
}

bool ParticleSystem::isEmitting() const { return playing_ && emissionEnabled && (looping || playTime_ < duration); }

void ParticleSystem::Emit(int count) {
    if (!gameObject() || count <= 0) return;
    Vector3 origin = transform()->position();
    Quaternion rotation = transform()->rotation();
    float cone = std::clamp(shapeAngle, 0.0f, 180.0f) * 3.14159265f / 180.0f;
    size_t cap = std::min(particles_.capacity(), static_cast<size_t>(std::max(0, maxParticles)));
    if (front_ > 0 && particles_.size() + static_cast<size_t>(count) > particles_.capacity()) Compact();
    for (int i = 0; i < count && live() < cap; ++i) {
        // Uniform over the cone's cap: cos(theta) uniform between cos(cone) and 1.
        float cosT = 1.0f - NextRandom() * (1.0f - std::cos(cone));
        float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
        float phi = NextRandom() * 6.2831853f;
        Vector3 dir{sinT * std::cos(phi), sinT * std::sin(phi), cosT};
        Particle p;
        p.position = origin;
        p.velocity = rotation * dir * startSpeed;
        p.age = 0;
        p.lifetime = std::max(0.001f, startLifetime);
        particles_.push_back(p);
        ages_.push_back(p.age);
        lifetimes_.push_back(p.lifetime);
        firstStep_.push_back(steps_);
    }
}

float ParticleSystem::SizeOf(const Particle& p) const {
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return startSize * (1.0f + (endSizeFactor - 1.0f) * t);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    return Color::Lerp(startColor, endColor, p.age / p.lifetime);
}

void ParticleSystem::Compact() const {
    const auto front = static_cast<std::ptrdiff_t>(front_);
    particles_.erase(particles_.begin(), particles_.begin() + front);
    ages_.erase(ages_.begin(), ages_.begin() + front);
    lifetimes_.erase(lifetimes_.begin(), lifetimes_.begin() + front);
    firstStep_.erase(firstStep_.begin(), firstStep_.begin() + front);
    front_ = 0;
}

void ParticleSystem::CatchUp() const {
    if (front_ > 0) Compact();
    if (pending_.empty()) return;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.age = ages_[i];
        for (size_t s = static_cast<size_t>(std::max(firstStep_[i], caughtUp_) - caughtUp_); s < pending_.size(); ++s) {
            const Step& step = pending_[s];
            p.velocity = (p.velocity + step.pull) * step.damping;
            p.position = p.position + p.velocity * step.dt;
        }
    }
    caughtUp_ += pending_.size();
    pending_.clear();
}

void ParticleSystem::RemoveDead(size_t dead) {
    const auto alive = [this](size_t i) { return ages_[i] < lifetimes_[i]; };
    size_t firstAlive = front_;
    while (firstAlive < front_ + dead && !alive(firstAlive)) ++firstAlive;
    if (firstAlive == front_ + dead) {
        // Particles of one lifetime die in the order they were born: the dead are the oldest, in front,
        // and are only counted off until the arrays are next read or filled.
        front_ = firstAlive;
        return;
    }
    size_t kept = 0;
    for (size_t i = front_; i < particles_.size(); ++i) {
        if (!alive(i)) continue;
        particles_[kept] = particles_[i];
        ages_[kept] = ages_[i];
        lifetimes_[kept] = lifetimes_[i];
        firstStep_[kept] = firstStep_[i];
        ++kept;
    }
    front_ = 0;
    particles_.resize(kept);
    ages_.resize(kept);
    lifetimes_.resize(kept);
    firstStep_.resize(kept);
}

void ParticleSystem::Simulate(float dt) {
    if (!(dt > 0)) return;
    Vector3 gravity = gameObject() && gameObject()->scene() ? gameObject()->scene()->gravity : Vector3{0, -9.81f, 0};
    float damping = 1.0f / (1.0f + std::max(0.0f, drag) * dt);
    // Record the motion; the room for it was made when the system woke, and a full record is applied first.
    if (pending_.size() == pending_.capacity()) CatchUp();
    pending_.push_back({dt, damping, gravity * (gravityModifier * dt)});
    ++steps_;
    // Ages and deaths now: they decide how many particles may be born, and so the random draws.
    size_t dead = 0;
    for (size_t i = front_; i < ages_.size(); ++i) {
        ages_[i] += dt;
        dead += ages_[i] >= lifetimes_[i];
    }
    if (dead > 0) RemoveDead(dead);
    if (live() == 0) {
        // Nothing left to move: forget the record.
        Clear();
        caughtUp_ = steps_;
        pending_.clear();
    }
    if (!playing_) return;
    if (isEmitting()) {
        float rate = std::isfinite(emissionRate) ? std::max(0.0f, emissionRate) : 0.0f;
        carry_ += rate * dt;
        int born = static_cast<int>(carry_);
        carry_ -= static_cast<float>(born);
        Emit(born);
    }
    playTime_ += dt;
    if (!looping && playTime_ >= duration && live() == 0) playing_ = false;
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

}  // namespace engine
