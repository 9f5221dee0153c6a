// The wheeled default aircraft (assets/aircraft/utility-wheels.yaml) on the ground, flown headless with the
// taxi timeline (tests/scenes/ground/taxi.yaml): it rolls forward on rotor thrust, turns on its nose wheel
// as the steering geometry says, stops within the distance its brake torque allows, holds on a 6 degree
// slope with the parking brake, and its ground-roll rumble follows its speed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/VantorController.h"
#include "ground/VantorGearSystem.h"
#include "host/audio/AudioSource.h"
#include "host/input/Input.h"
#include "host/input/InputTimeline.h"
#include "host/math/Mathf.h"
#include "host/physics/Rigidbody.h"
#include "host/physics/WheelCollider.h"
#include "host/platform/Platform.h"
#include "host/prefs/Prefs.h"
#include "host/runtime/Log.h"
#include "host/runtime/Runtime.h"
#include "host/runtime/Time.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "tests/host/AllocationCounter.h"

using namespace engine;
using vantor::VantorGearSystem;

namespace {

constexpr float kMass = 2300;          // kg
constexpr float kWheelbase = 2.5f;     // m, nose wheel to the main wheels' axle
constexpr float kMainRadius = 0.25f;   // m
constexpr float kBrakeTorque = 800;    // N m on each of the two main wheels
constexpr float kDegrees = 57.29578f;

struct WheeledAircraft {
    InputTimeline timeline;
    Runtime* runtime = nullptr;
    GameObject* aircraft = nullptr;
    Rigidbody* body = nullptr;
    VantorGearSystem* gear = nullptr;

    // With `taxi`, the taxi timeline drives it; without, it stands with its engines off.
    bool Load(Runtime& rt, bool taxi) {
        runtime = &rt;
        const std::string dir = std::string(VANTOR_SOURCE_DIR) + "/tests/scenes/ground/";
        if (!rt.LoadSceneFile(dir + "wheels.yaml")) return false;
        if (taxi) {
            std::vector<std::string> problems;
            if (!timeline.Load(dir + "taxi.yaml", problems)) return false;
            Input::SetTimeline(&timeline);
        }
        aircraft = rt.scene()->Find("Helicopter");
        if (!aircraft) return false;
        body = aircraft->GetComponent<Rigidbody>();
        gear = aircraft->GetComponentInChildren<VantorGearSystem>();
        return body && gear;
    }
    void Step() { runtime->Frame(Time::fixedDeltaTime); }
    void RunUntil(float seconds) {
        while (Time::fixedTime() < seconds - 0.5f * Time::fixedDeltaTime) Step();
    }
    float speed() const {
        const Vector3 v = body->velocity();
        return std::sqrt(v.x * v.x + v.z * v.z);
    }
    float yawRate() const { return body->angularVelocity().y; }  // rad/s, positive turning right
    float rumble() const { return gear->soundSource ? gear->soundSource->volume : -1; }
};

class Wheels : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::SetHeadless(true);
        Prefs::SetVolatile(true);
        Input::Reset();
    }
    void TearDown() override {
        Input::SetTimeline(nullptr);
        Input::Reset();
    }
    LogCapture log;
};

}  // namespace

TEST_F(Wheels, TaxisForwardTurnsOnTheNoseWheelAndBrakesToAStop) {
    Runtime runtime;
    WheeledAircraft a;
    ASSERT_TRUE(a.Load(runtime, true));
    a.RunUntil(1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(a.gear->brakeState, VantorGearSystem::BrakeState::Engaged) << "parked at start";
    EXPECT_LT(a.speed(), 0.05f);

    // Brake off, a little thrust tilted forward: it rolls straight ahead on all three wheels.
    a.RunUntil(10);
    EXPECT_EQ(a.gear->brakeState, VantorGearSystem::BrakeState::Disengaged);
    EXPECT_GT(a.body->velocity().z, 3.0f);
    EXPECT_LT(std::fabs(a.body->velocity().x), 0.2f);
    for (const auto& w : a.gear->wheelSystem) EXPECT_TRUE(w.collider->isGrounded()) << w.Identifier;
    // The main wheels roll at the ground speed, and the models show that spin.
    const float rolling = a.speed() * 60 / (2 * Mathf::PI * kMainRadius);
    EXPECT_NEAR(a.gear->wheelSystem[0].collider->rpm(), rolling, 0.05f * rolling);
    EXPECT_NEAR(a.gear->wheelSystem[0].wheelRPM, rolling, 0.05f * rolling);

    // Right pedal: the nose wheel steers right and the aircraft turns right at the rate its geometry gives,
    // v tan(steer) / wheelbase.
    a.RunUntil(12);
    const float steer = a.gear->currentSteerAngle;
    ASSERT_GT(steer, 5);
    EXPECT_FLOAT_EQ(a.gear->wheelSystem[2].collider->steerAngle, steer) << "the nose wheel";
    EXPECT_EQ(a.gear->wheelSystem[0].collider->steerAngle, 0) << "the main wheels do not steer";
    const float geometric = a.speed() * std::tan(steer / kDegrees) / kWheelbase;
    EXPECT_GT(a.yawRate(), 0.75f * geometric);
    EXPECT_LT(a.yawRate(), 1.35f * geometric);

    // Controls released, then the parking brake: the two braked mains stop it at
    // a = 2 brakeTorque / (radius mass), well within the tyres' grip.
    a.RunUntil(20);
    const float v0 = a.speed();
    ASSERT_GT(v0, 2.5f) << "still rolling when the brake goes on";
    const Vector3 from = a.body->position();
    while (a.speed() > 0.02f && Time::fixedTime() < 30) a.Step();
    const float distance = Vector3::Distance(from, a.body->position());
    const float deceleration = 2 * kBrakeTorque / (kMainRadius * kMass);
    EXPECT_NEAR(distance, v0 * v0 / (2 * deceleration), 0.15f * v0 * v0 / (2 * deceleration));
    // And it stays stopped, its wheels locked.
    const Vector3 stopped = a.body->position();
    a.RunUntil(Time::fixedTime() + 3);
    EXPECT_LT(Vector3::Distance(stopped, a.body->position()), 0.05f);
    EXPECT_NEAR(a.gear->wheelSystem[0].collider->rpm(), 0, 1);
}

TEST_F(Wheels, WithoutNoseWheelSteeringThePedalAloneBarelyTurnsIt) {
    Runtime runtime;
    WheeledAircraft a;
    ASSERT_TRUE(a.Load(runtime, true));
    a.gear->maximumSteerAngle = 0;
    a.RunUntil(12);
    EXPECT_EQ(a.gear->wheelSystem[2].collider->steerAngle, 0);
    const float steered = a.speed() * std::tan(9 / kDegrees) / kWheelbase;
    EXPECT_LT(std::fabs(a.yawRate()), 0.3f * steered);
}

TEST_F(Wheels, RumbleFollowsGroundSpeed) {
    Runtime runtime;
    WheeledAircraft a;
    ASSERT_TRUE(a.Load(runtime, true));
    a.RunUntil(1);
    EXPECT_LT(a.rumble(), 0.01f) << "silent standing still";
    // Rolling, the volume settles at speed / 20 m/s.
    for (float t : {6.0f, 9.0f, 19.0f}) {
        a.RunUntil(t);
        EXPECT_NEAR(a.rumble(), a.speed() / 20, 0.02f) << t;
    }
    // Stopped by the brake, it fades out.
    a.RunUntil(26);
    EXPECT_LT(a.rumble(), 0.01f);
}

TEST_F(Wheels, ParkingBrakeHoldsItOnASixDegreeSlopeAndReleasedItRollsDown) {
    for (bool braked : {true, false}) {
        SCOPED_TRACE(braked ? "braked" : "released");
        Runtime runtime;
        WheeledAircraft a;
        ASSERT_TRUE(a.Load(runtime, false));
        // Nose uphill on the ramp: the surface there is 10 m up the slope from its foot.
        const float slope = 6 / kDegrees;
        const Vector3 surface(-100, 10 * std::tan(slope), 70);
        const Vector3 normal(0, std::cos(slope), -std::sin(slope));
        a.aircraft->transform().SetPositionAndRotation(surface + normal * 0.96f, Quaternion::Euler(-6, 0, 0));
        a.RunUntil(0.1f);
        if (!braked) a.gear->ReleaseBrakes();
        a.RunUntil(3);
        const Vector3 settled = a.body->position();
        a.RunUntil(8);
        const float moved = Vector3::Distance(settled, a.body->position());
        if (braked) {
            EXPECT_LT(moved, 0.03f);
            EXPECT_LT(a.speed(), 0.02f);
        } else {
            EXPECT_GT(moved, 1.0f);
            EXPECT_LT(a.body->velocity().z, -0.3f) << "backwards, down the slope";
        }
    }
}

TEST_F(Wheels, BrakeToggleAlternatesItsClipsAndTheRudderSteersOnlyOnTheGround) {
    Runtime runtime;
    WheeledAircraft a;
    ASSERT_TRUE(a.Load(runtime, false));
    a.RunUntil(0.5f);
    VantorGearSystem& g = *a.gear;
    ASSERT_TRUE(g.brakeSource);
    g.ToggleBrakes();
    EXPECT_EQ(g.brakeState, VantorGearSystem::BrakeState::Disengaged);
    EXPECT_TRUE(g.brakeSource->isPlaying());
    g.ToggleBrakes();
    EXPECT_EQ(g.brakeState, VantorGearSystem::BrakeState::Engaged);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // Released, the main wheels get a creeping torque and no brake; the nose wheel is never braked.
    g.ReleaseBrakes();
    a.Step();
    EXPECT_EQ(g.wheelSystem[0].collider->brakeTorque, 0);
    EXPECT_EQ(g.wheelSystem[0].collider->motorTorque, 10);
    EXPECT_EQ(g.wheelSystem[2].collider->brakeTorque, 0);
    g.EngageBrakes();
    a.Step();
    EXPECT_EQ(g.wheelSystem[0].collider->brakeTorque, kBrakeTorque);
    EXPECT_EQ(g.wheelSystem[2].collider->brakeTorque, 0);

    struct Case {
        float rudder;
        bool invert;
        float expected;
    } cases[] = {{0.5f, false, 20}, {0.5f, true, -20}, {2.0f, false, 40}, {-2.0f, false, -40}};
    for (const Case& c : cases) {
        g.invertAxleRotation = c.invert;
        g.rudderInput = c.rudder;
        g.Update();
        EXPECT_FLOAT_EQ(g.wheelSystem[2].collider->steerAngle, c.expected) << c.rudder << " " << c.invert;
    }
    // Lifted clear of the ground the nose wheel centres; high up the wheel models return to their rest pose.
    g.invertAxleRotation = false;
    a.aircraft->transform().SetPosition({0, 20, 0});
    a.body->useGravity = false;
    a.Step();
    a.Step();
    g.rudderInput = 0.5f;
    g.Update();
    EXPECT_EQ(g.wheelSystem[2].collider->steerAngle, 0);
    for (const auto& w : g.wheelSystem)
        EXPECT_TRUE(Vector3::Approximately(w.wheelModel->localPosition(), w.initialWheelPosition)) << w.Identifier;
}

TEST_F(Wheels, TaxiingAndBrakingAllocateNothing) {
    Runtime runtime;
    WheeledAircraft a;
    ASSERT_TRUE(a.Load(runtime, true));
    // Windows open once the timeline has used each of its inputs (the first use of a name is recorded).
    for (auto [from, to] : {std::pair{10.5f, 20.0f}, std::pair{20.5f, 24.0f}}) {
        a.RunUntil(from);
        enginetest::AllocationWindow window;
        a.RunUntil(to);  // rolling and turning; braking to a stop
        EXPECT_EQ(window.count(), 0) << from;
    }
}
