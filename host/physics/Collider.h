#pragma once
// Base of every collider. A collider takes part in physics while it is enabled on an active object.
//   - It belongs to the nearest active Rigidbody on its own object or an ancestor (attachedRigidbody());
//     the solid colliders of a body are combined into that body's shape. A collider with no rigid body
//     above it is static: it never moves by physics, but follows its transform when code moves it.
//   - A trigger (isTrigger) never pushes anything; it reports overlaps. Triggers take no part in a body's
//     mass, centre of mass or inertia.
//   - Its tag and layer are its own object's; the layer collision matrix (Physics.h) and ignored pairs
//     decide which colliders meet.
//   - Sizes are scaled by the object's lossy scale. Geometry held in lists (mesh vertices, height-field
//     heights) is read when the collider starts taking part; after changing those lists, switch the
//     collider off and on again.
//
// Callbacks, sent after each physics step to the enabled components on the collider's object and, for a
// collider below its rigid body, also on the rigid body's object (each receives the other collider):
//   OnTriggerEnter / OnCollisionEnter   the step a pair starts touching;
//   OnTriggerStay  / OnCollisionStay    every later step while it keeps touching;
//   OnTriggerExit  / OnCollisionExit    the step it stops; at once when either collider's object is
//                                       switched off or destroyed, or the collider destroyed; at the next
//                                       step when a collider's `enabled` is cleared.
// A trigger pair touches while the shapes overlap; a collision pair while they are within 2 cm of each
// other. Pairs where neither collider has a rigid body never touch, nor do solid pairs where neither body
// is dynamic (kinematic against static or kinematic). Triggers go before collisions in a step; pairs come
// in a fixed order, so runs repeat exactly. Components being destroyed never hear a callback.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/math/Vector3.h"
#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"

namespace engine {

template <class T> struct TypeBuilder;
class Rigidbody;
class GameObject;
class Transform;

// How two colliders' friction or bounciness combine. When the two differ, the later one in this list wins.
enum class PhysicMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

// Surface of a collider: one friction coefficient (Coulomb, static and sliding alike) and a restitution.
struct PhysicMaterial {
    float friction = 0.6f;
    float bounciness = 0.0f;  // 0: no bounce, 1: elastic
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    static float Combine(float a, PhysicMaterialCombine ma, float b, PhysicMaterialCombine mb);
    static void Reflect(TypeBuilder<PhysicMaterial>& t);
};

// One point of a contact, as seen from the receiving collider.
struct ContactPoint {
    Vector3 point;            // world, midway between the two surfaces
    Vector3 normal;           // unit, from the other collider towards this one
    float separation = 0;     // negative while the shapes overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a collision callback receives. Valid during the callback only.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // its rigid body, or null for a static collider
    // The other's velocity minus this one's at the first contact point, before the step resolved the
    // contact (m/s): its length is the impact speed.
    Vector3 relativeVelocity;
    // Total impulse the contact gave this collider's body in the step (N s, normal and friction parts).
    Vector3 impulse;
    std::span<const ContactPoint> contacts;

    GameObject* gameObject() const;  // the other collider's object
    Transform* transform() const;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

// A collider's shape for the physics world, in its object's frame, already scaled.
struct ColliderGeometry {
    enum class Kind { None, Box, Sphere, Capsule, Mesh, HeightField };
    Kind kind = Kind::None;
    Vector3 center;                    // shape origin in the object's frame
    Vector3 halfExtents;               // Box
    float radius = 0;                  // Sphere, Capsule
    float height = 0;                  // Capsule: end to end, caps included
    int axis = 1;                      // Capsule: 0 x, 1 y, 2 z
    Vector3 scale{1, 1, 1};            // Mesh, HeightField: absolute lossy scale
    const std::vector<Vector3>* vertices = nullptr;  // Mesh
    const std::vector<int>* triangles = nullptr;     // Mesh, three indices a triangle
    const std::vector<float>* heights = nullptr;     // HeightField, 0..1, row by row along z
    int resolution = 0;                // HeightField samples a side
    Vector3 size;                      // HeightField extent x, height scale y, extent z

    // Same shape: the same kind and centre, and the same fields of that kind (the others are left out); lists
    // compare by identity and length, not content.
    bool operator==(const ColliderGeometry& o) const;
};

class Collider : public Component {
public:
    bool isTrigger = false;
    PhysicMaterial material;

    // The rigid body this collider belongs to, or null when it is static.
    Rigidbody* attachedRigidbody() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;
    int layer() const;

    // The shape for the physics world, checked every step for changes (so it must be cheap). False, with
    // a reason, when the designer data cannot make one (the collider then stays out of physics and the
    // reason is logged once).
    virtual bool Describe(ColliderGeometry& out, std::string& problem) const = 0;
    // The longer checks of list contents, made only when a shape is built from them.
    virtual bool CheckData(std::string& /*problem*/) const { return true; }

    static void Reflect(TypeBuilder<Collider>& t);

    // The physics world's own record; components do not touch it.
    struct Record;
    Record* record() const { return record_; }
    void AttachRecord(Record* r) { record_ = r; }

    Collider() = default;
    Collider(const Collider& o) : Component(o), isTrigger(o.isTrigger), material(o.material) {}
    ~Collider() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Record* record_ = nullptr;
};

}  // namespace engine

VANTOR_ENUM(engine::PhysicMaterialCombine, {"Average", 0}, {"Minimum", 1}, {"Multiply", 2}, {"Maximum", 3});
