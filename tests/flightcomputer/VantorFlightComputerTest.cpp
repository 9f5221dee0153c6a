// The flight computer's laws on recorded pilot inputs and flight states. The controller is switched off so
// that the computer runs alone: each frame reads what the test wrote into the control module.
#include "flightcomputer/VantorFlightComputer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/VantorControlModule.h"
#include "core/VantorController.h"
#include "host/physics/Rigidbody.h"
#include "host/runtime/Log.h"
#include "host/runtime/Runtime.h"
#include "host/runtime/Time.h"
#include "rotor/VantorRotor.h"
#include "tests/core/TestAircraft.h"

using namespace engine;
using namespace vantor;
using vantortest::AddPart;
using FC = VantorFlightComputer;

namespace {

constexpr float kTolerance = 1e-4f;

class FlightComputerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = runtime.SetScene(std::make_unique<Scene>("fcs"));
        root = scene->CreateGameObject("Helicopter");
        body = root->AddComponent<Rigidbody>();
        body->useGravity = false;
        controller = root->AddComponent<VantorController>();
        controller->enabled = false;
        controller->isControllable = true;
        controller->helicopter = body;
        module = AddPart(*root, "ControlModule")->AddComponent<VantorControlModule>();
        fc = AddPart(*root, "FlightComputer")->AddComponent<VantorFlightComputer>();
        fc->controller = controller;
        fc->core = module;
        // Proportional loops only, so that one frame's output reads directly.
        for (VantorPID* s : {&fc->rollRateSolver, &fc->pitchRateSolver, &fc->yawRateSolver, &fc->rollAngleSolver,
                             &fc->pitchAngleSolver, &fc->verticalClimbSolver, &fc->altitudeSolver,
                             &fc->propellerSolver, &fc->driftSolver})
            s->Kd = 0;
    }

    void Start(FC::AugmentationType mode) {
        fc->operationMode = mode;
        fc->InitializeComputer();
        ASSERT_TRUE(fc->allOk);
    }
    void Attitude(float pitchEuler, float rollEuler) {
        root->transform().SetRotation(Quaternion::Euler(pitchEuler, 0, rollEuler));
    }
    void Frame(float dt = 0.02f) { runtime.Frame(dt); }

    LogCapture log;
    Runtime runtime;
    Scene* scene = nullptr;
    GameObject* root = nullptr;
    Rigidbody* body = nullptr;
    VantorController* controller = nullptr;
    VantorControlModule* module = nullptr;
    VantorFlightComputer* fc = nullptr;
};

}  // namespace

TEST_F(FlightComputerTest, StartUpNeedsAircraftAndDataPoint) {
    fc->controller = nullptr;
    fc->InitializeComputer();
    EXPECT_FALSE(fc->allOk);
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "Prerequisites not met on FCS  FlightComputer....operational aircraft not assigned"),
              1);
    fc->controller = controller;
    fc->core = nullptr;
    fc->InitializeComputer();
    EXPECT_FALSE(fc->allOk);
    EXPECT_EQ(log.Count(LogLevel::Error, "Prerequisites not met on FCS  FlightComputer....data point not connected"),
              1);
    // An inert computer computes nothing.
    fc->basePitchInput = 1;
    Frame();
    EXPECT_EQ(fc->processedPitch, 0.0f);
}

TEST_F(FlightComputerTest, StartUpBuildsCurvesAndAnnouncesTheMode) {
    Start(FC::AugmentationType::StabilityAugmentation);
    EXPECT_TRUE(
        log.Contains(LogLevel::Info, "Flight computer on Helicopter is starting in StabilityAugmentation mode"));
    EXPECT_EQ(fc->pitchInputCurve.length(), 21);
    EXPECT_FLOAT_EQ(fc->pitchInputCurve[0].value, -1.0f);
    EXPECT_FLOAT_EQ(fc->pitchInputCurve[20].value, 1.0f);
    ASSERT_EQ(fc->m_climb_curve.length(), 7);
    EXPECT_FLOAT_EQ(fc->m_climb_curve[6].time, 50.0f);
    EXPECT_FLOAT_EQ(fc->m_climb_curve[6].value, 1.0f);

    log.Clear();
    controller->input.inputConfigured = false;
    fc->InitializeComputer();
    EXPECT_FALSE(log.Contains(LogLevel::Info, "is starting in"));
}

TEST(FlightComputerCurve, PowerShapesTheKeysAndNonPositivePowersCountAsOne) {
    AnimationCurve square = FC::ControlInputCurve(2);
    EXPECT_FLOAT_EQ(square.Evaluate(0.5f), 0.25f);
    EXPECT_FLOAT_EQ(square.Evaluate(-0.5f), -0.25f);
    AnimationCurve fallback = FC::ControlInputCurve(-3);
    EXPECT_FLOAT_EQ(fallback.Evaluate(0.3f), 0.3f);
    EXPECT_FLOAT_EQ(fallback.Evaluate(-1), -1.0f);
}

TEST_F(FlightComputerTest, ShapingAppliesDeadZoneThenResponseCurve) {
    Start(FC::AugmentationType::Manual);
    struct Case {
        float input, expected;
    } cases[] = {{0.04f, 0}, {0.05f, 0}, {0.5f, 0.2307f}, {-0.3f, -0.0886f}, {1, 1}, {-1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        fc->basePitchInput = fc->baseRollInput = fc->baseYawInput = c.input;
        Frame();
        EXPECT_NEAR(fc->commandPitchInput, c.expected, kTolerance);
        EXPECT_NEAR(fc->commandRollInput, c.expected, kTolerance);
        EXPECT_NEAR(fc->commandYawInput, c.expected, kTolerance);
        EXPECT_NEAR(fc->processedPitch, c.expected, kTolerance);
    }
    // Each axis has its own dead zone and power.
    fc->rollDeadZone = 0.2f;
    fc->yawScale = 2;
    fc->InitializeComputer();
    fc->baseRollInput = 0.15f;
    fc->baseYawInput = 0.5f;
    Frame();
    EXPECT_EQ(fc->commandRollInput, 0.0f);
    EXPECT_NEAR(fc->commandYawInput, 0.05536f, kTolerance);
}

TEST_F(FlightComputerTest, ManualPassesThrottleCollectiveAndFreePropeller) {
    Start(FC::AugmentationType::Manual);
    fc->baseThrottleInput = 0.8f;
    fc->baseCollectiveInput = 0.35f;
    fc->basePropellerInput = -0.4f;
    Frame();
    EXPECT_FLOAT_EQ(fc->processedThrottle, 0.8f);
    EXPECT_FLOAT_EQ(fc->processedCollective, 0.35f);
    EXPECT_FLOAT_EQ(fc->processedPropeller, -0.4f) << "no propeller rotor: the pilot's command passes";
}

TEST_F(FlightComputerTest, BalancedPropellerClosesOnTheCommandedSpeed) {
    fc->propeller = AddPart(*root, "Pusher")->AddComponent<VantorRotor>();
    fc->propellerSolver.Kp = 0.01f;
    fc->propellerSolver.minimum = -10;
    fc->propellerSolver.maximum = 10;
    Start(FC::AugmentationType::Manual);
    body->SetVelocity({0, 0, 5});
    Frame();
    EXPECT_NEAR(fc->currentSpeed, 5.0f, 1e-4f);
    EXPECT_NEAR(fc->speedError, 50 / 1.94384f - 5, 1e-3f);  // 25.72 m/s commanded
    EXPECT_NEAR(fc->processedPropeller, -0.01f * fc->speedError, 1e-5f);
    fc->propStae = FC::PropStae::Free;
    fc->basePropellerInput = 0.6f;
    Frame();
    EXPECT_FLOAT_EQ(fc->processedPropeller, 0.6f);
}

TEST_F(FlightComputerTest, AutonomousAndUncontrollableKeepTheLastCommands) {
    Start(FC::AugmentationType::Manual);
    fc->basePitchInput = 1;
    fc->baseThrottleInput = 0.5f;
    Frame();
    fc->operationMode = FC::AugmentationType::Autonomous;
    fc->basePitchInput = -1;
    fc->baseThrottleInput = 0;
    Frame();
    EXPECT_FLOAT_EQ(fc->processedPitch, 1.0f);
    EXPECT_FLOAT_EQ(fc->processedThrottle, 0.5f);
    fc->operationMode = FC::AugmentationType::Manual;
    controller->isControllable = false;
    Frame();
    EXPECT_FLOAT_EQ(fc->processedPitch, 1.0f);
}

// The laws run once per fixed step with the fixed step's time, whatever the frames: a loop integrates and
// differentiates the same at 30 or 144 frames per second.
TEST_F(FlightComputerTest, LawsRunOncePerFixedStepWithTheFixedStepsTime) {
    fc->rollRateSolver.Ki = 1;
    fc->m_roll_gain = {0, 1, 0};
    Start(FC::AugmentationType::StabilityAugmentation);
    module->rollRate = -0.5f;  // a steady roll rate: the integral grows by 0.5 x dt per step
    struct Case {
        float frame;
        int frames;
    } cases[] = {{1 / 30.0f, 30}, {1 / 144.0f, 144}, {0.05f, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        fc->rollRateSolver.Reset();
        const long long before = Time::fixedStepCount();
        for (int i = 0; i < c.frames; ++i) Frame(c.frame);
        EXPECT_FLOAT_EQ(fc->timeStep, 0.02f);
        const float steps = static_cast<float>(Time::fixedStepCount() - before);
        EXPECT_NEAR(fc->rollRateSolver.integral, 0.01f * steps, 1e-4f);
        EXPECT_NEAR(steps, 50, 1);  // one second of game time
    }
}

TEST_F(FlightComputerTest, AttitudeIsSignedAndRounded) {
    Start(FC::AugmentationType::Manual);
    Attitude(10, 350);
    Frame();
    EXPECT_NEAR(fc->pitchAngle, 10, 0.011f);
    EXPECT_NEAR(fc->rollAngle, -10, 0.011f);
    EXPECT_EQ(fc->rollAngle, std::nearbyint(fc->rollAngle * 100) / 100);
}

// The control module and the computer share one Euler read-back of the aircraft's attitude. Whichever of
// them reads first, a turn of the aircraft between the two reads must reach the second reader.
TEST_F(FlightComputerTest, AttitudeFollowsATurnBetweenTheModulesReadAndTheComputers) {
    Start(FC::AugmentationType::Manual);
    module->helicopter = body;
    struct Turn {
        float pitch, yaw, roll;
    } turns[] = {{10, 0, 350}, {10, 0, 350}, {-20, 90, 15}, {0, 0, 0}, {45, 200, 300}, {-5, 359, 1}};
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.yaw);
        // The module reads the attitude the aircraft had; the aircraft turns before the computer reads.
        module->ProcessData();
        root->transform().SetRotation(Quaternion::Euler(t.pitch, t.yaw, t.roll));
        Frame();
        EXPECT_NEAR(fc->pitchAngle, t.pitch, 0.011f);
        EXPECT_NEAR(fc->rollAngle, t.roll > 180 ? t.roll - 360 : t.roll, 0.011f);
        // The computer has read this attitude; the aircraft turns again before the module reads.
        root->transform().SetRotation(Quaternion::Euler(t.pitch, t.yaw + 30, t.roll));
        module->ProcessData();
        EXPECT_NEAR(module->headingDirection, std::fmod(t.yaw + 30, 360.0f), 0.01f);
    }
}

TEST_F(FlightComputerTest, StabilityAugmentationAltitudeLimitsGrowWithTheClimbCurve) {
    fc->altitudeHold = FC::ControlState::Active;
    Start(FC::AugmentationType::StabilityAugmentation);
    struct Case {
        float altitudeFeet, authority;
    } cases[] = {{0, 0}, {25, 0.5f}, {50, 1}, {400, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.altitudeFeet);
        module->currentAltitude = c.altitudeFeet / 3.28084f;
        Frame();
        EXPECT_NEAR(fc->m_climb_factor, c.authority, 1e-4f);
        EXPECT_NEAR(fc->altitudeSolver.maximum, 500 / 196.8504f * c.authority, 1e-4f);
        EXPECT_NEAR(fc->altitudeSolver.minimum, -500 / 196.8504f * c.authority, 1e-4f);
    }
    // Below the commanded 1000 ft the demanded climb is the upper limit; the climb loop closes on it.
    module->verticalSpeed = 1;
    fc->verticalClimbSolver.Kp = 0.1f;
    Frame();
    EXPECT_NEAR(fc->climbRateError, 500 / 196.8504f - 1, 1e-4f);
    EXPECT_NEAR(fc->processedCollective, 0.1f * fc->climbRateError, 1e-4f);
    fc->altitudeHold = FC::ControlState::Off;
    fc->baseCollectiveInput = 0.42f;
    Frame();
    EXPECT_FLOAT_EQ(fc->processedCollective, 0.42f);
}

TEST_F(FlightComputerTest, StabilityAugmentationDampsPitchWithScheduledGains) {
    fc->m_pitch_gain = {0.02f, 0, 0};
    Start(FC::AugmentationType::StabilityAugmentation);
    module->pitchRate = 10;
    Frame();
    EXPECT_FLOAT_EQ(fc->pitchRateSolver.Kp, 0.02f);
    EXPECT_NEAR(fc->m_sas_pitch, 0.2f, 1e-5f);
    EXPECT_NEAR(fc->processedPitch, 0.2f, 1e-5f);
    // At m_max_speed the gains are divided by the scheduling factor.
    fc->m_pitch_factor = 2;
    module->forwardSpeed = 160 / 1.94384f;
    Frame();
    EXPECT_NEAR(fc->pitchRateSolver.Kp, 0.01f, 1e-6f);
    // Full stick leaves the loop an authority of 0.1.
    fc->basePitchInput = 1;
    module->pitchRate = 100;
    Frame();
    EXPECT_NEAR(fc->pitchRateSolver.maximum, 0.1f, 1e-6f);
    EXPECT_NEAR(fc->processedPitch, 1.1f, 1e-5f);
}

TEST_F(FlightComputerTest, StabilityAugmentationRollAddsTheRollRateLoopAndTheDriftCorrection) {
    fc->m_roll_gain = {0.05f, 0, 0};
    fc->driftSolver.Kp = 0.5f;
    Start(FC::AugmentationType::StabilityAugmentation);
    module->driftSpeed = 0.2f;
    module->rollRate = 4;
    module->yawRate = 7;
    fc->baseRollInput = 0.5f;
    fc->baseYawInput = -0.3f;
    fc->baseThrottleInput = 0.9f;
    fc->basePropellerInput = 0.25f;
    Frame();
    EXPECT_NEAR(fc->m_sas_roll, -0.2f, 1e-5f);
    EXPECT_NEAR(fc->processedRoll, 0.2307f - 0.2f - 0.1f, kTolerance);
    EXPECT_NEAR(fc->processedYaw, -0.0886f, kTolerance);
    EXPECT_FLOAT_EQ(fc->yawRateError, -7.0f);
    EXPECT_FLOAT_EQ(fc->processedThrottle, 0.9f);
    EXPECT_FLOAT_EQ(fc->processedPropeller, 0.25f) << "the pilot keeps the propeller in this mode";
}

TEST_F(FlightComputerTest, CommandAugmentationTurnsStickIntoRateCommands) {
    for (VantorPID* s : {&fc->pitchRateSolver, &fc->rollRateSolver, &fc->yawRateSolver}) {
        s->Kp = 0.01f;
        s->minimum = -10;
        s->maximum = 10;
    }
    Start(FC::AugmentationType::CommandAugmentation);
    fc->basePitchInput = 1;
    fc->baseRollInput = 0.5f;
    fc->baseYawInput = -1;
    module->pitchRate = 0;
    module->rollRate = 1.535f;
    module->yawRate = -40;
    Frame();
    EXPECT_FLOAT_EQ(fc->commandPitchRate, -20.0f);
    EXPECT_NEAR(fc->processedPitch, 0.2f, 1e-5f);  // rate minus command
    EXPECT_NEAR(fc->commandRollRate, 0.2307f * 50, 0.01f);
    EXPECT_NEAR(fc->rollRateError, fc->commandRollRate - 1.535f, 1e-4f);  // command minus rate
    EXPECT_FLOAT_EQ(fc->commandYawRate, -50.0f);
    EXPECT_NEAR(fc->processedYaw, -0.1f, 1e-5f);
}

TEST_F(FlightComputerTest, LoadFactorLimiterCommandsPitchRateAndNeverDividesByZero) {
    fc->gLimiter = FC::ControlState::Active;
    Start(FC::AugmentationType::CommandAugmentation);
    fc->basePitchInput = -0.5f;
    module->gForce = 4;
    body->SetVelocity({0, 0, 30.48f});
    Frame();
    ASSERT_TRUE(fc->gLimitActive);
    EXPECT_EQ(fc->pitchState, FC::PitchLimitState::Up);
    EXPECT_NEAR(fc->commandPitchRate, 64.575f, 0.01f);
    // At rest the command is none rather than infinite.
    body->SetVelocity(Vector3::zero());
    Frame();
    EXPECT_EQ(fc->commandPitchRate, 0.0f);
    // Stick back inside the dead zone releases it.
    fc->basePitchInput = 0;
    Frame();
    EXPECT_FALSE(fc->gLimitActive);
    EXPECT_EQ(fc->commandG, 0.0f);
    EXPECT_EQ(fc->pitchState, FC::PitchLimitState::Off);
}

TEST_F(FlightComputerTest, PitchLimiterHoldsTheLimitAttitude) {
    fc->pitchLimiter = FC::ControlState::Active;
    fc->pitchAngleSolver.Kp = 1;
    Start(FC::AugmentationType::CommandAugmentation);
    Attitude(20, 0);
    fc->basePitchInput = 0.5f;
    Frame();
    ASSERT_TRUE(fc->pitchLimitActive);
    EXPECT_EQ(fc->pitchState, FC::PitchLimitState::Down);
    EXPECT_FLOAT_EQ(fc->presetPitchAngle, -15.0f);
    EXPECT_NEAR(fc->pitchAngleError, 5, 0.011f);
    EXPECT_NEAR(fc->commandPitchRate, 5, 0.011f);
    EXPECT_FLOAT_EQ(fc->pitchAngleSolver.maximum, 30.0f);
    EXPECT_FLOAT_EQ(fc->pitchAngleSolver.minimum, -15.0f);
}

TEST_F(FlightComputerTest, BothPitchLimitersReleaseWhenTheStickComesBack) {
    fc->pitchLimiter = FC::ControlState::Active;
    fc->gLimiter = FC::ControlState::Active;
    Start(FC::AugmentationType::CommandAugmentation);
    Attitude(20, 0);
    module->gForce = -3;
    fc->basePitchInput = 0.5f;
    Frame();
    ASSERT_TRUE(fc->pitchLimitActive);
    ASSERT_TRUE(fc->gLimitActive);
    EXPECT_FLOAT_EQ(fc->commandG, -2.0f);
    fc->basePitchInput = 0;
    Frame();
    EXPECT_FALSE(fc->pitchLimitActive);
    EXPECT_FALSE(fc->gLimitActive) << "one limiter's release must not strand the other";
    EXPECT_EQ(fc->commandG, 0.0f);
    EXPECT_EQ(fc->pitchState, FC::PitchLimitState::Off);
}

TEST_F(FlightComputerTest, BankLimiterEngagesOnBothSidesAndReleasesAtTheBreakPoint) {
    fc->bankLimiter = FC::ControlState::Active;
    fc->rollAngleSolver.Kp = 1;
    Start(FC::AugmentationType::CommandAugmentation);
    struct Case {
        float rollEuler, input;
        FC::BankLimitState state;
        float preset;
        float releaseInput;
    } cases[] = {{320, 0.5f, FC::BankLimitState::Right, 30, -0.45f}, {40, -0.5f, FC::BankLimitState::Left, -30, 0.45f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        Attitude(0, c.rollEuler);
        fc->baseRollInput = c.input;
        Frame();
        ASSERT_TRUE(fc->rollLimitActive);
        EXPECT_EQ(fc->bankState, c.state);
        EXPECT_FLOAT_EQ(fc->presetRollAngle, c.preset);
        EXPECT_NEAR(fc->rollAngleError, fc->rollAngle + c.preset, 1e-4f);
        EXPECT_NEAR(std::fabs(fc->commandRollRate), 10, 1e-4f) << "held at the balance rate";
        // Inside the break point the limit holds; beyond it the pilot takes over.
        fc->baseRollInput = -c.releaseInput * 0.5f;
        Frame();
        EXPECT_TRUE(fc->rollLimitActive);
        fc->baseRollInput = c.releaseInput;
        Frame();
        EXPECT_FALSE(fc->rollLimitActive);
        EXPECT_EQ(fc->bankState, FC::BankLimitState::Off);
        EXPECT_EQ(fc->presetRollAngle, 0.0f);
    }
}

TEST_F(FlightComputerTest, EngagedBankLimitHoldsAfterTheLimiterIsSwitchedOff) {
    fc->bankLimiter = FC::ControlState::Active;
    fc->rollAngleSolver.Kp = 1;
    Start(FC::AugmentationType::CommandAugmentation);
    Attitude(0, 320);
    fc->baseRollInput = 0.5f;
    Frame();
    ASSERT_TRUE(fc->rollLimitActive);
    fc->bankLimiter = FC::ControlState::Off;
    fc->baseRollInput = -1;
    Frame();
    EXPECT_TRUE(fc->rollLimitActive);
    EXPECT_NEAR(fc->rollAngleError, fc->rollAngle + 30, 1e-4f);
}

TEST_F(FlightComputerTest, HoldsCloseOnTheirAttitudeWithinTheBalanceRates) {
    fc->pitchHold = FC::ControlState::Active;
    fc->bankHold = FC::ControlState::Active;
    fc->commandPitchAngle = -5;
    fc->commandBankAngle = 12;
    fc->pitchAngleSolver.Kp = 1;
    fc->rollAngleSolver.Kp = 1;
    Start(FC::AugmentationType::CommandAugmentation);
    Attitude(8, 350);
    fc->basePitchInput = 1;  // the holds ignore the stick
    fc->baseRollInput = 1;
    Frame();
    EXPECT_NEAR(fc->pitchAngleError, 3, 0.011f);
    EXPECT_NEAR(fc->commandPitchRate, 3, 0.011f);
    EXPECT_NEAR(fc->rollAngleError, 2, 0.011f);
    EXPECT_NEAR(fc->commandRollRate, 2, 0.011f);
    fc->commandPitchAngle = 40;
    fc->commandBankAngle = -60;
    Frame();
    EXPECT_FLOAT_EQ(fc->commandPitchRate, 10.0f);
    EXPECT_FLOAT_EQ(fc->commandRollRate, -10.0f);
}
