// The physics world of a scene: registration, keeping Bullet's objects in step with the scene's colliders
// and bodies, filtering which pairs meet, and the public queries. Stepping is in detail/WorldStep.cpp.
#include "host/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <atomic>

#include "host/physics/WheelCollider.h"
#include "host/physics/detail/PhysicsInternal.h"
#include "host/reflect/Reflect.h"
#include "host/runtime/Log.h"
#include "host/scene/GameObject.h"

namespace engine {

using namespace physics_detail;

namespace {

[[maybe_unused]] const bool registered = [] {
    Scene::RegisterSystemFactory(
        [](Scene& s) -> std::unique_ptr<SceneSystem> { return std::make_unique<PhysicsWorld>(s); });
    return true;
}();

// Changes when the object or any ancestor is swapped for another (re-parenting).
uintptr_t ChainOf(const GameObject* g) {
    uintptr_t h = 0;
    for (; g; g = g->parent()) h = h * 1000003u ^ reinterpret_cast<uintptr_t>(g);
    return h;
}

ObjectRecord* RecordOf(const btCollisionObject* o) {
    return o ? static_cast<ObjectRecord*>(o->getUserPointer()) : nullptr;
}

class OverlapFilter : public btOverlapFilterCallback {
public:
    explicit OverlapFilter(PhysicsWorld::Impl& w) : w_(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const ObjectRecord* a = RecordOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        const ObjectRecord* b = RecordOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return true;
        return w_.ObjectsMayTouch(*a, *b);
    }

private:
    PhysicsWorld::Impl& w_;
};

// Pairs of a rigid body's own colliders with others are tested here, child by child.
bool ChildPairFilter(const btCollisionShape* s0, const btCollisionShape* s1) {
    auto* a = static_cast<const Collider::Record*>(s0->getUserPointer());
    auto* b = static_cast<const Collider::Record*>(s1->getUserPointer());
    if (!a || !b || a->world != b->world) return true;
    return a->world->CollidersMayTouch(*a, *b);
}

bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
    const Collider::Record* a = ColliderOfWrapper(w0);
    const Collider::Record* b = ColliderOfWrapper(w1);
    if (a && b) {
        const PhysicMaterial& ma = a->collider->material;
        const PhysicMaterial& mb = b->collider->material;
        cp.m_combinedFriction = std::max(0.0f, PhysicMaterial::Combine(ma.friction, ma.frictionCombine, mb.friction,
                                                                       mb.frictionCombine));
        cp.m_combinedRestitution = std::clamp(
            PhysicMaterial::Combine(ma.bounciness, ma.bounceCombine, mb.bounciness, mb.bounceCombine), 0.0f, 1.0f);
    }
    return true;
}

std::string Describe(const Collider& c) {
    std::string where = c.gameObject() ? c.gameObject()->path() : std::string("?");
    std::string type = c.typeInfo() ? c.typeInfo()->name : std::string("Collider");
    const Scene* scene = c.gameObject() ? c.gameObject()->scene() : nullptr;
    std::string file = scene && !scene->path.empty() ? " (" + scene->path + ")" : "";
    return type + " on '" + where + "'" + file;
}

}  // namespace

// ---- shared helpers ----

namespace physics_detail {

btTransform PoseOf(const Transform& t) {
    Vector3 p;
    Quaternion q;
    t.GetPositionAndRotation(p, q);
    return btTransform(ToBt(q), ToBt(p));
}

bool ObjectRecord::dynamic() const { return kind == ObjectKind::Body && body && !body->kinematic; }

bool IsTriggerObject(const ObjectRecord& o) { return o.kind == ObjectKind::Trigger; }

Collider::Record* ColliderOf(const btCollisionObject* object, int childIndex) {
    const ObjectRecord* o = RecordOf(object);
    if (!o) return nullptr;
    if (o->kind != ObjectKind::Body) return o->collider;
    const btCompoundShape* compound = o->body ? o->body->compound.get() : nullptr;
    if (!compound || childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
    return static_cast<Collider::Record*>(compound->getChildShape(childIndex)->getUserPointer());
}

Collider::Record* ColliderOfWrapper(const btCollisionObjectWrapper* wrapper) {
    if (!wrapper) return nullptr;
    if (auto* r = static_cast<Collider::Record*>(wrapper->getCollisionShape()->getUserPointer())) return r;
    const ObjectRecord* o = RecordOf(wrapper->getCollisionObject());
    return o ? o->collider : nullptr;
}

}  // namespace physics_detail

// ---- PhysicsWorld ----

namespace {

// Queries ask for the world of the same scene many times a step: the last answer is kept per thread, and any
// world made or destroyed anywhere retires every kept answer (a new scene may sit where an old one was).
std::atomic<uint64_t> worldsEpoch{1};

struct KnownWorld {
    const Scene* scene = nullptr;
    PhysicsWorld* world = nullptr;
    uint64_t epoch = 0;
};
thread_local KnownWorld knownWorld;

}  // namespace

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<Impl>(*this, scene)) {
    worldsEpoch.fetch_add(1, std::memory_order_relaxed);
}
PhysicsWorld::~PhysicsWorld() { worldsEpoch.fetch_add(1, std::memory_order_relaxed); }

PhysicsWorld* PhysicsWorld::Of(const Scene* scene) {
    if (!scene) return nullptr;
    const uint64_t epoch = worldsEpoch.load(std::memory_order_relaxed);
    KnownWorld& known = knownWorld;
    if (known.scene == scene && known.epoch == epoch) return known.world;
    known = {scene, scene->GetSystem<PhysicsWorld>(), epoch};
    return known.world;
}

void PhysicsWorld::FixedStep(float dt) { impl_->Step(dt); }

void PhysicsWorld::OnComponentDestroyed(Component* c) {
    // The components unregister themselves in OnDestroy; this catches any that never woke fully.
    if (auto* col = dynamic_cast<Collider*>(c); col && col->record()) impl_->UnregisterCollider(*col, !impl_->unloading);
    if (auto* rb = dynamic_cast<Rigidbody*>(c); rb && rb->state()) impl_->DestroyState(*rb->state(), !impl_->unloading);
}

void PhysicsWorld::OnSceneUnloading() { impl_->unloading = true; }

void PhysicsWorld::Register(Rigidbody& body) {
    if (body.state()) return;
    impl_->EnsureWorld();
    impl_->CreateState(body);
}

void PhysicsWorld::Unregister(Rigidbody& body) {
    if (body.state()) impl_->DestroyState(*body.state(), !impl_->unloading);
}

void PhysicsWorld::BodyDisabled(Rigidbody&) {
    impl_->bodiesChanged = true;
    impl_->structureDirty = true;
}

void PhysicsWorld::Register(Collider& collider) {
    if (collider.record()) return;
    impl_->EnsureWorld();
    impl_->CreateRecord(collider);
}

void PhysicsWorld::Unregister(Collider& collider) { impl_->UnregisterCollider(collider, !impl_->unloading); }

void PhysicsWorld::ColliderDisabled(Collider& collider) {
    Collider::Record* r = collider.record();
    if (!r) return;
    r->needsResolve = true;
    impl_->structureDirty = true;
    if (!r->placed) return;
    if (impl_->contacts.dispatching()) {
        if (std::find(impl_->deferredDetach.begin(), impl_->deferredDetach.end(), r) == impl_->deferredDetach.end())
            impl_->deferredDetach.push_back(r);
        return;
    }
    impl_->Detach(*r, !impl_->unloading);
}

void PhysicsWorld::Refresh() {
    if (impl_->world && impl_->structureDirty && !impl_->contacts.dispatching() && !impl_->stepping)
        impl_->SyncStructure();
}

void PhysicsWorld::IgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
    if (&a == &b) return;
    uint64_t ka = KeyOf(a.id()), kb = KeyOf(b.id());
    std::pair<uint64_t, uint64_t> key{std::min(ka, kb), std::max(ka, kb)};
    auto& list = impl_->ignoredPairs;
    auto it = std::lower_bound(list.begin(), list.end(), key);
    bool present = it != list.end() && *it == key;
    if (ignore == present) return;
    if (ignore) list.insert(it, key);
    else list.erase(it);
    // Pairs are filtered when they form: let both form again under the new rule.
    for (const Collider* c : {&a, &b})
        if (Collider::Record* r = c->record(); r && r->object) impl_->Refilter(*r->object);
}

bool PhysicsWorld::IsIgnored(const Collider& a, const Collider& b) const {
    uint64_t ka = KeyOf(a.id()), kb = KeyOf(b.id());
    return std::binary_search(impl_->ignoredPairs.begin(), impl_->ignoredPairs.end(),
                              std::pair<uint64_t, uint64_t>{std::min(ka, kb), std::max(ka, kb)});
}

// ---- Impl: lifetime ----

PhysicsWorld::Impl::Impl(PhysicsWorld& o, Scene& s) : owner(o), scene(s) {}

PhysicsWorld::Impl::~Impl() {
    for (auto& r : colliders) {
        if (r->own) RemoveObject(*r->own);
        if (r->collider) r->collider->AttachRecord(nullptr);
    }
    for (auto& b : bodies) {
        RemoveObject(b->object);
        b->rb->AttachState(nullptr);
    }
    colliders.clear();
    bodies.clear();
    world.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    configuration.reset();
}

void PhysicsWorld::Impl::EnsureWorld() {
    if (world) return;
    // Bullet's default pools hold 4096 contact manifolds and as many pair algorithms, 4.4 MB written
    // through when the world is made; a scene here keeps a few dozen touching pairs. A pool that runs
    // out falls back to the heap, so a larger scene only costs allocations, never contacts.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 512;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    configuration = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    dispatcher->setDispatcherFlags(0);  // contacts kept within a fixed 2 cm, not a share of each shape's size
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    solver->setRandSeed(0);
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      configuration.get());
    // Gravity, damping and forces are integrated by the world itself (Rigidbody.h), not by Bullet.
    world->setGravity(btVector3(0, 0, 0));
    world->setForceUpdateAllAabbs(false);
    world->getDispatchInfo().m_deterministicOverlappingPairs = true;
    world->getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
    filter = std::make_unique<OverlapFilter>(*this);
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
    gContactAddedCallback = &CombineMaterials;
    gCompoundChildShapePairCallback = &ChildPairFilter;
    gCompoundCompoundChildShapePairCallback = &ChildPairFilter;
    matrixRevision = Physics::layerMatrixRevision();
}

// ---- Impl: registration ----

Rigidbody::State* PhysicsWorld::Impl::CreateState(Rigidbody& rb) {
    auto s = std::make_unique<Rigidbody::State>();
    s->world = this;
    s->rb = &rb;
    s->id = rb.id();
    s->compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, s->compound.get(), btVector3(1, 1, 1));
    s->body = std::make_unique<btRigidBody>(info);
    btRigidBody& b = *s->body;
    b.setFlags(0);  // no gyroscopic term: w changes only by the torques applied
    b.setDamping(0, 0);
    b.setSleepingThresholds(0, 0);
    b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    b.setLinearVelocity(ToBt(s->PendingVelocity()));
    b.setAngularVelocity(ToBt(s->PendingAngularVelocity()));
    s->object.kind = ObjectKind::Body;
    s->object.object = &b;
    s->object.body = s.get();
    b.setUserPointer(&s->object);
    Rigidbody::State* raw = s.get();
    bodies.push_back(std::move(s));
    rb.AttachState(raw);
    bodiesChanged = true;
    structureDirty = true;
    return raw;
}

void PhysicsWorld::Impl::DestroyState(Rigidbody::State& s, bool notify) {
    s.active = false;
    // By index: exit callbacks may register new colliders.
    for (size_t i = 0; i < colliders.size(); ++i)
        if (Collider::Record& r = *colliders[i]; r.body == &s) {
            Detach(r, notify && !unloading);
            r.needsResolve = true;
        }
    RemoveObject(s.object);
    s.rb->AttachState(nullptr);
    auto it = std::find_if(bodies.begin(), bodies.end(), [&](const auto& p) { return p.get() == &s; });
    if (it != bodies.end()) bodies.erase(it);
    bodiesChanged = true;
    structureDirty = true;
}

Collider::Record* PhysicsWorld::Impl::CreateRecord(Collider& c) {
    auto r = std::make_unique<Collider::Record>();
    r->world = this;
    r->collider = &c;
    r->id = c.id();
    r->key = KeyOf(c.id());
    r->wheel = dynamic_cast<WheelCollider*>(&c);
    Collider::Record* raw = r.get();
    colliders.push_back(std::move(r));
    c.AttachRecord(raw);
    structureDirty = true;
    return raw;
}

void PhysicsWorld::Impl::UnregisterCollider(Collider& c, bool notify) {
    Collider::Record* r = c.record();
    if (!r) return;
    Detach(*r, notify && !unloading);
    // While the scene unloads every collider goes: the records are freed with the world rather than erased
    // one by one, which would make unloading quadratic in the collider count.
    if (unloading) {
        c.AttachRecord(nullptr);
        r->collider = nullptr;
        return;
    }
    deferredDetach.erase(std::remove(deferredDetach.begin(), deferredDetach.end(), r), deferredDetach.end());
    ignoredPairs.erase(std::remove_if(ignoredPairs.begin(), ignoredPairs.end(),
                                      [&](const auto& p) { return p.first == r->key || p.second == r->key; }),
                       ignoredPairs.end());
    c.AttachRecord(nullptr);
    auto it = std::find_if(colliders.begin(), colliders.end(), [&](const auto& p) { return p.get() == r; });
    if (it != colliders.end()) colliders.erase(it);
}

// ---- Impl: structure ----

void PhysicsWorld::Impl::SyncStructure() {
    if (!world) return;
    bool refilterAll = false;
    if (Physics::layerMatrixRevision() != matrixRevision) {
        matrixRevision = Physics::layerMatrixRevision();
        refilterAll = true;
    }
    for (auto& s : bodies) {
        bool active = s->rb->isActiveAndEnabled();
        if (active == s->active) continue;
        s->active = active;
        bodiesChanged = true;
        if (!active) RemoveObject(s->object);
        else s->shapeDirty = true;
    }
    // By index: a callback sent from here may register new colliders.
    for (size_t i = 0; i < colliders.size(); ++i)
        if (colliders[i]->collider) SyncCollider(*colliders[i]);  // none: gone while the scene unloads
    for (auto& s : bodies)
        if (s->shapeDirty) RebuildBody(*s);
    if (refilterAll) {
        for (auto& s : bodies) Refilter(s->object);
        for (auto& r : colliders)
            if (r->own) Refilter(*r->own);
    }
    bodiesChanged = false;
    structureDirty = false;
}

Rigidbody::State* PhysicsWorld::Impl::FindBody(const Collider& c) const {
    for (const GameObject* g = c.gameObject(); g; g = g->parent())
        for (const auto& comp : g->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
                if (rb->state() && rb->state()->world == this && rb->state()->active) return rb->state();
    return nullptr;
}

void PhysicsWorld::Impl::SyncCollider(Collider::Record& r) {
    Collider& c = *r.collider;
    if (!c.isActiveAndEnabled()) {
        if (r.placed) Detach(r, !unloading);
        return;
    }
    uintptr_t chain = ChainOf(c.gameObject());
    if (chain != r.chain) {
        r.chain = chain;
        r.needsResolve = true;
    }
    ColliderGeometry g;
    std::string problem;
    if (!c.Describe(g, problem)) {
        if (!r.reportedProblem) Log::Error(Describe(c) + ": " + problem + "; it stays out of physics");
        r.reportedProblem = true;
        if (r.placed) Detach(r, !unloading);
        return;
    }
    Rigidbody::State* body = r.body;
    if (r.needsResolve || bodiesChanged || !r.placed) body = FindBody(c);
    r.needsResolve = false;
    bool trigger = !r.wheel && c.isTrigger;
    if (r.placed && (body != r.body || trigger != r.trigger)) Detach(r, !unloading);
    if (!r.placed) {
        if (!(r.hasRejected && g == r.rejected)) Attach(r, body, g);
        return;
    }
    if (!r.wheel && !(g == r.geometry)) {
        ShapeParts fresh;
        if (!c.CheckData(problem) || !BuildShape(fresh, g, r.body != nullptr, problem)) {
            Log::Error(Describe(c) + ": " + problem + "; it stays out of physics");
            r.reportedProblem = true;
            r.rejected = g;
            r.hasRejected = true;
            Detach(r, !unloading);
            return;
        }
        fresh.shape->setUserPointer(&r);
        ShapeParts old = std::move(r.parts);
        r.parts = std::move(fresh);
        r.geometry = g;
        if (r.own) {
            r.own->object->setCollisionShape(r.parts.shape.get());
            r.hasLastPose = false;  // placed again with the new offset
            ResetPairs(*r.own);
        } else if (r.body) {
            RebuildBody(*r.body);
        }
    }
    if (int layer = c.layer(); layer != r.layer) {
        r.layer = layer;
        if (r.object) Refilter(*r.object);
    }
}

void PhysicsWorld::Impl::Attach(Collider::Record& r, Rigidbody::State* body, const ColliderGeometry& g) {
    Collider& c = *r.collider;
    r.trigger = !r.wheel && c.isTrigger;
    r.layer = c.layer();
    if (r.wheel) {
        if (!body) {
            if (!r.reportedProblem)
                Log::Error(Describe(c) + ": no rigid body above it; it stays out of physics until one is added");
            r.reportedProblem = true;
            return;
        }
        r.body = body;
        r.placed = true;
        r.reportedProblem = false;
        body->wheels.push_back(&r);
        return;
    }
    ShapeParts parts;
    std::string problem;
    if (!c.CheckData(problem) || !BuildShape(parts, g, body != nullptr, problem)) {
        if (!r.reportedProblem) Log::Error(Describe(c) + ": " + problem + "; it stays out of physics");
        r.reportedProblem = true;
        r.rejected = g;
        r.hasRejected = true;
        return;
    }
    r.reportedProblem = false;
    r.hasRejected = false;
    r.parts = std::move(parts);
    r.parts.shape->setUserPointer(&r);
    r.geometry = g;
    r.body = body;
    r.placed = true;
    r.hasLastPose = false;
    r.hasPoseKey = false;
    if (body && !r.trigger) {
        body->solids.push_back(&r);
        r.object = &body->object;
        body->shapeDirty = true;
        return;
    }
    auto o = std::make_unique<ObjectRecord>();
    o->kind = r.trigger ? ObjectKind::Trigger : ObjectKind::Static;
    o->body = body;
    o->collider = &r;
    o->standalone = std::make_unique<btCollisionObject>();
    btCollisionObject& obj = *o->standalone;
    o->object = &obj;
    obj.setCollisionShape(r.parts.shape.get());
    obj.setUserPointer(o.get());
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    obj.setCollisionFlags(flags);
    btTransform pose = PoseOf(*c.transform()) * r.parts.offset;
    obj.setWorldTransform(pose);
    obj.setInterpolationWorldTransform(pose);
    r.lastPose = pose;
    r.hasLastPose = true;
    r.own = std::move(o);
    r.object = r.own.get();
    AddObject(*r.object);
}

void PhysicsWorld::Impl::Detach(Collider::Record& r, bool notify) {
    if (!r.placed) return;
    contacts.RemoveCollider(r, notify && !unloading);
    Rigidbody::State* body = r.body;
    r.placed = false;
    r.body = nullptr;
    r.hasLastPose = false;
    r.hasPoseKey = false;
    if (r.wheel) {
        if (body) body->wheels.erase(std::remove(body->wheels.begin(), body->wheels.end(), &r), body->wheels.end());
        WheelSolver::Reset(*r.wheel);
        return;
    }
    if (r.own) {
        RemoveObject(*r.own);
        r.own.reset();
    } else if (body) {
        body->solids.erase(std::remove(body->solids.begin(), body->solids.end(), &r), body->solids.end());
        // Rebuilt now: the combined shape must not keep pointing at this collider's shape.
        RebuildBody(*body);
    }
    r.object = nullptr;
    r.parts = ShapeParts{};
    if (!contacts.dispatching()) ProcessDeferred();
}

void PhysicsWorld::Impl::ProcessDeferred() {
    while (!deferredDetach.empty()) {
        Collider::Record* r = deferredDetach.back();
        deferredDetach.pop_back();
        if (r->collider && r->placed && !r->collider->isActiveAndEnabled()) Detach(*r, !unloading);
    }
}

bool PhysicsWorld::Impl::CollidersMayTouch(const Collider::Record& a, const Collider::Record& b) const {
    if (!Physics::LayersCollide(a.layer, b.layer)) return false;
    if (ignoredPairs.empty()) return true;
    std::pair<uint64_t, uint64_t> key{std::min(a.key, b.key), std::max(a.key, b.key)};
    return !std::binary_search(ignoredPairs.begin(), ignoredPairs.end(), key);
}

bool PhysicsWorld::Impl::ObjectsMayTouch(const ObjectRecord& a, const ObjectRecord& b) const {
    if (a.body && a.body == b.body) return false;
    if (!a.body && !b.body) return false;
    bool trigger = IsTriggerObject(a) || IsTriggerObject(b);
    if (!trigger && !a.dynamic() && !b.dynamic()) return false;
    if (a.collider && b.collider) return CollidersMayTouch(*a.collider, *b.collider);
    return true;
}

// ---- Impl: collision objects ----

void PhysicsWorld::Impl::AddObject(ObjectRecord& o) {
    if (o.inWorld || !world) return;
    const int group = btBroadphaseProxy::DefaultFilter, mask = btBroadphaseProxy::AllFilter;
    if (o.kind == ObjectKind::Body) {
        world->addRigidBody(o.body->body.get(), group, mask);
        o.object->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        world->addCollisionObject(o.object, group, mask);
        // Static colliders stay asleep (Bullet then skips them unless a moving body is near).
        o.object->forceActivationState(o.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    }
    o.inWorld = true;
    // Many objects arriving before a step (a large scene) deepen the broadphase tree with every insert, so
    // each insert costs more than the last; rebalancing whenever the count has doubled keeps them O(n log n).
    const size_t count = static_cast<size_t>(world->getNumCollisionObjects());
    if (count >= 1024 && 2 * ++addedSinceBalance > count) {
        broadphase->optimize();
        addedSinceBalance = 0;
    }
}

void PhysicsWorld::Impl::RemoveObject(ObjectRecord& o) {
    if (!o.inWorld || !world) return;
    if (o.kind == ObjectKind::Body) world->removeRigidBody(o.body->body.get());
    else world->removeCollisionObject(o.object);
    o.inWorld = false;
}

void PhysicsWorld::Impl::ResetPairs(ObjectRecord& o) {
    if (!o.inWorld) return;
    if (btBroadphaseProxy* proxy = o.object->getBroadphaseHandle())
        broadphase->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher.get());
    world->updateSingleAabb(o.object);
}

void PhysicsWorld::Impl::Refilter(ObjectRecord& o) {
    if (!o.inWorld) return;
    RemoveObject(o);
    AddObject(o);
}

// ---- Impl: queries ----

void PhysicsWorld::Impl::PrepareQueries() {
    if (!world) return;
    if (structureDirty && !contacts.dispatching() && !stepping) SyncStructure();
    if (aabbsStale) {
        world->updateAabbs();
        aabbsStale = false;
    }
}

namespace {

RayOptions QueryOptions(int layerMask, QueryTriggerInteraction triggers) {
    RayOptions o;
    o.layerMask = layerMask;
    o.hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                    (triggers == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
    return o;
}

bool RayEnds(Vector3 origin, Vector3 direction, float maxDistance, btVector3& from, btVector3& to, float& length) {
    Vector3 d = direction.normalized();
    if (d == Vector3::zero() || !origin.IsFinite() || std::isnan(maxDistance) || maxDistance <= 0) return false;
    // Bullet needs an end point: "infinite" rays reach 100 km.
    length = std::min(maxDistance, 1.0e5f);
    from = ToBt(origin);
    to = ToBt(origin + d * length);
    return true;
}

RaycastHit ToHit(const RayResult& r, float length) {
    RaycastHit h;
    h.point = FromBt(r.point);
    h.normal = FromBt(r.normal);
    h.distance = r.fraction * length;
    h.collider = r.collider ? r.collider->collider : nullptr;
    return h;
}

}  // namespace

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers) {
    impl_->PrepareQueries();
    btVector3 from, to;
    float length = 0;
    if (!impl_->world || !RayEnds(origin, direction, maxDistance, from, to, length)) return false;
    RayResult r;
    if (!CastRay(*impl_->world, from, to, QueryOptions(layerMask, triggers), r)) return false;
    if (hit) *hit = ToHit(r, length);
    return true;
}

int PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& hits, float maxDistance,
                             int layerMask, QueryTriggerInteraction triggers) {
    hits.clear();
    impl_->PrepareQueries();
    btVector3 from, to;
    float length = 0;
    if (!impl_->world || !RayEnds(origin, direction, maxDistance, from, to, length)) return 0;
    static thread_local std::vector<RayResult> found;
    CastRayAll(*impl_->world, from, to, QueryOptions(layerMask, triggers), found);
    std::sort(found.begin(), found.end(), [](const RayResult& a, const RayResult& b) {
        if (a.fraction != b.fraction) return a.fraction < b.fraction;
        return a.collider->key < b.collider->key;
    });
    for (const RayResult& r : found) hits.push_back(ToHit(r, length));
    return static_cast<int>(hits.size());
}

}  // namespace engine
