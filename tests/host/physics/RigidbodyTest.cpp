// Rigid-body dynamics: the damping law, force modes, forces at points, centre of mass, inertia, teleports,
// kinematic bodies and the guards against non-finite input.
#include <cmath>
#include <functional>

#include "host/math/Quaternion.h"
#include "host/runtime/Log.h"
#include "host/runtime/Trace.h"
#include "tests/host/physics/PhysicsFixture.h"

using namespace engine;
using enginetest::PhysicsFixture;

namespace {

constexpr float kDt = 0.02f;
constexpr float kG = 9.81f;

}  // namespace

using PhysicsRigidbody = PhysicsFixture;

TEST_F(PhysicsRigidbody, FreeFallOverOneSecondFollowsTheDampingLaw) {
    struct Case {
        float drag;
        bool withCollider;  // in Bullet's world, or integrated by the world alone
    } cases[] = {{0, false}, {0, true}, {0.5f, true}, {2, false}, {2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("drag " + std::to_string(c.drag) + (c.withCollider ? " with collider" : ""));
        scene = runtime.SetScene(std::make_unique<Scene>("fall"));
        GameObject* go = Make("Ball", {0, 100, 0});
        Rigidbody* rb = Body(go, 3);
        rb->drag = c.drag;
        if (c.withCollider) go->AddComponent<SphereCollider>();
        Steps(50);
        // v_n = g dt k (1 - k^n) / (1 - k) with k = 1 / (1 + drag dt); the position sums the new velocities.
        const double k = 1.0 / (1.0 + c.drag * kDt);
        double v = 0, y = 100;
        for (int i = 0; i < 50; ++i) {
            v = (v - kG * kDt) * k;
            y += v * kDt;
        }
        if (c.drag > 0) {
            EXPECT_NEAR(v, -kG * kDt * k * (1 - std::pow(k, 50)) / (1 - k), 1e-9);
        }
        EXPECT_NEAR(rb->velocity().y, v, 1e-4 * std::fabs(v));
        EXPECT_NEAR(go->transform().position().y, y, 2e-4);
        EXPECT_EQ(rb->velocity().x, 0);
        // Against the continuous law dv/dt = -g - drag v: within 2 % after one second.
        double continuous = c.drag > 0 ? -kG / c.drag * (1 - std::exp(-c.drag * 1.0)) : -kG * 1.0;
        EXPECT_NEAR(rb->velocity().y, continuous, 0.02 * std::fabs(continuous));
    }
}

TEST_F(PhysicsRigidbody, ForceModesChangeVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        float mass;
        float expected;  // m/s after one step of 10 units along x
    } cases[] = {{ForceMode::Force, 2, 10 * kDt / 2},
                 {ForceMode::Acceleration, 2, 10 * kDt},
                 {ForceMode::Impulse, 2, 10.0f / 2},
                 {ForceMode::VelocityChange, 2, 10},
                 {ForceMode::Impulse, 5, 10.0f / 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        GameObject* go = Make("Body");
        Rigidbody* rb = Body(go, c.mass);
        rb->useGravity = false;
        Steps(1);
        rb->AddForce({10, 0, 0}, c.mode);
        EXPECT_EQ(rb->velocity().x, 0) << "applied at the step, not before";
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-5);
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-5) << "accumulators are cleared after the step";
        scene->Destroy(go);
        Steps(1);
    }
}

TEST_F(PhysicsRigidbody, ForceAtAPointOffTheCentreOfMassGivesItsTorque) {
    struct Case {
        const char* name;
        Vector3 offset;    // of the point from the centre of mass, world
        Vector3 force;
        Vector3 torque;    // expected r x F
    } cases[] = {{"x arm, z force", {1, 0, 0}, {0, 0, 10}, {0, -10, 0}},
                 {"z arm, y force", {0, 0, 2}, {0, 5, 0}, {-10, 0, 0}},
                 {"through the centre", {0, 0, 0}, {3, 4, 0}, {0, 0, 0}}};
    const Vector3 inertia{2, 3, 4};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = Make("Body", {5, 5, 5});
        Rigidbody* rb = Body(go, 4);
        rb->useGravity = false;
        rb->angularDrag = 0;
        rb->SetInertiaTensor(inertia);
        rb->SetCenterOfMass({0.5f, 0, 0});
        Steps(1);
        rb->AddForceAtPosition(c.force, rb->worldCenterOfMass() + c.offset);
        Steps(1);
        Vector3 w = rb->angularVelocity();
        EXPECT_NEAR(w.x, c.torque.x / inertia.x * kDt, 1e-5);
        EXPECT_NEAR(w.y, c.torque.y / inertia.y * kDt, 1e-5);
        EXPECT_NEAR(w.z, c.torque.z / inertia.z * kDt, 1e-5);
        EXPECT_TRUE(Vector3::Approximately(rb->velocity(), c.force * (kDt / 4), 1e-6f));
        // The point velocity carries the rotation.
        Vector3 p = rb->worldCenterOfMass() + Vector3{0, 1, 0};
        EXPECT_TRUE(Vector3::Approximately(rb->GetPointVelocity(p), rb->velocity() + Vector3::Cross(w, {0, 1, 0}), 1e-6f));
        scene->Destroy(go);
        Steps(1);
    }
}

TEST_F(PhysicsRigidbody, RelativeForcesAndTorquesUseBodyAxes) {
    GameObject* go = Make("Body");
    go->transform().SetRotation(Quaternion::Euler(0, 90, 0));  // body forward is world +x
    Rigidbody* rb = Body(go, 1);
    rb->useGravity = false;
    rb->angularDrag = 0;
    rb->SetInertiaTensor({1, 1, 1});
    rb->AddRelativeForce({0, 0, 1}, ForceMode::VelocityChange);
    rb->AddRelativeTorque({0, 0, 1}, ForceMode::VelocityChange);  // about body z = world +x
    Steps(1);
    EXPECT_TRUE(Vector3::Approximately(rb->velocity(), {1, 0, 0}, 1e-5f));
    EXPECT_TRUE(Vector3::Approximately(rb->angularVelocity(), {1, 0, 0}, 1e-5f));
}

TEST_F(PhysicsRigidbody, ShiftingTheCentreOfMassNeverMovesTheTransform) {
    GameObject* go = Make("Body", {1, 2, 3});
    go->transform().SetRotation(Quaternion::Euler(10, 20, 30));
    Rigidbody* rb = Body(go, 10);
    rb->useGravity = false;
    Box(go, {1, 1, 4});
    Steps(2);
    const Vector3 p0 = go->transform().position();
    const Quaternion q0 = go->transform().rotation();
    for (int i = 0; i < 20; ++i) {
        rb->SetCenterOfMass({0.1f * float(i), -0.05f * float(i), 0.2f});
        Steps(1);
        EXPECT_TRUE(Vector3::Approximately(go->transform().position(), p0, 1e-5f)) << i;
        EXPECT_GT(std::fabs(Quaternion::Dot(go->transform().rotation(), q0)), 1 - 1e-6f) << i;
        EXPECT_TRUE(Vector3::Approximately(rb->velocity(), Vector3::zero(), 1e-6f));
    }
    // The body now turns about the new centre: a push through the object's origin makes it rotate.
    rb->AddForceAtPosition({0, 0, 1}, go->transform().position(), ForceMode::Impulse);
    Steps(1);
    EXPECT_GT(rb->angularVelocity().magnitude(), 1e-3f);
    // A spinning body keeps its material moving: shifting the centre does not jolt the transform.
    rb->SetVelocity({0, 0, 0});
    rb->SetAngularVelocity({0, 1, 0});
    Steps(1);
    Vector3 before = go->transform().position();
    rb->SetCenterOfMass({1, 0, 0});
    Steps(1);
    Vector3 after = go->transform().position();
    EXPECT_LT(Vector3::Distance(before, after), 0.05f);  // one step of slow rotation, no jump
}

TEST_F(PhysicsRigidbody, MassPropertiesComeFromCollidersUntilSetInCode) {
    GameObject* go = Make("Body");
    Rigidbody* rb = Body(go, 12);
    rb->useGravity = false;
    Box(go, {2, 4, 6});
    // A solid box: I = m / 12 (b^2 + c^2, a^2 + c^2, a^2 + b^2), centred.
    EXPECT_TRUE(Vector3::Approximately(rb->inertiaTensor(), {52, 40, 20}, 1e-3f)) << rb->inertiaTensor().x;
    EXPECT_TRUE(Vector3::Approximately(rb->centerOfMass(), Vector3::zero(), 1e-6f));
    rb->mass = 24;
    EXPECT_TRUE(Vector3::Approximately(rb->inertiaTensor(), {104, 80, 40}, 1e-3f)) << "derived scales with mass";

    // A second, equal box 2 m up moves the centroid up by 1 m.
    GameObject* top = Make("Top", {0, 2, 0}, &go->transform());
    Box(top, {2, 4, 6});
    EXPECT_TRUE(Vector3::Approximately(rb->centerOfMass(), {0, 1, 0}, 1e-5f));

    rb->SetInertiaTensor({10000, 5000, 8000});
    rb->mass = 2000;
    EXPECT_EQ(rb->inertiaTensor(), (Vector3{10000, 5000, 8000}));
    Steps(1);
    rb->AddTorque({100, 0, 0}, ForceMode::Impulse);
    rb->angularDrag = 0;
    Steps(1);
    EXPECT_NEAR(rb->angularVelocity().x, 100.0f / 10000, 1e-6) << "the set tensor is what the step uses";
    rb->ResetInertiaTensor();
    // Derived again: stacking along y leaves the y moment that of one box; x and z gain m d^2.
    EXPECT_TRUE(Vector3::Approximately(rb->inertiaTensor(), Vector3{52 + 12, 40, 20 + 12} * (2000.0f / 12), 0.5f));
}

TEST_F(PhysicsRigidbody, MovingTheTransformTeleportsAndKeepsVelocity) {
    GameObject* go = Make("Body", {0, 10, 0});
    Rigidbody* rb = Body(go, 1);
    rb->useGravity = false;
    rb->SetVelocity({1, 0, 0});
    Steps(5);
    EXPECT_NEAR(go->transform().position().x, 5 * kDt, 1e-5);
    go->transform().SetPosition({100, 0, 0});
    Steps(1);
    EXPECT_NEAR(go->transform().position().x, 100 + kDt, 1e-4);
    EXPECT_NEAR(rb->velocity().x, 1, 1e-6);
    rb->MovePosition({-50, 0, 0});
    EXPECT_EQ(rb->position(), (Vector3{-50, 0, 0}));
    Steps(1);
    EXPECT_NEAR(go->transform().position().x, -50 + kDt, 1e-4);
}

TEST_F(PhysicsRigidbody, KinematicBodiesFollowTheirTransformAndPushDynamicOnes) {
    Floor();
    GameObject* pusher = Make("Pusher", {-3, 0.5f, 0});
    Rigidbody* k = Body(pusher, 1);
    k->isKinematic = true;
    Box(pusher, {1, 1, 1});
    GameObject* crate = Make("Crate", {0, 0.5f, 0});
    Rigidbody* c = Body(crate, 1);
    Box(crate, {1, 1, 1});
    Steps(10);
    k->AddForce({1000, 0, 0});  // ignored
    for (int i = 0; i < 150; ++i) {
        pusher->transform().Translate({0.02f, 0, 0}, Space::World);  // 1 m/s
        Steps(1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 0, 1e-4) << "kinematic: only its transform moves it";
    EXPECT_NEAR(pusher->transform().position().y, 0.5f, 1e-6) << "no gravity";
    EXPECT_NEAR(k->velocity().x, 1, 1e-3) << "its velocity is its motion";
    EXPECT_GT(crate->transform().position().x, 0.4f) << "the crate was pushed";
    EXPECT_GT(c->velocity().x, 0.5f);

    // Frozen (as a level freezes the aircraft): a kinematic body stays where it is.
    c->isKinematic = true;
    Vector3 at = crate->transform().position();
    Steps(20);
    EXPECT_EQ(crate->transform().position(), at);
    EXPECT_EQ(c->velocity(), Vector3::zero());
}

TEST_F(PhysicsRigidbody, NonFiniteInputNeverReachesTheSimulation) {
    LogCapture log;
    GameObject* go = Make("Body", {0, 5, 0});
    Rigidbody* rb = Body(go, 1);
    rb->useGravity = false;
    Box(go, {1, 1, 1});
    Steps(1);
    const float inf = std::numeric_limits<float>::infinity();
    rb->SetVelocity({inf, inf, inf});
    EXPECT_EQ(rb->velocity().x, inf) << "reads back until the step, so guards can see it";
    rb->AddForce({std::nanf(""), 0, 0});
    rb->AddTorque({0, inf, 0});
    Steps(3);
    EXPECT_TRUE(rb->velocity().IsFinite());
    EXPECT_TRUE(go->transform().position().IsFinite());
    EXPECT_EQ(rb->velocity(), Vector3::zero());
    rb->mass = -1;
    rb->SetCenterOfMass({std::nanf(""), 0, 0});
    rb->AddForce({1, 0, 0}, ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, 1, 1e-6) << "the last valid mass (1) is kept";
    EXPECT_TRUE(go->transform().position().IsFinite());
    EXPECT_EQ(log.Count(LogLevel::Warning, "non-finite"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "mass must be a positive number"), 1);
}

TEST_F(PhysicsRigidbody, AngularSpeedIsClampedAndDampedPerStep) {
    GameObject* go = Make("Spinner");
    Rigidbody* rb = Body(go, 1);
    rb->useGravity = false;
    rb->angularDrag = 0;
    rb->maxAngularVelocity = 5;
    rb->SetAngularVelocity({0, 50, 0});
    Steps(1);
    EXPECT_NEAR(rb->angularVelocity().y, 5, 1e-5);
    rb->maxAngularVelocity = 100;
    rb->angularDrag = 1;
    Steps(1);
    EXPECT_NEAR(rb->angularVelocity().y, 5 / (1 + kDt), 1e-5);
}

TEST_F(PhysicsRigidbody, TraceAddsVelocityColumnsAndSummary) {
    GameObject* go = Make("Traced");
    Rigidbody* rb = Body(go, 1);
    rb->useGravity = false;
    rb->SetVelocity({1, 2, 3});
    std::vector<TraceColumn> columns = Trace::ColumnsFor(*go);
    std::vector<std::string> names;
    for (const auto& c : columns) names.push_back(c.name);
    ASSERT_GE(names.size(), 9u);
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()), (std::vector<std::string>{"vx", "vy", "vz"}));
    EXPECT_DOUBLE_EQ(columns[columns.size() - 2].read(), 2.0);
    nlohmann::json entry = nlohmann::json::object();
    Trace::SummarizeObject(*go, entry);
    EXPECT_DOUBLE_EQ(entry["velocity"][2].get<double>(), 3.0);
}

TEST_F(PhysicsRigidbody, AddingOrRemovingABodyTurnsItsCollidersDynamicOrStatic) {
    Floor();
    GameObject* crate = Make("Crate", {0, 3, 0});
    Box(crate, {1, 1, 1});
    Steps(10);
    EXPECT_EQ(crate->transform().position().y, 3) << "a collider alone is static";
    EXPECT_EQ(crate->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    Rigidbody* rb = Body(crate, 5);  // added at run time, as a wreck gets one
    Steps(60);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f) << "now it falls and lands";
    EXPECT_EQ(crate->GetComponent<Collider>()->attachedRigidbody(), rb);
    // A ball lands on the crate; when the crate's body goes, the crate holds as a static collider.
    GameObject* ball = Make("Ball", {0, 2, 0});
    Body(ball, 1);
    ball->AddComponent<SphereCollider>()->radius = 0.25f;
    crate->RemoveComponent(rb);
    Steps(60);
    EXPECT_NEAR(ball->transform().position().y, 1.25f, 0.05f);
    EXPECT_EQ(crate->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    crate->transform().SetPosition({5, 0.5f, 0});  // static colliders follow their transform
    Steps(40);
    EXPECT_LT(ball->transform().position().y, 0.3f);
}

TEST_F(PhysicsRigidbody, CopiesSimulateOnTheirOwnAndGravityIsTheScenes) {
    GameObject* original = Make("Original", {0, 10, 0});
    Body(original, 2);
    Box(original, {1, 1, 1});
    Steps(5);
    GameObject* copy = scene->Instantiate(*original, {5, 10, 0}, Quaternion::identity());
    Rigidbody* rb = copy->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_NE(rb, original->GetComponent<Rigidbody>());
    EXPECT_EQ(rb->mass, 2);
    Physics::SetGravity({0, 0, 0});
    EXPECT_EQ(Physics::gravity(), Vector3::zero());
    EXPECT_EQ(scene->gravity, Vector3::zero());
    Steps(10);
    EXPECT_NEAR(copy->transform().position().y, 10, 1e-5) << "no gravity, no fall";
    EXPECT_EQ(rb->velocity(), Vector3::zero());
    EXPECT_LT(original->GetComponent<Rigidbody>()->velocity().y, 0) << "the original keeps its fall";
}

TEST_F(PhysicsRigidbody, WorldCentreOfMassFollowsEveryChangeOfPoseAndCentre) {
    GameObject* holder = Make("Holder");
    for (Transform* parent : {static_cast<Transform*>(nullptr), &holder->transform()}) {
        SCOPED_TRACE(parent ? "below a parent" : "a root object");
        GameObject* go = Make("Body", {0, 10, 0}, parent);
        Rigidbody* rb = Body(go, 5);
        rb->useGravity = false;
        Box(go, {1, 1, 1});
        Box(Make("Top", {0, 2, 0}, &go->transform()), {1, 1, 1});
        const Vector3 base = go->transform().position();
        struct Step {
            const char* name;
            std::function<void()> change;
            Vector3 expected;  // from the body's first place
        } steps[] = {
            {"derived from its colliders", [] {}, {0, 1, 0}},
            {"moved by code", [&] { go->transform().SetPosition(base + Vector3{3, 0, 0}); }, {3, 1, 0}},
            {"turned by code", [&] { go->transform().SetRotation(Quaternion::Euler(0, 0, 90)); }, {2, 0, 0}},
            {"a centre set in code", [&] { rb->SetCenterOfMass({0, 0, 4}); }, {3, 0, 4}},
            {"a move waiting for the step", [&] { rb->MovePosition(base + Vector3{-5, 0, 0}); }, {-5, 0, 4}},
            {"the step made that move", [&] { Steps(1); }, {-5, 0, 4}},
            {"the centre handed back to the colliders", [&] { rb->ResetCenterOfMass(); }, {-6, 0, 0}},
            {"moving at 10 m/s for a step", [&] {
                 rb->SetVelocity({0, 0, 10});
                 Steps(1);
             }, {-6, 0, 0.2f}},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.name);
            s.change();
            EXPECT_TRUE(Vector3::Approximately(rb->worldCenterOfMass(), base + s.expected, 1e-4f))
                << rb->worldCenterOfMass().x << ", " << rb->worldCenterOfMass().y << ", " << rb->worldCenterOfMass().z;
        }
        go->SetActive(false);
    }
    // A parent's move carries a child body's centre with it.
    GameObject* go = holder->transform().GetChild(0)->gameObject();
    go->SetActive(true);
    Rigidbody* rb = go->GetComponent<Rigidbody>();
    const Vector3 before = rb->worldCenterOfMass();
    holder->transform().SetPosition({0, 0, 7});
    EXPECT_TRUE(Vector3::Approximately(rb->worldCenterOfMass(), before + Vector3{0, 0, 7}, 1e-4f));
}

TEST_F(PhysicsRigidbody, CollidersSittingStillOnATumblingBodyKeepItsMassPropertiesExactly) {
    GameObject* go = Make("Body", {0, 50, 0});
    Rigidbody* rb = Body(go, 5);
    rb->useGravity = false;
    rb->angularDrag = 0;
    Box(go, {1, 1, 1});
    GameObject* arm = Make("Arm", {0.3f, 2, 0.1f}, &go->transform());
    arm->transform().SetLocalRotation(Quaternion::Euler(10, 20, 30));
    Box(arm, {0.5f, 0.5f, 2});
    go->AddComponent<SphereCollider>()->center = {-1, 0, 0.5f};
    Steps(1);
    const Vector3 centre = rb->centerOfMass(), inertia = rb->inertiaTensor();
    const Quaternion axes = rb->inertiaTensorRotation();
    rb->SetVelocity({3, 1, -2});
    rb->SetAngularVelocity({1.3f, -2.1f, 0.7f});
    for (int i = 0; i < 100 && !HasFailure(); ++i) {
        Steps(1);
        EXPECT_EQ(rb->centerOfMass(), centre) << "step " << i;
        EXPECT_EQ(rb->inertiaTensor(), inertia) << "step " << i;
        EXPECT_EQ(rb->inertiaTensorRotation(), axes) << "step " << i;
    }
    // Moving a collider on the body does move them.
    arm->transform().SetLocalPosition({0.3f, 3, 0.1f});
    Steps(1);
    EXPECT_GT(rb->centerOfMass().y, centre.y + 0.1f);
}

TEST_F(PhysicsRigidbody, ACollidersPoseOnItsBodyFollowsEveryChangeBetweenThem) {
    // Two unit boxes: one on the body, one two levels below it; the centre of mass is midway between them.
    GameObject* go = Make("Body", {0, 50, 0});
    Rigidbody* rb = Body(go, 2);
    rb->useGravity = false;
    Box(go, {1, 1, 1});
    GameObject* left = Make("Left", {-2, 0, 0}, &go->transform());
    GameObject* right = Make("Right", {2, 0, 0}, &go->transform());
    ASSERT_EQ(left->transform().version(), right->transform().version());
    GameObject* part = Make("Part", {0, 1, 0}, &left->transform());
    Box(part, {1, 1, 1});
    Steps(1);
    ASSERT_TRUE(Vector3::Approximately(rb->centerOfMass(), {-1, 0.5f, 0}, 1e-5f));
    struct Change {
        const char* name;
        std::function<void()> apply;
        Vector3 centre;  // in the body's frame, afterwards
    } changes[] = {
        {"the part's own local pose", [&] { part->transform().SetLocalPosition({0, 3, 0}); }, {-1, 1.5f, 0}},
        {"its parent's local pose", [&] { left->transform().SetLocalPosition({-4, 0, 0}); }, {-2, 1.5f, 0}},
        {"its parent's turn", [&] { left->transform().SetLocalRotation(Quaternion::Euler(0, 0, 90)); },
         {-3.5f, 0, 0}},
        {"the body's scale", [&] { go->transform().SetLocalScale({2, 2, 2}); }, {-7, 0, 0}},
        // Moved by the hierarchy alone, under a sibling of the same transform version: no local pose changes.
        {"moved to another parent", [&] {
             go->transform().SetLocalScale({1, 1, 1});
             left->transform().SetLocalRotation(Quaternion::identity());
             left->transform().SetLocalPosition({-2, 0, 0});
             while (right->transform().version() < left->transform().version())
                 right->transform().SetLocalPosition({2, 0, 0});
             Steps(1);
             ASSERT_EQ(left->transform().version(), right->transform().version());
             right->AddChild(left->DetachChild(part));
         }, {1, 1.5f, 0}},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply();
        Steps(1);
        EXPECT_TRUE(Vector3::Approximately(rb->centerOfMass(), c.centre, 1e-4f))
            << rb->centerOfMass().x << ", " << rb->centerOfMass().y << ", " << rb->centerOfMass().z;
    }
}
