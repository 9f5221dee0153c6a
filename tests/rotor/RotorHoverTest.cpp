// The default aircraft flown headless: rotors at rated speed on the ground, the collective raised along a
// timeline, lift-off, and a hover held by the flight computer's stability augmentation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/VantorControlModule.h"
#include "core/VantorController.h"
#include "flightcomputer/VantorFlightComputer.h"
#include "host/input/Input.h"
#include "host/input/InputTimeline.h"
#include "host/math/Mathf.h"
#include "host/physics/Rigidbody.h"
#include "host/platform/Platform.h"
#include "host/prefs/Prefs.h"
#include "host/runtime/Log.h"
#include "host/runtime/Runtime.h"
#include "host/runtime/Time.h"
#include "host/scene/GameObject.h"
#include "rotor/VantorRotor.h"
#include "tests/host/AllocationCounter.h"

using namespace engine;
using vantor::VantorRotor;

namespace {

struct HoverFlight {
    InputTimeline timeline;
    Runtime* runtime = nullptr;
    GameObject* aircraft = nullptr;
    Rigidbody* body = nullptr;
    vantor::VantorController* controller = nullptr;
    vantor::VantorControlModule* module = nullptr;
    vantor::VantorFlightComputer* computer = nullptr;
    VantorRotor* mainRotor = nullptr;
    VantorRotor* tailRotor = nullptr;

    bool Load(Runtime& rt) {
        runtime = &rt;
        std::vector<std::string> problems;
        if (!timeline.Load(std::string(VANTOR_SOURCE_DIR) + "/assets/timelines/rotor-hover.yaml", problems))
            return false;
        if (!rt.LoadSceneFile(std::string(VANTOR_SOURCE_DIR) + "/tests/scenes/rotor/hover.yaml")) return false;
        Input::SetTimeline(&timeline);
        aircraft = rt.scene()->Find("Helicopter");
        if (!aircraft) return false;
        body = aircraft->GetComponent<Rigidbody>();
        controller = aircraft->GetComponent<vantor::VantorController>();
        module = aircraft->GetComponentInChildren<vantor::VantorControlModule>();
        computer = aircraft->GetComponentInChildren<vantor::VantorFlightComputer>();
        GameObject* main = aircraft->FindChild("MainRotor");
        GameObject* tail = aircraft->FindChild("TailRotor");
        mainRotor = main ? main->GetComponent<VantorRotor>() : nullptr;
        tailRotor = tail ? tail->GetComponent<VantorRotor>() : nullptr;
        return body && controller && module && computer && mainRotor && tailRotor;
    }

    // One fixed step with both rotors held at rated speed: the engines are not started, so whatever drives
    // the rotors in flight is overruled before every step.
    void Step() {
        mainRotor->coreRPM = mainRotor->funcionalRPM;
        tailRotor->coreRPM = tailRotor->funcionalRPM;
        runtime->Frame(Time::fixedDeltaTime);
    }
    void RunUntil(float seconds) {
        while (Time::fixedTime() < seconds - 0.5f * Time::fixedDeltaTime) Step();
    }

    float height() const { return body->position().y; }
    float horizontalSpeed() const {
        const Vector3 v = body->velocity();
        return std::sqrt(v.x * v.x + v.z * v.z);
    }
};

class RotorHover : public ::testing::Test {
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
};

}  // namespace

// The lever that holds the 2300 kg aircraft out of ground effect, 18.5 m up, is 0.7150 (Collective axis
// value 0.4300): 14.87 degrees of collective at the hub, 8.87 at three-quarter radius. The rotor then
// carries the weight with about 368 kW at the shaft against an ideal 250 kW: a figure of merit of 0.68.
// The rotor's blow-back and the tail surfaces hold the hover in place after the climb.
TEST_F(RotorHover, LiftsOffAndHoldsAHoverOutOfGroundEffect) {
    LogCapture log;
    Runtime runtime;
    HoverFlight flight;
    ASSERT_TRUE(flight.Load(runtime));
    flight.RunUntil(1.0f);
    ASSERT_TRUE(flight.controller->allOk);
    ASSERT_TRUE(flight.mainRotor->allOk);
    ASSERT_TRUE(flight.tailRotor->allOk);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    const float groundHeight = flight.height();
    // At rest on the skids with the lever down: ground effect counts, nothing lifts.
    EXPECT_GT(flight.mainRotor->deltaT, 1.1f);
    EXPECT_NEAR(flight.controller->AGL, 1.7f + 1.2f, 0.05f);

    // Lift-off once the lever is raised.
    float liftOff = -1;
    while (Time::fixedTime() < 10.0f) {
        flight.Step();
        if (liftOff < 0 && flight.height() > groundHeight + 0.5f) liftOff = Time::fixedTime();
    }
    ASSERT_GT(liftOff, 2.0f);
    EXPECT_LT(liftOff, 6.0f);
    EXPECT_GT(flight.module->verticalSpeed, 0.5f);

    flight.RunUntil(25.0f);
    // Hover out of ground effect for 30 s.
    const float start = flight.height();
    double thrustSum = 0, weightSum = 0, powerSum = 0, idealSum = 0;
    int samples = 0;
    float worstHeight = 0, worstDrift = 0, lowestHub = 1e9f;
    while (Time::fixedTime() < 55.0f) {
        flight.Step();
        worstHeight = std::max(worstHeight, std::fabs(flight.height() - start));
        worstDrift = std::max(worstDrift, flight.horizontalSpeed());
        lowestHub = std::min(lowestHub, flight.controller->AGL);
        const VantorRotor& r = *flight.mainRotor;
        const float weight = flight.body->mass * 9.81f;
        thrustSum += r.Thrust;
        weightSum += weight;
        powerSum += std::fabs(r.Torque) * r.Omega;
        idealSum += std::pow(r.Thrust, 1.5f) / std::sqrt(2 * flight.module->airDensity * r.rotorArea);
        ++samples;
    }
    EXPECT_LE(worstHeight, 1.0f);
    EXPECT_LE(worstDrift, 0.5f);
    EXPECT_GT(lowestHub, 3 * flight.mainRotor->bladeRadius);  // out of ground effect throughout
    EXPECT_EQ(flight.mainRotor->deltaT, 1.0f);
    EXPECT_NEAR(flight.mainRotor->collectiveInput, 0.715f, 1e-4f);
    EXPECT_NEAR(flight.mainRotor->featherAngle, 14.87f, 0.01f);

    // Physical sanity: the rotor carries the weight, at a power momentum theory finds believable.
    const double thrust = thrustSum / samples, weight = weightSum / samples;
    const double power = powerSum / samples, ideal = idealSum / samples;
    EXPECT_NEAR(thrust / weight, 1.0, 0.02);
    const double figureOfMerit = ideal / power;
    EXPECT_GT(figureOfMerit, 0.55);
    EXPECT_LT(figureOfMerit, 0.8);
    RecordProperty("hoverPowerKw", std::to_string(power / 1000));
    RecordProperty("figureOfMerit", std::to_string(figureOfMerit));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(RotorHover, RotorUpdatesAllocateNothingInFlight) {
    Runtime runtime;
    HoverFlight flight;
    ASSERT_TRUE(flight.Load(runtime));
    flight.RunUntil(8.0f);
    enginetest::AllocationWindow window;
    for (int i = 0; i < 50; ++i) {
        flight.mainRotor->UpdateRotor();
        flight.tailRotor->UpdateRotor();
    }
    EXPECT_EQ(window.count(), 0);
}

// From the hover: pedal, forward cyclic and lateral cyclic each move the aircraft the way a pilot expects.
TEST_F(RotorHover, AnswersPedalsAndCyclicFromTheHover) {
    struct Case {
        const char* name;
        const char* axis;
        float value;
    } cases[] = {{"right pedal", "Rudder", 0.6f}, {"forward stick", "Pitch", 0.3f}, {"right stick", "Roll", 0.6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input::Reset();
        Runtime runtime;
        HoverFlight flight;
        ASSERT_TRUE(flight.Load(runtime));
        flight.RunUntil(25.0f);
        const Vector3 forward = flight.aircraft->transform().forward();
        const Vector3 right = flight.aircraft->transform().right();
        const float heading = flight.module->headingDirection;
        Input::SetAxis(c.axis, c.value);
        flight.RunUntil(28.0f);
        const Vector3 v = flight.body->velocity();
        if (c.axis == std::string("Rudder")) {
            EXPECT_GT(flight.module->yawRate, 5.0f);  // nose right
            EXPECT_GT(Mathf::DeltaAngle(heading, flight.module->headingDirection), 5.0f);
        } else if (c.axis == std::string("Pitch")) {
            EXPECT_GT(Vector3::Dot(v, forward), 1.0f);
            EXPECT_LT(std::fabs(Vector3::Dot(v, right)), 0.5f);
        } else {
            EXPECT_GT(Vector3::Dot(v, right), 1.0f);
        }
        EXPECT_GT(flight.controller->AGL, 10.0f);
    }
}
