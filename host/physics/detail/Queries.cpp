// Ray casts and sphere overlaps over the world's colliders.
#include <algorithm>

#include "host/physics/detail/PhysicsInternal.h"

namespace engine {

using namespace physics_detail;

namespace {

// The cast is unchecked, so an object's user pointer has to be an ObjectRecord or null. Null comes
// back for an object without one, and ObjectWanted then turns that object down.
const ObjectRecord* RecordOf(const btCollisionObject* o) {
    return o ? static_cast<const ObjectRecord*>(o->getUserPointer()) : nullptr;
}

// Whether a query may report a collider at all.
bool Wanted(const Collider::Record& c, const RayOptions& o) {
    if (!c.placed) return false;
    if (c.trigger && !o.hitTriggers) return false;
    // A trigger attached to the skipped body carries the same `body` pointer, so it is left out
    // along with the body's solid colliders.
    if (o.skipBody && c.body == o.skipBody) return false;
    if (!Physics::InLayerMask(c.layer, o.layerMask)) return false;
    // The default matrixLayer of -1 turns this test off; layer 0 is a real layer and does apply
    // the matrix.
    if (o.matrixLayer >= 0 && !Physics::LayersCollide(o.matrixLayer, c.layer)) return false;
    return true;
}

// Objects whose colliders cannot be wanted are skipped before any shape test.
bool ObjectWanted(const btCollisionObject* obj, const RayOptions& o) {
    const ObjectRecord* r = RecordOf(obj);
    if (!r) return false;
    if (o.skipBody && r->body == o.skipBody) return false;
    if (r->collider) return Wanted(*r->collider, o);
    // A body: worth the shape tests only when one of its colliders may be reported (a rotor's ground ray
    // passes through its own aircraft's boxes, which its layer mask leaves out).
    const btCompoundShape* compound = r->body ? r->body->compound.get() : nullptr;
    // Letting the object through costs only time, since the callbacks check Wanted again for the
    // collider actually hit.
    if (!compound) return true;
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        const auto* c = static_cast<const Collider::Record*>(compound->getChildShape(i)->getUserPointer());
        // A child without a record cannot be ruled out here, so it keeps the object in the test.
        if (!c || Wanted(*c, o)) return true;
    }
    // An empty compound also ends here, as it has nothing to report.
    return false;
}

// Collects the hits of one ray. Without a list it keeps the nearest hit and lowers
// m_closestHitFraction, which prunes later tests; with a list it leaves that limit alone, so a hit
// at 0.3 does not hide one at 0.7. Closed-form and Bullet results both end in addSingleResult, so
// the filtering is the same for either.
class RayCallback : public btCollisionWorld::RayResultCallback {
public:
    RayCallback(const btVector3& from, const btVector3& to, const RayOptions& o, std::vector<RayResult>* all)
        : from_(from), to_(to), options_(o), all_(all) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectWanted(static_cast<const btCollisionObject*>(proxy->m_clientObject), options_);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound, m_triangleIndex holds the child's index, which ColliderOf needs to tell
        // which collider was hit.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider::Record* c = ColliderOf(r.m_collisionObject, child);
        // A ray starting inside a collider does not report it.
        if (!c || !Wanted(*c, options_) || r.m_hitFraction <= 0) return m_closestHitFraction;
        RayResult hit;
        hit.fraction = r.m_hitFraction;
        hit.collider = c;
        hit.point = from_.lerp(to_, r.m_hitFraction);
        // Bullet may give the normal in the object's own axes; only the rotation applies, because
        // a normal is a direction.
        hit.normal = normalInWorldSpace ? r.m_hitNormalLocal
                                        : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hit.normal.safeNormalize();
        if (all_) {
            all_->push_back(hit);
            return m_closestHitFraction;
        }
        // Hits arrive in no promised order: after 0.6, a hit at 0.25 replaces it and one at 0.4 is
        // dropped. On a tie the first stays.
        if (!closest_.collider || hit.fraction < closest_.fraction) {
            closest_ = hit;
            m_closestHitFraction = hit.fraction;
            m_collisionObject = r.m_collisionObject;
        }
        return m_closestHitFraction;
    }

    const RayResult& closest() const { return closest_; }

    // The narrow phase for one object the broadphase found along the ray: the closed-form tests where every
    // shape has one, else Bullet's.
    void Test(btCollisionObject& object) {
        const btCollisionShape* shape = object.getCollisionShape();
        const btTransform& pose = object.getWorldTransform();
        if (shape->isCompound()) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            const int n = compound->getNumChildShapes();
            bool closedForm = true;
            // One child without a closed form sends the whole compound to Bullet, so its children
            // are not tested by two routes.
            for (int i = 0; i < n; ++i) closedForm = closedForm && HasClosedFormRay(*compound->getChildShape(i));
            if (closedForm) {
                for (int i = 0; i < n; ++i) {
                    const btCollisionShape* child = compound->getChildShape(i);
                    const auto* c = static_cast<const Collider::Record*>(child->getUserPointer());
                    if (c && !Wanted(*c, options_)) continue;  // before the test: the ray's own aircraft
                    // The child's transform is relative to the compound, so the product is its
                    // world pose. The index goes along to identify the collider.
                    Report(object, *child, pose * compound->getChildTransform(i), i);
                }
                return;
            }
        } else if (HasClosedFormRay(*shape)) {
            Report(object, *shape, pose, -1);
            return;
        }
        // A ray has no orientation, so both end transforms use the identity rotation. Hits come
        // back through this object's addSingleResult.
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from_),
                                        btTransform(btQuaternion::getIdentity(), to_), &object, shape, pose, *this);
    }

private:
    // Wraps a closed-form hit as a Bullet result. When every hit is collected the limit stays at
    // 1, and RayShape returns fractions below 1, so none is pruned.
    void Report(btCollisionObject& object, const btCollisionShape& shape, const btTransform& pose, int child) {
        btScalar fraction;
        btVector3 normal;
        // As Bullet's own tests: only what lies nearer than the nearest hit so far.
        if (!RayShape(shape, pose, from_, to_, fraction, normal) || !(fraction < m_closestHitFraction)) return;
        // `part` lives on the stack and `hit` only points to it, so the result must be used before
        // this function returns.
        btCollisionWorld::LocalShapeInfo part{-1, child};
        btCollisionWorld::LocalRayResult hit(&object, child >= 0 ? &part : nullptr, normal, fraction);
        addSingleResult(hit, true);
    }

    btVector3 from_, to_;
    // Held by reference: the options must outlive the callback.
    const RayOptions& options_;
    std::vector<RayResult>* all_;
    RayResult closest_;
};

// Bullet's broadphase walk along the ray, handing each object to the ray's own narrow phase.
class BroadphaseRay : public btBroadphaseRayCallback {
public:
    // Prepares the values for the broadphase's ray-against-box tests. From the origin to (0, 0,
    // -20) the direction is (0, 0, -1), the z inverse is -1 with sign 1, and m_lambda_max is 20,
    // the ray's length.
    BroadphaseRay(const btVector3& from, const btVector3& to, RayCallback& ray) : ray_(ray) {
        btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            // An axis the ray does not move along gets a huge inverse instead of a division by
            // zero.
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (ray_.m_closestHitFraction == 0) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (ray_.needsCollision(object->getBroadphaseHandle())) ray_.Test(*object);
        return true;
    }

private:
    RayCallback& ray_;
};

// Gathers the distinct colliders touching the probe. One collider can yield several contact
// points, hence the search before adding.
class OverlapCallback : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCallback(const btCollisionObject& probe, const RayOptions& o, std::vector<Collider*>& out)
        : probe_(probe), options_(o), out_(out) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectWanted(static_cast<const btCollisionObject*>(proxy->m_clientObject), options_);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // A positive distance is a gap between the surfaces; exactly 0 counts as touching.
        if (cp.getDistance() > 0) return 0;
        // The probe can be on either side of the contact, so it is recognised by address.
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == &probe_ ? w1 : w0;
        Collider::Record* c = ColliderOfWrapper(other);
        if (!c || !Wanted(*c, options_)) return 0;
        if (std::find(out_.begin(), out_.end(), c->collider) == out_.end()) out_.push_back(c->collider);
        return 0;
    }

private:
    const btCollisionObject& probe_;
    const RayOptions& options_;
    std::vector<Collider*>& out_;
};

}  // namespace

namespace physics_detail {

// `out` is written only on a hit; on false it keeps its former contents.
bool CastRay(btCollisionWorld& world, const btVector3& from, const btVector3& to, const RayOptions& options,
             RayResult& out) {
    RayCallback cb(from, to, options, nullptr);
    BroadphaseRay walk(from, to, cb);
    world.getBroadphase()->rayTest(from, to, walk);
    if (!cb.closest().collider) return false;
    out = cb.closest();
    return true;
}

void CastRayAll(btCollisionWorld& world, const btVector3& from, const btVector3& to, const RayOptions& options,
                std::vector<RayResult>& out) {
    out.clear();
    RayCallback cb(from, to, options, &out);
    BroadphaseRay walk(from, to, cb);
    world.getBroadphase()->rayTest(from, to, walk);
}

}  // namespace physics_detail

// `results` is cleared before the arguments are checked, so a rejected call leaves it empty rather
// than stale.
int PhysicsWorld::OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& results, int layerMask,
                                QueryTriggerInteraction triggers) {
    results.clear();
    impl_->PrepareQueries();
    // Written as !(radius > 0) so that NaN is refused along with zero and negative radii.
    if (!impl_->world || !center.IsFinite() || !(radius > 0) || !std::isfinite(radius)) return 0;
    RayOptions o;
    o.layerMask = layerMask;
    o.hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                    (triggers == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
    btSphereShape sphere(radius);
    // The probe is a local that is not added to the world; contactTest takes it as a separate
    // object.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCallback cb(probe, o, results);
    impl_->world->contactTest(&probe, cb);
    // Sorting by id makes the order independent of how Bullet visits objects. The index fills the
    // key's high half, so index 2, generation 9 comes before index 3, generation 1.
    std::sort(results.begin(), results.end(),
              [](const Collider* a, const Collider* b) { return KeyOf(a->id()) < KeyOf(b->id()); });
    return static_cast<int>(results.size());
}

}  // namespace engine
