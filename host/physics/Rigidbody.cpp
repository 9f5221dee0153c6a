#include "host/physics/Rigidbody.h"

#include "host/physics/PhysicsWorld.h"
#include "host/physics/detail/PhysicsInternal.h"
#include "host/reflect/Reflect.h"
#include "host/scene/GameObject.h"
#include "host/scene/Transform.h"

namespace engine {

VANTOR_REGISTER_COMPONENT(Rigidbody)

using physics_detail::FromBt;
using physics_detail::ToBt;

namespace {

void Accumulate(Vector3 value, ForceMode mode, Vector3& force, Vector3& acceleration, Vector3& impulse,
                Vector3& velocityChange) {
    switch (mode) {
        case ForceMode::Force: force += value; break;
        case ForceMode::Acceleration: acceleration += value; break;
        case ForceMode::Impulse: impulse += value; break;
        case ForceMode::VelocityChange: velocityChange += value; break;
    }
}

}  // namespace

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
    t.Field("mass", &Rigidbody::mass).Range(0.001, 1e7);
    t.Field("drag", &Rigidbody::drag).Range(0, 1e4);
    t.Field("angularDrag", &Rigidbody::angularDrag).Range(0, 1e4);
    t.Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity);
    t.Field("useGravity", &Rigidbody::useGravity);
    t.Field("isKinematic", &Rigidbody::isKinematic);
    t.Field("collisionDetectionMode", &Rigidbody::collisionDetectionMode);
}

bool Rigidbody::Accumulated::Empty() const {
    return force == Vector3::zero() && acceleration == Vector3::zero() && impulse == Vector3::zero() &&
           velocityChange == Vector3::zero();
}

Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      mass(o.mass),
      drag(o.drag),
      angularDrag(o.angularDrag),
      maxAngularVelocity(o.maxAngularVelocity),
      useGravity(o.useGravity),
      isKinematic(o.isKinematic),
      collisionDetectionMode(o.collisionDetectionMode),
      centerOfMass_(o.centerOfMass_),
      customCenterOfMass_(o.customCenterOfMass_),
      inertia_(o.inertia_),
      inertiaRotation_(o.inertiaRotation_),
      customInertia_(o.customInertia_),
      customInertiaRotation_(o.customInertiaRotation_) {}

Rigidbody::~Rigidbody() {
    if (state_) state_->world->DestroyState(*state_, false);
}

void Rigidbody::Awake() {
    if (state_ || !gameObject()) return;
    if (PhysicsWorld* w = PhysicsWorld::Of(gameObject()->scene())) w->Register(*this);
}

void Rigidbody::OnEnable() {
    if (!state_) Awake();
    if (state_) {
        state_->world->bodiesChanged = true;
        state_->world->structureDirty = true;
    }
}

void Rigidbody::OnDisable() {
    if (state_) state_->world->owner.BodyDisabled(*this);
}

void Rigidbody::OnDestroy() {
    if (state_) state_->world->owner.Unregister(*this);
}

Vector3 Rigidbody::centerOfMass() const {
    if (customCenterOfMass_) return centerOfMass_;
    if (!state_) return Vector3::zero();
    state_->world->owner.Refresh();
    return state_ ? state_->derivedCenter : Vector3::zero();
}

void Rigidbody::SetCenterOfMass(Vector3 local) {
    centerOfMass_ = local;
    customCenterOfMass_ = true;
}

void Rigidbody::ResetCenterOfMass() { customCenterOfMass_ = false; }

Vector3 Rigidbody::worldCenterOfMass() const {
    const GameObject* go = gameObject();
    if (!go) return centerOfMass_;
    const Vector3 local = centerOfMass();
    // A root object's transform version covers its whole world pose; below a parent, or with a move waiting,
    // it is worked out afresh.
    const bool reusable = !go->parent() && !hasMovePosition_ && !hasMoveRotation_;
    const uint64_t version = go->transform().version();
    if (reusable && hasCachedWorldCenter_ && cachedPoseVersion_ == version && cachedLocalCenter_ == local)
        return cachedWorldCenter_;
    const Vector3 world = position() + rotation() * local;
    if (reusable) {
        cachedWorldCenter_ = world;
        cachedLocalCenter_ = local;
        cachedPoseVersion_ = version;
        hasCachedWorldCenter_ = true;
    }
    return world;
}

Vector3 Rigidbody::inertiaTensor() const {
    if (customInertia_) return inertia_;
    float m = std::isfinite(mass) && mass > 0 ? mass : (state_ ? state_->validMass : 1.0f);
    if (!state_) return Vector3::one() * m;
    state_->world->owner.Refresh();
    return state_->derivedUnitInertia * m;
}

void Rigidbody::SetInertiaTensor(Vector3 principal) {
    inertia_ = principal;
    customInertia_ = true;
}

Quaternion Rigidbody::inertiaTensorRotation() const {
    if (customInertiaRotation_) return inertiaRotation_;
    if (!state_) return Quaternion::identity();
    state_->world->owner.Refresh();
    return state_->derivedRotation;
}

void Rigidbody::SetInertiaTensorRotation(Quaternion q) {
    inertiaRotation_ = q.normalized();
    customInertiaRotation_ = true;
}

void Rigidbody::ResetInertiaTensor() {
    customInertia_ = false;
    customInertiaRotation_ = false;
}

Vector3 Rigidbody::velocity() const {
    if (state_ && state_->body) return FromBt(state_->body->getLinearVelocity());
    return pendingVelocity_;
}

void Rigidbody::SetVelocity(Vector3 v) {
    if (isKinematic) return;
    if (state_ && state_->body) state_->body->setLinearVelocity(ToBt(v));
    else pendingVelocity_ = v;
}

Vector3 Rigidbody::angularVelocity() const {
    if (state_ && state_->body) return FromBt(state_->body->getAngularVelocity());
    return pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (isKinematic) return;
    if (state_ && state_->body) state_->body->setAngularVelocity(ToBt(w));
    else pendingAngularVelocity_ = w;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    Accumulate(force, mode, linear_.force, linear_.acceleration, linear_.impulse, linear_.velocityChange);
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    Accumulate(torque, mode, angular_.force, angular_.acceleration, angular_.impulse, angular_.velocityChange);
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) { AddTorque(rotation() * torque, mode); }

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    AddForce(force, mode);
    AddTorque(Vector3::Cross(worldPoint - worldCenterOfMass(), force), mode);
}

void Rigidbody::AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    Vector3 com = worldCenterOfMass();
    float distance = Vector3::Distance(com, position);
    if (radius > 0 && distance > radius) return;
    float strength = radius > 0 ? force * (1.0f - distance / radius) : force;
    Vector3 dir = (com - (position - Vector3::up() * upwardsModifier)).normalized();
    if (dir == Vector3::zero()) dir = Vector3::up();
    AddForce(dir * strength, mode);
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    return velocity() + Vector3::Cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

Vector3 Rigidbody::position() const {
    if (hasMovePosition_) return movePosition_;
    return gameObject() ? transform()->position() : Vector3::zero();
}

Quaternion Rigidbody::rotation() const {
    if (hasMoveRotation_) return moveRotation_;
    return gameObject() ? transform()->rotation() : Quaternion::identity();
}

void Rigidbody::MovePosition(Vector3 p) {
    movePosition_ = p;
    hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(Quaternion q) {
    moveRotation_ = q.normalized();
    hasMoveRotation_ = true;
}

}  // namespace engine
