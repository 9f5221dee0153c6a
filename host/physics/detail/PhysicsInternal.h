#pragma once
// The physics world's own records, over Bullet. Private to host/physics: no header outside this folder
// includes it, so Bullet never reaches toolkit code.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/math/Quaternion.h"
#include "host/math/Vector3.h"
#include "host/physics/Collider.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/Rigidbody.h"

namespace engine {

class WheelCollider;

namespace physics_detail {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline bool IsFinite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
// World pose of an object (scale left out).
btTransform PoseOf(const Transform& t);
// Ordering key of an object id: stable within a run and the same in every run of the same scene.
inline uint64_t KeyOf(ObjectId id) { return (uint64_t(id.index) << 32) | id.generation; }

enum class ObjectKind { Body, Static, Trigger };

// One Bullet collision object: a rigid body's combined shape, or one static or trigger collider.
struct ObjectRecord {
    ObjectKind kind = ObjectKind::Static;
    btCollisionObject* object = nullptr;
    std::unique_ptr<btCollisionObject> standalone;  // Static and Trigger own theirs
    Rigidbody::State* body = nullptr;               // attached rigid body (a trigger's may be set)
    Collider::Record* collider = nullptr;           // Static and Trigger: their one collider
    bool inWorld = false;

    bool dynamic() const;
};

// A built shape and what it needs kept alive.
struct ShapeParts {
    std::vector<float> heights;  // height-field samples in metres (Bullet reads them in place)
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionShape> shape;
    btTransform offset = btTransform::getIdentity();  // the shape in its collider object's frame
    btScalar volume = 0;                               // for mass properties; 0 for static meshes

    ShapeParts() = default;
    ShapeParts(ShapeParts&&) = default;
    ShapeParts& operator=(ShapeParts&& o) {
        shape.reset();  // before what it points into
        heights = std::move(o.heights);
        mesh = std::move(o.mesh);
        shape = std::move(o.shape);
        offset = o.offset;
        volume = o.volume;
        return *this;
    }
    ~ShapeParts() { shape.reset(); }
};

// Ray casts shared by queries and wheels.
struct RayOptions {
    int layerMask = ~0;
    bool hitTriggers = true;
    const Rigidbody::State* skipBody = nullptr;  // never hit this body's colliders or triggers
    int matrixLayer = -1;                        // also obey the layer matrix against this layer
};
struct RayResult {
    btVector3 point{0, 0, 0}, normal{0, 0, 0};
    btScalar fraction = 1;
    Collider::Record* collider = nullptr;
};
bool CastRay(btCollisionWorld& world, const btVector3& from, const btVector3& to, const RayOptions& options,
             RayResult& out);
// Exact ray tests for the shapes that have a closed form (boxes, spheres, capsules); hulls, meshes and
// height fields go to Bullet's own tests.
bool HasClosedFormRay(const btCollisionShape& shape);
// The ray from..to against such a shape at `pose`: the fraction along the ray where it enters, in (0, 1), and
// the outward normal there in world axes. A ray starting inside or on the surface finds nothing.
bool RayShape(const btCollisionShape& shape, const btTransform& pose, const btVector3& from, const btVector3& to,
              btScalar& fraction, btVector3& normal);
// Every hit along the ray, unsorted.
void CastRayAll(btCollisionWorld& world, const btVector3& from, const btVector3& to, const RayOptions& options,
                std::vector<RayResult>& out);

// Working velocities of one body while the wheels run (world axes, about the centre of mass).
struct BodyMotion {
    btVector3 v{0, 0, 0}, w{0, 0, 0}, com{0, 0, 0};
    btVector3 v0{0, 0, 0}, w0{0, 0, 0};  // at the start of the step, before this step's forces
    btScalar invMass = 0;
    btMatrix3x3 invInertia = btMatrix3x3::getIdentity();

    btVector3 VelocityAt(const btVector3& p) const { return v + w.cross(p - com); }
    btVector3 StartVelocityAt(const btVector3& p) const { return v0 + w0.cross(p - com); }
    void ApplyImpulse(const btVector3& j, const btVector3& p) {
        v += j * invMass;
        w += invInertia * (p - com).cross(j);
    }
    // Inverse of the effective mass against an impulse along unit `dir` at `p`.
    btScalar InverseMassAlong(const btVector3& dir, const btVector3& p) const {
        btVector3 rxd = (p - com).cross(dir);
        return invMass + rxd.dot(invInertia * rxd);
    }
};

}  // namespace physics_detail

// A registered collider.
struct Collider::Record {
    PhysicsWorld::Impl* world = nullptr;
    Collider* collider = nullptr;
    ObjectId id;
    uint64_t key = 0;
    WheelCollider* wheel = nullptr;  // set for wheels, which have no shape

    // Where it takes part (all null while out of physics).
    Rigidbody::State* body = nullptr;                   // attached rigid body
    physics_detail::ObjectRecord* object = nullptr;     // the collision object holding its shape
    std::unique_ptr<physics_detail::ObjectRecord> own;  // its own object when static or a trigger
    bool placed = false;  // taking part (wheels: on their body's list)
    bool trigger = false;
    int layer = 0;

    // Its shape, as built from `geometry`.
    physics_detail::ShapeParts parts;
    ColliderGeometry geometry;

    // Bookkeeping for noticing changes.
    uintptr_t chain = 0;         // fingerprint of the object's parent chain
    bool needsResolve = true;    // find its rigid body again
    bool reportedProblem = false;
    ColliderGeometry rejected;  // geometry whose data could not make a shape: not tried again
    bool hasRejected = false;
    btTransform lastPose = btTransform::getIdentity();  // standalone world pose, or pose in the body frame
    bool hasLastPose = false;
    // What a pose in the body frame was composed from, to tell when it needs composing again: the objects
    // from this collider's up to the body's, the sum of their transform versions (each only grows), and the
    // body's scale.
    uint64_t poseChain = 0;
    uint64_t poseVersions = 0;
    Vector3 poseScale;
    bool hasPoseKey = false;

    bool solid() const { return placed && !trigger && !wheel; }
};

// The world's record of one rigid body.
struct Rigidbody::State {
    PhysicsWorld::Impl* world = nullptr;
    Rigidbody* rb = nullptr;
    ObjectId id;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    physics_detail::ObjectRecord object;
    bool active = false;       // component enabled on an active object
    bool kinematic = false;    // as set up in Bullet
    bool shapeDirty = true;    // rebuild the combined shape and derived mass properties

    std::vector<Collider::Record*> solids;   // in the compound, in order
    std::vector<Collider::Record*> wheels;

    // Mass properties. Derived ones are for unit mass; the frame is the centre of mass and principal axes
    // in object coordinates.
    Vector3 derivedCenter;
    Quaternion derivedRotation;
    Vector3 derivedUnitInertia{1, 1, 1};
    btTransform frame = btTransform::getIdentity();  // centre-of-mass frame applied to Bullet
    btTransform frameInverse = btTransform::getIdentity().inverse();  // kept with it: used several times a step
    bool hasFrame = false;
    float validMass = 1.0f;
    bool warnedMass = false, warnedNonFinite = false;

    // The transform pose written after the last step (to tell code moves apart).
    Vector3 writtenPosition;
    Quaternion writtenRotation;
    bool hasWritten = false;

    // Velocities at the start of the contact solve, for collision reports.
    btVector3 preV{0, 0, 0}, preW{0, 0, 0}, preCom{0, 0, 0};
    physics_detail::BodyMotion motion;  // working velocities of this step
    btTransform childFrame = btTransform::getIdentity();  // the frame the compound's children were placed in
    CollisionDetectionMode appliedMode = CollisionDetectionMode::Discrete;

    Vector3 CenterOfMass() const { return rb->customCenterOfMass_ ? rb->centerOfMass_ : derivedCenter; }
    Quaternion InertiaRotation() const { return rb->customInertiaRotation_ ? rb->inertiaRotation_ : derivedRotation; }
    Vector3 Inertia() const { return rb->customInertia_ ? rb->inertia_ : derivedUnitInertia * validMass; }
    Vector3 PendingVelocity() const { return rb->pendingVelocity_; }
    Vector3 PendingAngularVelocity() const { return rb->pendingAngularVelocity_; }
    // A MovePosition / MoveRotation waiting for this step, handed over once.
    void TakeMove(bool& hasPosition, Vector3& p, bool& hasRotation, Quaternion& q) {
        hasPosition = rb->hasMovePosition_;
        hasRotation = rb->hasMoveRotation_;
        p = rb->movePosition_;
        q = rb->moveRotation_;
        rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
    }
    const Rigidbody::Accumulated& linear() const { return rb->linear_; }
    const Rigidbody::Accumulated& angular() const { return rb->angular_; }
    void ClearAccumulated() {
        rb->linear_.Clear();
        rb->angular_.Clear();
    }
};

namespace physics_detail {

// Contacts of the last step, the pairs touching now, and the callbacks between steps.
class ContactTracker {
public:
    // Collects the touching collider pairs from Bullet's contact manifolds.
    void Gather(btDispatcher& dispatcher);
    // Compares with the pairs of the previous step and sends enter, stay and exit callbacks.
    void Dispatch();
    // Ends every pair of a collider that leaves physics, with exit callbacks unless `notify` is false.
    void RemoveCollider(Collider::Record& r, bool notify);
    bool dispatching() const { return dispatching_; }

private:
    struct Point {
        uint64_t ka, kb;
        uint32_t order;
        Collider::Record* a;
        Collider::Record* b;
        btVector3 point, normalOnA, impulseOnA;  // normal from b towards a
        btScalar separation;
    };
    struct Pair {
        uint64_t ka, kb;
        Collider::Record* a;
        Collider::Record* b;
        bool trigger;
        uint32_t first, count;  // into points_
    };
    enum class Phase { Enter, Stay, Exit };
    struct Event {
        Phase phase;
        Pair pair;
    };

    void Send(const Event& e);
    void SendTrigger(Phase phase, Collider::Record& self, Collider::Record& other);
    void SendCollision(Phase phase, const Pair& pair, bool asA);
    void FillCollision(const Pair& pair, bool asA, Collision& out);

    std::vector<Point> points_;
    std::vector<Pair> current_, live_;
    std::vector<Event> events_;
    std::vector<ContactPoint> scratch_;
    bool dispatching_ = false;
};

bool IsTriggerObject(const ObjectRecord& o);
// The collider a contact point or ray hit belongs to: a compound child by index, else the object's own.
Collider::Record* ColliderOf(const btCollisionObject* object, int childIndex);
Collider::Record* ColliderOfWrapper(const btCollisionObjectWrapper* wrapper);

// Builds a shape from a geometry. Under a rigid body meshes become convex hulls; height fields refuse.
bool BuildShape(ShapeParts& out, const ColliderGeometry& g, bool underBody, std::string& problem);

struct WheelSolver {
    // Suspension and tyres of every wheel of one dynamic body, on its working velocities.
    static void Step(Rigidbody::State& body, float dt);
    static void Reset(WheelCollider& wheel);
};

}  // namespace physics_detail

struct PhysicsWorld::Impl {
    Impl(PhysicsWorld& owner, Scene& scene);
    ~Impl();

    PhysicsWorld& owner;
    Scene& scene;

    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    size_t addedSinceBalance = 0;  // objects added since the broadphase tree was last rebalanced
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> filter;

    std::vector<std::unique_ptr<Rigidbody::State>> bodies;      // in order of registration
    std::vector<std::unique_ptr<Collider::Record>> colliders;  // in order of registration
    std::vector<std::pair<uint64_t, uint64_t>> ignoredPairs;   // sorted, smaller key first
    std::vector<Collider::Record*> deferredDetach;
    physics_detail::ContactTracker contacts;

    bool unloading = false;
    bool bodiesChanged = true;    // every collider looks for its rigid body again
    bool structureDirty = true;   // something was added, switched or removed
    bool aabbsStale = false;
    bool stepping = false;
    unsigned matrixRevision = 0;

    void EnsureWorld();
    // Brings colliders and bodies up to date with the scene (no pose work).
    void SyncStructure();
    void Step(float dt);

    // Colliders.
    Collider::Record* CreateRecord(Collider& c);
    void UnregisterCollider(Collider& c, bool notify);
    void SyncCollider(Collider::Record& r);
    Rigidbody::State* FindBody(const Collider& c) const;
    void Attach(Collider::Record& r, Rigidbody::State* body, const ColliderGeometry& g);
    void Detach(Collider::Record& r, bool notify);
    void ProcessDeferred();
    bool CollidersMayTouch(const Collider::Record& a, const Collider::Record& b) const;
    bool ObjectsMayTouch(const physics_detail::ObjectRecord& a, const physics_detail::ObjectRecord& b) const;

    // Collision objects.
    void AddObject(physics_detail::ObjectRecord& o);
    void RemoveObject(physics_detail::ObjectRecord& o);
    void ResetPairs(physics_detail::ObjectRecord& o);
    void Refilter(physics_detail::ObjectRecord& o);

    // Bodies.
    Rigidbody::State* CreateState(Rigidbody& rb);
    void DestroyState(Rigidbody::State& s, bool notify);
    void RebuildBody(Rigidbody::State& s);
    void ApplyMassProperties(Rigidbody::State& s);
    void PlaceBody(Rigidbody::State& s, float dt);
    void SyncChildPoses(Rigidbody::State& s);
    void SyncStandalonePoses();
    void IntegrateVelocities(Rigidbody::State& s, float dt);
    void WriteBack(Rigidbody::State& s, float dt);
    btTransform ComFrame(const Rigidbody::State& s) const;
    void SetFrame(Rigidbody::State& s, const btTransform& comFrame);
    void ComputeDerived(Rigidbody::State& s);
    void SwitchKinematic(Rigidbody::State& s, bool kinematic);
    void UpdateContinuous(Rigidbody::State& s);
    // A collider's pose in its body's object frame, `bodyScale` being the body's lossy scale.
    btTransform RelativePose(const Rigidbody::State& s, const Collider::Record& r, Vector3 bodyScale) const;

    // Queries.
    void PrepareQueries();
};

}  // namespace engine
