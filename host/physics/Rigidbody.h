#pragma once
// A rigid body driven by the physics world. The object's transform follows the body after every physics
// step; moving the transform from code teleports the body (its velocity is kept).
//
// Forces and torques accumulate until the next physics step and are then applied for that one step:
//   Force          newtons, scaled by the step length and divided by mass (or inertia)
//   Acceleration   m/s^2, scaled by the step length, independent of mass
//   Impulse        N*s, applied at once, divided by mass
//   VelocityChange m/s, applied at once, independent of mass
// Torques likewise, with the world inertia tensor in place of the mass. Velocities read back change only
// at the step. Forces at a point also give the torque (point - world centre of mass) x force.
//
// One step of length dt, in this order (v linear, w angular velocity, both in world axes):
//   v = (v + dt * (F / m + a + g) + J / m + dv) / (1 + drag * dt)          (g only with useGravity)
//   w = (w + I^-1 (dt * T + L) + dt * alpha + dw) / (1 + angularDrag * dt),
//       then its length is clamped to maxAngularVelocity
//   wheels add their suspension and tyre impulses, contacts are solved, and the pose moves by v and w
//   (no gyroscopic term). Free fall from rest after n steps: v_n = g dt k (1 - k^n) / (1 - k),
//   k = 1 / (1 + drag dt). Negative drags count as 0.
//
// Centre of mass and inertia. Until set, the centre of mass is the volume-weighted centroid of the body's
// solid colliders and the inertia tensor theirs for the body's mass (uniform density), diagonalised, so it
// scales with the mass; with no solid collider they are the origin and (1, 1, 1) * mass. A centre of mass
// or inertia set in code is kept whatever the mass or colliders do. Setting the centre of mass never moves
// the transform; the body keeps the velocity of its material points.
//
// Kinematic bodies are moved only by their transform (or MovePosition / MoveRotation); their velocity is
// that motion over the last step. They push dynamic bodies and ignore forces and gravity. Non-finite
// forces or velocities never reach the simulation: the step drops them and logs one warning per body;
// a mass that is not a positive number is replaced by the last valid one (1 at first).
#include <cstdint>

#include "host/math/Quaternion.h"
#include "host/math/Vector3.h"
#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"

namespace engine {

template <class T> struct TypeBuilder;
class PhysicsWorld;

enum class ForceMode { Force = 0, Acceleration = 5, Impulse = 1, VelocityChange = 2 };

// Discrete: collisions tested at the step's start pose. The continuous modes also sweep the body against
// static colliders, so fast small bodies (bullets) cannot pass through them.
enum class CollisionDetectionMode { Discrete = 0, Continuous = 1, ContinuousDynamic = 2, ContinuousSpeculative = 3 };

class Rigidbody : public Component {
public:
    // Designer fields (read by the physics world every step).
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    float maxAngularVelocity = 7.0f;  // rad/s
    bool useGravity = true;
    bool isKinematic = false;
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;

    // Centre of mass in body (object) coordinates, metres along the object's axes (not scaled).
    // Setting it never moves the transform.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(Vector3 local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    // Principal moments of inertia (kg m^2) and the rotation of the principal axes in body coordinates.
    // Until set, both are derived from the colliders and the mass.
    Vector3 inertiaTensor() const;
    void SetInertiaTensor(Vector3 principal);
    Quaternion inertiaTensorRotation() const;
    void SetInertiaTensorRotation(Quaternion q);
    void ResetInertiaTensor();

    Vector3 velocity() const;  // of the centre of mass, world axes, m/s
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const;  // world axes, rad/s
    void SetAngularVelocity(Vector3 w);

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);  // body axes
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);  // body axes
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    // A blast at `position`: `force` along the direction from (position - upwardsModifier * up) to the
    // centre of mass, fading linearly from the full force at the blast to 0 at `radius` (radius 0: no
    // fade, no reach limit); nothing beyond the radius. Applied at the centre of mass.
    void AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);
    // Velocity of a world point moving with the body.
    Vector3 GetPointVelocity(Vector3 worldPoint) const;

    // The body's pose: its object's world position and rotation (a MovePosition not yet stepped included).
    Vector3 position() const;
    Quaternion rotation() const;
    // Moves the body to a pose at the next physics step: kinematic bodies get the velocity of that motion,
    // dynamic ones are placed there.
    void MovePosition(Vector3 p);
    void MoveRotation(Quaternion q);

    static void Reflect(TypeBuilder<Rigidbody>& t);

    // The physics world's own state; components do not touch it.
    struct State;
    State* state() const { return state_; }
    void AttachState(State* s) { state_ = s; }

    Rigidbody() = default;
    Rigidbody(const Rigidbody& o);
    ~Rigidbody() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // What has been added since the last step, per force mode (world axes).
    struct Accumulated {
        Vector3 force, acceleration, impulse, velocityChange;
        bool Empty() const;
        void Clear() { *this = {}; }
    };

private:
    friend class PhysicsWorld;
    friend struct State;

    State* state_ = nullptr;
    // What the body holds before the world has created its own state.
    Vector3 pendingVelocity_{}, pendingAngularVelocity_{};
    Vector3 centerOfMass_{};
    bool customCenterOfMass_ = false;
    Vector3 inertia_{1, 1, 1};
    Quaternion inertiaRotation_{};
    bool customInertia_ = false;
    bool customInertiaRotation_ = false;
    Accumulated linear_, angular_;
    bool hasMovePosition_ = false, hasMoveRotation_ = false;
    Vector3 movePosition_{};
    Quaternion moveRotation_{};
    // The world centre of mass as last worked out, and what it came from: forces at points ask for it many
    // times between two moves of the body.
    mutable Vector3 cachedWorldCenter_{}, cachedLocalCenter_{};
    mutable uint64_t cachedPoseVersion_ = 0;
    mutable bool hasCachedWorldCenter_ = false;
};

// Global physics settings and queries live in Physics.h.

}  // namespace engine

VANTOR_ENUM(engine::CollisionDetectionMode, {"Discrete", 0}, {"Continuous", 1}, {"ContinuousDynamic", 2},
            {"ContinuousSpeculative", 3});
VANTOR_ENUM(engine::ForceMode, {"Force", 0}, {"Acceleration", 5}, {"Impulse", 1}, {"VelocityChange", 2});
