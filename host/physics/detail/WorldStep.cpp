// One physics step of a scene, and keeping each rigid body's Bullet state (combined shape, centre of mass,
// mass properties, pose) in step with its component.
#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <cmath>

#include "host/physics/detail/PhysicsInternal.h"
#include "host/runtime/Log.h"
#include "host/scene/GameObject.h"

namespace engine {

using namespace physics_detail;

namespace {

bool IsFinite(const Vector3& v) { return v.IsFinite(); }
bool IsFinite(const Rigidbody::Accumulated& a) {
    return a.force.IsFinite() && a.acceleration.IsFinite() && a.impulse.IsFinite() && a.velocityChange.IsFinite();
}
bool IsFinite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

std::string PathOf(const Rigidbody& rb) {
    return "Rigidbody on '" + (rb.gameObject() ? rb.gameObject()->path() : std::string("?")) + "'";
}

// The pose of `t` in the frame of its ancestor `frame` (scale left out, as in PoseOf), composed from the local
// poses in between. Unlike the difference of two world poses it stays exactly the same while they do, however
// the ancestor moves, so colliders that sit still on their body are never seen to move by rounding.
void PoseIn(const Transform& t, const Transform& frame, Vector3 frameScale, Vector3& p, Quaternion& q, Vector3& s) {
    if (&t == &frame) {
        p = Vector3::zero();
        q = Quaternion::identity();
        s = frameScale;
        return;
    }
    PoseIn(*t.parent(), frame, frameScale, p, q, s);
    p += q * Vector3::Scale(s, t.localPosition());
    q = q * t.localRotation();
    s = Vector3::Scale(s, t.localScale());
}

bool IsBelow(const Transform& t, const Transform& ancestor) {
    for (const Transform* a = t.parent(); a; a = a->parent())
        if (a == &ancestor) return true;
    return false;
}

// The key of the transforms a collider's pose in `frame` (its body's; null for the world) is composed from
// (Collider::Record). By object ids, which are never reused, so an object made where a removed one was is not
// taken for it. False when the collider is not below that frame (such a pose is composed every step).
bool PoseKeyOf(const Transform& collider, const Transform* frame, uint64_t& chain, uint64_t& versions) {
    chain = 0;
    versions = 0;
    for (const Transform* t = &collider; t; t = t->parent()) {
        if (t == frame) return true;
        chain = chain * 1000003u ^ KeyOf(t->id());
        versions += t->version();
    }
    return !frame;
}

// Whether the pose last composed for `r` came from the same transforms and versions (and stored the key).
bool SamePoseKey(Collider::Record& r, bool keyed, uint64_t chain, uint64_t versions, Vector3 scale) {
    if (keyed && r.hasLastPose && r.hasPoseKey && chain == r.poseChain && versions == r.poseVersions &&
        scale == r.poseScale)
        return true;
    r.poseChain = chain;
    r.poseVersions = versions;
    r.poseScale = scale;
    r.hasPoseKey = keyed;
    return false;
}

}  // namespace

btTransform PhysicsWorld::Impl::RelativePose(const Rigidbody::State& s, const Collider::Record& r,
                                             Vector3 bodyScale) const {
    const Transform* bodyTransform = s.rb->transform();
    const Transform* colliderTransform = r.collider->transform();
    if (bodyTransform == colliderTransform) return r.parts.offset;
    // A body's colliders are found below it; anything else is placed by the world poses.
    if (!IsBelow(*colliderTransform, *bodyTransform))
        return PoseOf(*bodyTransform).inverse() * PoseOf(*colliderTransform) * r.parts.offset;
    Vector3 p, scale;
    Quaternion q;
    PoseIn(*colliderTransform, *bodyTransform, bodyScale, p, q, scale);
    return btTransform(ToBt(q), ToBt(p)) * r.parts.offset;
}

btTransform PhysicsWorld::Impl::ComFrame(const Rigidbody::State& s) const {
    Vector3 c = s.CenterOfMass();
    Quaternion q = s.InertiaRotation();
    if (!IsFinite(c)) c = s.derivedCenter;
    if (!IsFinite(q) || (q.x == 0 && q.y == 0 && q.z == 0 && q.w == 0)) q = s.derivedRotation;
    return btTransform(ToBt(q).normalized(), ToBt(c));
}

void PhysicsWorld::Impl::ComputeDerived(Rigidbody::State& s) {
    btScalar total = 0;
    btVector3 centre(0, 0, 0);
    for (const Collider::Record* r : s.solids) {
        total += r->parts.volume;
        centre += r->lastPose.getOrigin() * r->parts.volume;
    }
    if (!(total > 0)) {
        s.derivedCenter = Vector3::zero();
        s.derivedRotation = Quaternion::identity();
        s.derivedUnitInertia = Vector3::one();
        return;
    }
    centre /= total;
    // Inertia of unit mass about the centre: each part's own, rotated, plus its parallel-axis term.
    btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (const Collider::Record* r : s.solids) {
        btScalar m = r->parts.volume / total;
        btVector3 local;
        r->parts.shape->calculateLocalInertia(m, local);
        const btMatrix3x3& R = r->lastPose.getBasis();
        tensor += R.scaled(local) * R.transpose();
        btVector3 d = r->lastPose.getOrigin() - centre;
        btScalar dd = d.dot(d);
        tensor += btMatrix3x3(dd - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(),
                              -d.y() * d.x(), dd - d.y() * d.y(), -d.y() * d.z(),
                              -d.z() * d.x(), -d.z() * d.y(), dd - d.z() * d.z()) * m;
    }
    btMatrix3x3 axes;
    tensor.diagonalize(axes, btScalar(1e-5), 20);
    btQuaternion q;
    axes.getRotation(q);
    s.derivedCenter = FromBt(centre);
    s.derivedRotation = FromBt(q).normalized();
    s.derivedUnitInertia = {tensor[0][0], tensor[1][1], tensor[2][2]};
}

void PhysicsWorld::Impl::SetFrame(Rigidbody::State& s, const btTransform& f) {
    btRigidBody& b = *s.body;
    if (!s.hasFrame) {
        s.frame = f;
        s.frameInverse = f.inverse();
        s.hasFrame = true;
        btTransform w = PoseOf(*s.rb->transform()) * f;
        b.setWorldTransform(w);
        b.setInterpolationWorldTransform(w);
        return;
    }
    if (f == s.frame) return;
    // The object stays put; the body frame moves under it, and keeps the velocity of the material there.
    btTransform bodyWorld = b.getWorldTransform();
    btTransform next = bodyWorld * s.frameInverse * f;
    if (!s.kinematic)
        b.setLinearVelocity(b.getLinearVelocity() + b.getAngularVelocity().cross(next.getOrigin() - bodyWorld.getOrigin()));
    b.setWorldTransform(next);
    b.setInterpolationWorldTransform(next);
    s.frame = f;
    s.frameInverse = f.inverse();
}

void PhysicsWorld::Impl::SwitchKinematic(Rigidbody::State& s, bool kinematic) {
    bool was = s.object.inWorld;
    if (was) RemoveObject(s.object);
    btRigidBody& b = *s.body;
    if (kinematic) {
        b.setMassProps(0, btVector3(0, 0, 0));
        b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.setInterpolationWorldTransform(b.getWorldTransform());
    } else {
        b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        b.setMassProps(s.validMass, ToBt(s.Inertia()));
        b.updateInertiaTensor();
    }
    s.kinematic = kinematic;
    if (was) AddObject(s.object);
}

void PhysicsWorld::Impl::UpdateContinuous(Rigidbody::State& s) {
    btRigidBody& b = *s.body;
    if (s.rb->collisionDetectionMode == CollisionDetectionMode::Discrete || s.compound->getNumChildShapes() == 0) {
        b.setCcdMotionThreshold(0);
        return;
    }
    btVector3 lo, hi;
    s.compound->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 half = (hi - lo) * 0.5f;
    btScalar r = std::max(std::min({half.x(), half.y(), half.z()}), btScalar(1e-3));
    b.setCcdMotionThreshold(r);
    b.setCcdSweptSphereRadius(r * 0.9f);
}

void PhysicsWorld::Impl::RebuildBody(Rigidbody::State& s) {
    btCompoundShape& cs = *s.compound;
    while (cs.getNumChildShapes() > 0) cs.removeChildShapeByIndex(cs.getNumChildShapes() - 1);
    const Vector3 bodyScale = s.rb->transform()->lossyScale();
    for (Collider::Record* r : s.solids) {
        r->lastPose = RelativePose(s, *r, bodyScale);
        r->hasLastPose = true;
        r->hasPoseKey = false;  // the shape's offset may be new
    }
    ComputeDerived(s);
    SetFrame(s, ComFrame(s));
    for (Collider::Record* r : s.solids) cs.addChildShape(s.frameInverse * r->lastPose, r->parts.shape.get());
    cs.recalculateLocalAabb();
    s.childFrame = s.frame;
    if (s.rb->isKinematic != s.kinematic) SwitchKinematic(s, s.rb->isKinematic);
    bool wanted = s.active && !s.solids.empty();
    if (wanted && !s.object.inWorld) AddObject(s.object);
    else if (!wanted && s.object.inWorld) RemoveObject(s.object);
    else ResetPairs(s.object);  // the pairs' algorithms knew the old children
    UpdateContinuous(s);
    s.shapeDirty = false;
}

void PhysicsWorld::Impl::PlaceBody(Rigidbody::State& s, float dt) {
    Rigidbody& rb = *s.rb;
    Transform& t = *rb.transform();
    bool hasPosition = false, hasRotation = false;
    Vector3 movePosition;
    Quaternion moveRotation;
    s.TakeMove(hasPosition, movePosition, hasRotation, moveRotation);
    if (hasPosition && IsFinite(movePosition)) t.SetPosition(movePosition);
    if (hasRotation && IsFinite(moveRotation)) t.SetRotation(moveRotation);
    if (rb.isKinematic != s.kinematic) SwitchKinematic(s, rb.isKinematic);

    Vector3 p = t.position();
    Quaternion q = t.rotation();
    btRigidBody& b = *s.body;
    // Made only where it is needed: a dynamic body left alone by code is not placed.
    auto targetOf = [&] { return btTransform(ToBt(q), ToBt(p)) * s.frame; };
    if (s.kinematic) {
        const btTransform target = targetOf();
        if (!s.hasWritten) {
            b.setWorldTransform(target);
            b.setInterpolationWorldTransform(target);
        } else if (s.object.inWorld) {
            b.setWorldTransform(target);  // Bullet takes the velocity from the motion since the last step
        } else {
            btVector3 v, w;
            btTransformUtil::calculateVelocity(b.getWorldTransform(), target, dt, v, w);
            b.setLinearVelocity(v);
            b.setAngularVelocity(w);
            b.setWorldTransform(target);
            b.setInterpolationWorldTransform(target);
        }
        s.writtenPosition = p;
        s.writtenRotation = q;
        s.hasWritten = true;
    } else if (!s.hasWritten || p != s.writtenPosition || q != s.writtenRotation) {
        // Moved by code since the last step: a teleport that keeps the velocity.
        const btTransform target = targetOf();
        b.setWorldTransform(target);
        b.setInterpolationWorldTransform(target);
    }
}

void PhysicsWorld::Impl::ApplyMassProperties(Rigidbody::State& s) {
    Rigidbody& rb = *s.rb;
    if (std::isfinite(rb.mass) && rb.mass > 0) {
        s.validMass = rb.mass;
    } else if (!s.warnedMass) {
        Log::Warning(PathOf(rb) + ": mass must be a positive number; keeping " + std::to_string(s.validMass));
        s.warnedMass = true;
    }
    SetFrame(s, ComFrame(s));
    UpdateContinuous(s);
    if (s.kinematic) return;
    Vector3 inertia = s.Inertia();
    if (!IsFinite(inertia) || inertia.x < 0 || inertia.y < 0 || inertia.z < 0) {
        if (!s.warnedNonFinite) Log::Warning(PathOf(rb) + ": inertia tensor must be finite and not negative");
        s.warnedNonFinite = true;
        inertia = s.derivedUnitInertia * s.validMass;
    }
    s.body->setMassProps(s.validMass, ToBt(inertia));
    s.body->updateInertiaTensor();
}

void PhysicsWorld::Impl::SyncChildPoses(Rigidbody::State& s) {
    if (s.solids.empty()) return;
    bool moved = false;
    const Transform& bodyTransform = *s.rb->transform();
    const Vector3 bodyScale = bodyTransform.lossyScale();
    for (Collider::Record* r : s.solids) {
        uint64_t chain, versions;
        const bool keyed = PoseKeyOf(*r->collider->transform(), &bodyTransform, chain, versions);
        if (SamePoseKey(*r, keyed, chain, versions, bodyScale)) continue;  // the same local poses, the same pose
        btTransform rel = RelativePose(s, *r, bodyScale);
        r->hasPoseKey = r->hasPoseKey && rel == rel;  // one that is not a number is composed every step
        if (!(rel == r->lastPose)) {
            r->lastPose = rel;
            moved = true;
        }
    }
    if (moved) {
        ComputeDerived(s);
        SetFrame(s, ComFrame(s));
    }
    if (!moved && s.frame == s.childFrame) return;
    for (int i = 0; i < static_cast<int>(s.solids.size()); ++i)
        s.compound->updateChildTransform(i, s.frameInverse * s.solids[size_t(i)]->lastPose, false);
    s.compound->recalculateLocalAabb();
    s.childFrame = s.frame;
}

void PhysicsWorld::Impl::SyncStandalonePoses() {
    for (auto& r : colliders) {
        if (!r->own) continue;
        uint64_t chain, versions;
        const Transform& t = *r->collider->transform();
        const bool keyed = PoseKeyOf(t, nullptr, chain, versions);
        if (SamePoseKey(*r, keyed, chain, versions, Vector3::zero())) continue;
        btTransform pose = PoseOf(t) * r->parts.offset;
        r->hasPoseKey = r->hasPoseKey && pose == pose;  // one that is not a number is placed every step
        if (r->hasLastPose && pose == r->lastPose) continue;
        r->lastPose = pose;
        r->hasLastPose = true;
        btCollisionObject& o = *r->own->object;
        o.setWorldTransform(pose);
        o.setInterpolationWorldTransform(pose);
        if (r->own->inWorld) world->updateSingleAabb(&o);
    }
}

void PhysicsWorld::Impl::IntegrateVelocities(Rigidbody::State& s, float dt) {
    Rigidbody& rb = *s.rb;
    btRigidBody& b = *s.body;
    btVector3 v = b.getLinearVelocity(), w = b.getAngularVelocity();
    bool dropped = false;
    if (!IsFinite(v)) v.setZero(), dropped = true;
    if (!IsFinite(w)) w.setZero(), dropped = true;
    s.motion.v0 = v;
    s.motion.w0 = w;
    const btScalar invMass = 1.0f / s.validMass;
    Vector3 gravity = scene.gravity.IsFinite() ? scene.gravity : Vector3::zero();
    btVector3 g = rb.useGravity ? ToBt(gravity) : btVector3(0, 0, 0);
    const Rigidbody::Accumulated& lin = s.linear();
    const Rigidbody::Accumulated& ang = s.angular();
    v += g * dt;
    if (IsFinite(lin))
        v += (ToBt(lin.force) * invMass + ToBt(lin.acceleration)) * dt + ToBt(lin.impulse) * invMass +
             ToBt(lin.velocityChange);
    else
        dropped = true;
    const btMatrix3x3& invInertia = b.getInvInertiaTensorWorld();
    if (IsFinite(ang))
        w += invInertia * (ToBt(ang.force) * dt + ToBt(ang.impulse)) + ToBt(ang.acceleration) * dt +
             ToBt(ang.velocityChange);
    else
        dropped = true;
    if (dropped && !s.warnedNonFinite) {
        Log::Warning(PathOf(rb) + ": a non-finite force or velocity was dropped");
        s.warnedNonFinite = true;
    }
    float drag = std::isfinite(rb.drag) ? std::max(rb.drag, 0.0f) : 0.0f;
    float angularDrag = std::isfinite(rb.angularDrag) ? std::max(rb.angularDrag, 0.0f) : 0.0f;
    v /= 1.0f + drag * dt;
    w /= 1.0f + angularDrag * dt;
    if (!std::isnan(rb.maxAngularVelocity)) {
        btScalar limit = std::max(rb.maxAngularVelocity, 0.0f);
        btScalar speed = w.length();
        if (speed > limit) w *= speed > 0 ? limit / speed : 0;
    }
    s.motion.v = v;
    s.motion.w = w;
    s.motion.com = b.getWorldTransform().getOrigin();
    s.motion.invMass = invMass;
    s.motion.invInertia = invInertia;
}

void PhysicsWorld::Impl::WriteBack(Rigidbody::State& s, float dt) {
    btRigidBody& b = *s.body;
    if (!s.object.inWorld) {
        btTransform next;
        btTransformUtil::integrateTransform(b.getWorldTransform(), b.getLinearVelocity(), b.getAngularVelocity(), dt,
                                            next);
        b.setWorldTransform(next);
        b.setInterpolationWorldTransform(next);
    }
    btTransform object = b.getWorldTransform() * s.frameInverse;
    if (!IsFinite(object.getOrigin())) return;  // never expected: inputs are sanitised
    s.rb->transform()->SetPositionAndRotation(FromBt(object.getOrigin()), FromBt(object.getRotation()));
}

void PhysicsWorld::Impl::Step(float dt) {
    if (!world || !(dt > 0)) return;
    stepping = true;
    SyncStructure();
    for (auto& s : bodies) {
        if (!s->active) {
            s->ClearAccumulated();
            continue;
        }
        PlaceBody(*s, dt);
        ApplyMassProperties(*s);
        SyncChildPoses(*s);
    }
    SyncStandalonePoses();
    world->updateAabbs();
    aabbsStale = false;

    for (auto& s : bodies)
        if (s->active && !s->kinematic) IntegrateVelocities(*s, dt);
    for (auto& s : bodies)
        if (s->active && !s->kinematic && !s->wheels.empty()) WheelSolver::Step(*s, dt);
    for (auto& s : bodies) {
        if (!s->active) continue;
        btRigidBody& b = *s->body;
        if (!s->kinematic) {
            b.setLinearVelocity(s->motion.v);
            b.setAngularVelocity(s->motion.w);
        }
        s->preV = b.getLinearVelocity();
        s->preW = b.getAngularVelocity();
        s->preCom = b.getWorldTransform().getOrigin();
        s->ClearAccumulated();
    }

    world->stepSimulation(dt, 0, dt);

    for (auto& s : bodies)
        if (s->active && !s->kinematic) WriteBack(*s, dt);
    for (auto& s : bodies) {
        if (!s->active || s->kinematic) continue;
        s->writtenPosition = s->rb->transform()->position();
        s->writtenRotation = s->rb->transform()->rotation();
        s->hasWritten = true;
    }
    aabbsStale = true;
    contacts.Gather(*dispatcher);
    stepping = false;
    contacts.Dispatch();
    ProcessDeferred();
}

}  // namespace engine
