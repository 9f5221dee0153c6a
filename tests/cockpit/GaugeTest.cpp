// Cockpit needles and levers against the flight data they show: the value each dial kind reads, the
// needle angles of the linear, altimeter, compass, support-needle and horizon mappings, the levers'
// deflections from the processed commands, the gear lever's easing and lamp, and the missing parts.
#include <gtest/gtest.h>

#include <cmath>

#include "cockpit/VantorDial.h"
#include "cockpit/VantorLever.h"
#include "core/VantorControlModule.h"
#include "core/VantorController.h"
#include "flightcomputer/VantorFlightComputer.h"
#include "ground/VantorActuator.h"
#include "host/math/Mathf.h"
#include "host/render/MeshRenderer.h"
#include "host/runtime/Log.h"
#include "host/runtime/Runtime.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/scene/Transform.h"
#include "powerplant/VantorTurboShaft.h"

namespace {

using namespace vantor;
using engine::Quaternion;
using engine::Vector3;

// Degrees between a part's rotation and the turn expected of it.
float Off(const engine::Transform* t, Quaternion expected) { return Quaternion::Angle(t->localRotation(), expected); }

// GoogleTest builds a new fixture for each test, so no flight value carries over. Tests write the
// aircraft's fields by hand, and the dials and levers pick them up through the links made in
// SetUp. The component pointers are null until SetUp has run.
struct CockpitFixture : ::testing::Test {
    // Declared before the runtime, so it is built first and destroyed after it.
    engine::LogCapture log;
    engine::Runtime runtime;
    engine::Scene* scene = nullptr;
    VantorController* controller = nullptr;
    VantorControlModule* data = nullptr;
    VantorFlightComputer* fc = nullptr;

    void SetUp() override {
        scene = runtime.SetScene(std::make_unique<engine::Scene>("cockpit"));
        // The aircraft's parts are only read: they stay switched off so that nothing of them runs.
        engine::GameObject* root = scene->CreateGameObject("Aircraft");
        // Done before the components are added, so they are never on an active object.
        root->SetActive(false);
        controller = root->AddComponent<VantorController>();
        data = root->AddComponent<VantorControlModule>();
        fc = root->AddComponent<VantorFlightComputer>();
        // A lever is handed just the controller, so these links are its way to the flight
        // computer's commands.
        controller->core = data;
        controller->flightComputer = fc;
    }

    // Leaves InitializeDial to the caller, because ranges, axes and directions have to be set
    // before it runs. The needle is mounted at 5 degrees and the support needle at none, which
    // tells a turn added to the mounting from one that replaces it.
    VantorDial* Dial(VantorDial::DialType type, bool withNeedle = true) {
        engine::GameObject* g = scene->CreateGameObject("Dial");
        auto* dial = g->AddComponent<VantorDial>();
        dial->dialType = type;
        dial->controller = controller;
        dial->dataLog = data;
        dial->rotationAxis = VantorDial::RotationAxis::Z;
        if (withNeedle) {
            engine::GameObject* needle = scene->CreateGameObject("Needle", &g->transform());
            needle->transform().SetLocalRotation(Quaternion::Euler(0, 0, 5));  // a mounting turn to keep
            dial->Needle = &needle->transform();
            engine::GameObject* support = scene->CreateGameObject("Support", &g->transform());
            dial->supportNeedle = &support->transform();
        }
        return dial;
    }
    // The mounting turn stands on the left, so the needle's own turn is about its mounted axis.
    // Valid after InitializeDial, which records baseNeedleRotation.
    static Quaternion Turned(const VantorDial& dial, float degrees, Vector3 axis = Vector3::forward()) {
        return dial.baseNeedleRotation * Quaternion::AngleAxis(degrees, axis);
    }
};

TEST_F(CockpitFixture, SpeedDialMapsItsRangeOntoItsSweepAndStopsAtTheEnd) {
    VantorDial* dial = Dial(VantorDial::DialType::Speed);
    dial->InitializeDial();
    struct Case {
        VantorDial::SpeedType unit;
        float metresPerSecond, value, angle;
    };
    // Defaults: 0-100 onto 0-360 degrees, clamped.
    const Case cases[] = {
        {VantorDial::SpeedType::Knots, 10 / 1.94384f, 10, 36},
        {VantorDial::SpeedType::Knots, 150 / 1.94384f, 100, 360},
        {VantorDial::SpeedType::Knots, -5, 0, 0},
        {VantorDial::SpeedType::MPH, 10, 22.3694f, 80.53f},
        {VantorDial::SpeedType::KPH, 10, 36, 129.6f},
    };
    // One dial serves all the cases, so the unit may change between updates without a new
    // InitializeDial. Worked through: 10 m/s is 22.3694 mph, and 22.3694 / 100 * 360 gives 80.53
    // degrees. 150 knots stops at 100 and so at 360 degrees, and a negative speed stops at 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << engine::EnumName(c.unit) << " " << c.metresPerSecond);
        dial->speedType = c.unit;
        data->forwardSpeed = c.metresPerSecond;
        dial->Update();
        EXPECT_NEAR(dial->currentValue, c.value, 0.01);
        // The angle is checked as a number too, since a needle at 360 degrees has the same
        // rotation as one at 0.
        EXPECT_NEAR(dial->NeedleAngle(), c.angle, 0.05);
        EXPECT_LT(Off(dial->Needle.get(), Turned(*dial, c.angle)), 0.05);
    }
    // The mounting turn stays under the needle's own.
    EXPECT_LT(Quaternion::Angle(dial->baseNeedleRotation, Quaternion::Euler(0, 0, 5)), 1e-3);
}

// A needle at rest is not turned again, which must not show: a needle turned by someone else, or a dial
// given another axis, is set again on the next update though its value did not move, and every update
// leaves exactly the rotation a fresh turn gives.
TEST_F(CockpitFixture, ARestingNeedleStillShowsItsValueAfterAnythingElseMovedIt) {
    VantorDial* dial = Dial(VantorDial::DialType::Altitude);
    dial->InitializeDial();
    // Works out both needles anew from the dial's present value and axes, so it can be called
    // after any of the changes below. The support needle makes one turn per 10 units of its value.
    const auto expectFresh = [&](const char* when) {
        const Quaternion needle = dial->baseNeedleRotation * Quaternion::AngleAxis(dial->NeedleAngle(), dial->axisRotation);
        const Quaternion support = dial->baseSupportNeedleRotation *
                                   Quaternion::AngleAxis(dial->currentSupportValue / 10 * 360, dial->supportAxisRotation);
        // Compared exactly, not within a tolerance: an update that skips the turn must leave the
        // very same floats as one that makes it. The expected product is normalized to match what
        // the transform holds.
        EXPECT_EQ(dial->Needle->localRotation(), needle.normalized()) << when;
        EXPECT_EQ(dial->supportNeedle->localRotation(), support.normalized()) << when;
    };
    data->currentAltitude = 4000;
    dial->Update();
    expectFresh("first update");
    dial->Update();
    expectFresh("at rest");
    // Both needles are moved while the altitude stays at 4000, so a check of the value alone would
    // leave them wrong.
    dial->Needle->SetLocalRotation(Quaternion::identity());
    dial->supportNeedle->SetLocalRotation(Quaternion::Euler(10, 0, 0));
    dial->Update();
    expectFresh("after a foreign turn");
    // The axis changes without another InitializeDial, and the value still has not moved. The
    // update has to notice the axis by itself.
    dial->axisRotation = Vector3::right();
    dial->Update();
    expectFresh("about another axis");
    // Half a metre is about 1.6 ft, or 0.0016 on a dial that counts thousands of feet. Even so
    // small a step must not pass for rest.
    data->currentAltitude = 4000.5f;
    dial->Update();
    expectFresh("after the value moved");
}

TEST_F(CockpitFixture, ANeedleTurningCcwAboutZIsClockwiseToThePilot) {
    // The pilot looks along +z; the default aircraft's needles use this sense.
    VantorDial* dial = Dial(VantorDial::DialType::Speed);
    dial->direction = VantorDial::RotationDirection::CCW;
    // Cleared before InitializeDial so that the recorded mounting is no turn at all, and the
    // needle's up starts at exactly 12 o'clock.
    dial->Needle->SetLocalRotation(Quaternion::identity());
    dial->InitializeDial();
    data->forwardSpeed = 25 / 1.94384f;  // a quarter of the sweep
    dial->Update();
    const Vector3 tip = dial->Needle->localRotation() * Vector3::up();
    EXPECT_NEAR(tip.x, 1, 1e-4);  // 12 o'clock to 3 o'clock
    EXPECT_NEAR(tip.y, 0, 1e-4);
}

TEST_F(CockpitFixture, AltimeterTurnsOncePer10000FeetWithItsSupportOncePer100000) {
    VantorDial* dial = Dial(VantorDial::DialType::Altitude);
    // Free lets the needle run by its own 10-unit turn: 10 thousand feet gives 360 degrees, where
    // the 0-100 range would give 36.
    dial->rotationMode = VantorDial::RotationMode::Free;
    dial->supportRotationAxis = VantorDial::RotationAxis::Z;
    dial->InitializeDial();
    data->currentAltitude = 3048;  // 10 000 ft
    dial->Update();
    EXPECT_NEAR(dial->currentValue, 10, 1e-3);
    EXPECT_EQ(dial->currentSupportValue, 1);
    // Only the number tells a full turn from none here; the needle's rotation looks the same for
    // both.
    EXPECT_NEAR(dial->NeedleAngle(), 360, 0.01);
    EXPECT_LT(Off(dial->supportNeedle.get(), Quaternion::AngleAxis(36, Vector3::forward())), 0.01);

    // The support value moves in whole tens of thousands: 2.5 thousand feet leaves it at 0, where
    // a continuous one would stand at 0.25 and turn by 9 degrees.
    data->currentAltitude = 762;  // 2500 ft: a quarter turn, the support needle at rest
    dial->Update();
    EXPECT_LT(Off(dial->Needle.get(), Turned(*dial, 90)), 0.01);
    EXPECT_LT(Off(dial->supportNeedle.get(), Quaternion::identity()), 0.01);
}

TEST_F(CockpitFixture, EngineDialsReadTheTurbineAndTurnTheirSupportNeedles) {
    engine::GameObject* turbine = scene->CreateGameObject("Turbine");
    // The shaft is switched off so that it does not run and overwrite the temperature and speed
    // set by hand below.
    turbine->SetActive(false);
    auto* shaft = turbine->AddComponent<VantorTurboShaft>();

    VantorDial* egt = Dial(VantorDial::DialType::EGT);
    egt->engineType = VantorDial::EngineType::TurboShaft;
    egt->shaft = shaft;
    egt->supportRotationAxis = VantorDial::RotationAxis::Z;
    egt->InitializeDial();
    // The main value is in hundreds, 845 / 100 = 8.45. The support needle takes what is left above
    // the last full hundred, in tens: 45 / 10 = 4.5, which is 4.5 / 10 * 360 = 162 degrees.
    shaft->Te = 845;
    egt->Update();
    EXPECT_NEAR(egt->currentValue, 8.45, 1e-4);
    EXPECT_NEAR(egt->currentSupportValue, 4.5, 1e-4);
    EXPECT_LT(Off(egt->supportNeedle.get(), Quaternion::AngleAxis(162, Vector3::forward())), 0.01);
    EXPECT_LT(Off(egt->Needle.get(), Turned(*egt, 8.45f * 3.6f)), 0.01);
    shaft->Te = -20;  // a cold morning reads the bottom of the scale
    egt->Update();
    EXPECT_EQ(egt->currentValue, 0);
    EXPECT_EQ(egt->currentSupportValue, 0);

    VantorDial* rpm = Dial(VantorDial::DialType::RPM);
    rpm->engineType = VantorDial::EngineType::TurboShaft;
    rpm->shaft = shaft;
    rpm->InitializeDial();
    // A core factor of 0.974 reads as 97.4 percent. The support value is the whole units digit, 7,
    // with the 0.4 dropped, unlike the EGT dial, which keeps its fraction.
    shaft->core.coreFactor = 0.974f;
    rpm->Update();
    EXPECT_NEAR(rpm->currentValue, 97.4, 1e-3);
    EXPECT_EQ(rpm->currentSupportValue, 7);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(CockpitFixture, EachDialKindReadsItsValue) {
    controller->fuelLevel = 200;
    controller->fuelSystem.engineConsumption = 0.05f;
    data->verticalSpeed = 5.08f;  // 1000 ft/min
    data->bankAngle = -30;
    data->headingDirection = 270;
    struct Case {
        VantorDial::DialType type;
        VantorDial::FuelType fuel;
        // The multiplier divides the reading: 200 kg is 440.924 lb, and with 10 it shows 44.0924.
        // The value is what remains after clamping to the default 0-100.
        float multiplier, value;
    };
    // A bank of -30 reads 30, so the sign is dropped before the clamp, which would otherwise leave
    // 0. A flow of 0.05 with a multiplier of 0.01 reads 5.
    const Case cases[] = {
        {VantorDial::DialType::Fuel, VantorDial::FuelType::kiloGrams, 1, 100},   // clamped to the range
        {VantorDial::DialType::Fuel, VantorDial::FuelType::Pounds, 10, 44.0924f},
        {VantorDial::DialType::Fuel, VantorDial::FuelType::Gallons, 1, 52.8344f},
        {VantorDial::DialType::FuelFlow, VantorDial::FuelType::Pounds, 0.001f, 100},  // 110 lb: clamped
        {VantorDial::DialType::FuelFlow, VantorDial::FuelType::kiloGrams, 0.01f, 5},
        {VantorDial::DialType::VerticalSpeed, VantorDial::FuelType::kiloGrams, 1, 1.00006f},
        {VantorDial::DialType::BankLevel, VantorDial::FuelType::kiloGrams, 1, 30},
        {VantorDial::DialType::Compass, VantorDial::FuelType::kiloGrams, 1, 100},  // the default range clamps it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << engine::EnumName(c.type) << " " << engine::EnumName(c.fuel));
        // A new dial for each case, set up after its fuel type and multiplier are in place.
        VantorDial* dial = Dial(c.type);
        dial->fuelType = c.fuel;
        dial->multiplier = c.multiplier;
        dial->InitializeDial();
        dial->Update();
        EXPECT_NEAR(dial->currentValue, c.value, 1e-3);
    }
    // A compass given its full circle turns by the heading itself.
    VantorDial* compass = Dial(VantorDial::DialType::Compass);
    // With 0-360 mapped onto the 0-360 degree sweep, one degree of heading is one degree of
    // needle. Under the default maximum, 270 would stop at 100.
    compass->MaximumValue = 360;
    compass->InitializeDial();
    compass->Update();
    EXPECT_LT(Off(compass->Needle.get(), Turned(*compass, 270)), 0.01);
}

TEST_F(CockpitFixture, HorizonBallTurnsByTheAircraftsAttitude) {
    VantorDial* ball = Dial(VantorDial::DialType::ArtificialHorizon);
    ball->yawRotationAxis = VantorDial::RotationAxis::Y;
    ball->pitchRotationAxis = VantorDial::RotationAxis::X;
    // CCW negates the pitch alone, which is why 10 degrees of nose attitude appears as -10 in the
    // expected turn while yaw and roll keep their signs.
    ball->pitchDirection = VantorDial::RotationDirection::CCW;
    ball->rollRotationAxis = VantorDial::RotationAxis::Z;
    ball->InitializeDial();
    controller->transform()->SetLocalRotation(Quaternion::Euler(10, 30, -20));
    ball->Update();
    // The order is mounting, yaw, pitch, roll. Turns about different axes do not commute, so
    // another order gives another attitude for the same three angles.
    const Quaternion expected = ball->baseNeedleRotation * Quaternion::AngleAxis(30, Vector3::up()) *
                                Quaternion::AngleAxis(-10, Vector3::right()) *
                                Quaternion::AngleAxis(-20, Vector3::forward());
    EXPECT_LT(Off(ball->Needle.get(), expected), 0.05);
}

TEST_F(CockpitFixture, DialWithoutNeedleReportsOnceAndStillReads) {
    VantorDial* dial = Dial(VantorDial::DialType::Speed, false);
    dial->InitializeDial();
    // The log is never cleared in this test, so the counts below run on: one error for each of the
    // three dials.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Needle for Dial Dial has not been assigned"));
    data->forwardSpeed = 10;
    // The reading does not depend on the needle: 10 m/s still becomes 19.4384 knots.
    dial->Update();
    EXPECT_NEAR(dial->currentValue, 19.4384, 1e-3);

    // A zero divisor would turn the needle by NaN: refused at set-up, the needle stays as mounted.
    VantorDial* broken = Dial(VantorDial::DialType::Fuel);
    broken->multiplier = 0;
    broken->InitializeDial();
    // Updating after the refused set-up must neither log again nor move the needle off its 5
    // degree mounting.
    broken->Update();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
    EXPECT_LT(Off(broken->Needle.get(), Quaternion::Euler(0, 0, 5)), 1e-3);

    // An engine gauge without its engine says so once and rests.
    VantorDial* rpm = Dial(VantorDial::DialType::RPM);
    rpm->engineType = VantorDial::EngineType::TurboShaft;
    rpm->InitializeDial();
    // Several updates show that the missing engine is not reported on each frame; the total rises
    // by one in all.
    for (int i = 0; i < 3; ++i) rpm->Update();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
    EXPECT_EQ(rpm->currentValue, 0);
}

// Adds levers to the same aircraft. As with Dial, the helper leaves InitializeLever to the test,
// which first sets travel, axes and parts. The arm rests at -10 degrees, so a lever that forgets
// its mounting turn fails the comparisons.
struct LeverFixture : CockpitFixture {
    VantorLever* Lever(VantorLever::LeverType type) {
        engine::GameObject* g = scene->CreateGameObject("Lever");
        auto* lever = g->AddComponent<VantorLever>();
        lever->leverType = type;
        lever->controller = controller;
        engine::GameObject* arm = scene->CreateGameObject("Arm", &g->transform());
        arm->transform().SetLocalRotation(Quaternion::Euler(-10, 0, 0));
        lever->lever = &arm->transform();
        return lever;
    }
};

TEST_F(LeverFixture, CollectiveAndThrottleFollowTheirCommandsWithinTheirTravel) {
    VantorLever* collective = Lever(VantorLever::LeverType::Collective);
    VantorLever* throttle = Lever(VantorLever::LeverType::Throttle);
    for (VantorLever* l : {collective, throttle}) {
        l->maximumDeflection = 20;
        l->InitializeLever();
    }
    const Quaternion base = Quaternion::Euler(-10, 0, 0);
    // Each pair is a command and the deflection expected for 20 degrees of travel: 0.5 gives 10,
    // 1.4 is held to 1 and gives 20, and -0.3 is held to 0.
    const float commands[][2] = {{0.5f, 10}, {1.4f, 20}, {-0.3f, 0}, {0, 0}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c[0]);
        fc->processedCollective = c[0];
        fc->processedThrottle = c[0];
        collective->Update();
        throttle->Update();
        EXPECT_FLOAT_EQ(collective->collectiveAmount, c[1]);
        EXPECT_FLOAT_EQ(throttle->throttleAmount, c[1]);
        for (VantorLever* l : {collective, throttle})
            EXPECT_LT(Off(l->lever.get(), base * Quaternion::AngleAxis(c[1], Vector3::right())), 0.01);
    }
}

// A control held still is not turned again; turned by someone else meanwhile, it is set back on the next
// update to exactly the rotation a fresh turn gives.
TEST_F(LeverFixture, ARestingLeverOrPedalIsSetAgainAfterSomeoneElseTurnedIt) {
    VantorLever* collective = Lever(VantorLever::LeverType::Collective);
    VantorLever* throttle = Lever(VantorLever::LeverType::Throttle);
    VantorLever* pedals = Lever(VantorLever::LeverType::Pedal);
    // Hinged pedals rotate, so foreign turns can be tried on them as on the arms.
    pedals->pedalType = VantorLever::PedalType::Hinged;
    pedals->pedalMode = VantorLever::PedalMode::Combined;  // both by the same angle about their own axes
    pedals->leftPedal = &scene->CreateGameObject("Left")->transform();
    pedals->rightPedal = &scene->CreateGameObject("Right")->transform();
    for (VantorLever* l : {collective, throttle, pedals}) {
        l->maximumDeflection = 20;
        l->InitializeLever();
    }
    fc->processedCollective = fc->processedThrottle = 0.5f;
    fc->processedYaw = 0.25f;
    const Quaternion base = Quaternion::Euler(-10, 0, 0);
    // The deflections are the commands times the 20 degrees of travel: 0.5 gives 10 for the two
    // arms and 0.25 gives 5 for the pedals. As for the dials, equality is exact.
    const auto expectFresh = [&](const char* when) {
        for (VantorLever* l : {collective, throttle})
            EXPECT_EQ(l->lever->localRotation(), (base * Quaternion::AngleAxis(10, l->axisRotation)).normalized())
                << when;
        const auto pedal = [](Quaternion rest, float angle, Vector3 axis) {
            return (rest * Quaternion::AngleAxis(angle, axis)).normalized();
        };
        EXPECT_EQ(pedals->rightPedal->localRotation(),
                  pedal(pedals->baseRightPedalRotation, 5, pedals->rightAxisRotation)) << when;
        // The angle has the same sign as on the right pedal; any difference in sense between the
        // two sits in leftAxisRotation.
        EXPECT_EQ(pedals->leftPedal->localRotation(),
                  pedal(pedals->baseLeftPedalRotation, 5, pedals->leftAxisRotation)) << when;
    };
    // The second pass updates with unchanged commands, so it covers the path on which nothing
    // needs turning.
    for (const char* when : {"first update", "at rest"}) {
        for (VantorLever* l : {collective, throttle, pedals}) l->Update();
        expectFresh(when);
    }
    // The commands stay as they were, so the levers have to compare the parts' actual rotations to
    // see that something moved them.
    for (VantorLever* l : {collective, throttle}) l->lever->SetLocalRotation(Quaternion::identity());
    pedals->rightPedal->SetLocalRotation(Quaternion::Euler(0, 30, 0));
    pedals->leftPedal->SetLocalRotation(Quaternion::Euler(0, -30, 0));
    for (VantorLever* l : {collective, throttle, pedals}) l->Update();
    expectFresh("after a foreign turn");
}

TEST_F(LeverFixture, StickTiltsByPitchAndRollAndAYokeTakesTheRoll) {
    fc->processedPitch = 0.5f;
    fc->processedRoll = -1;
    const Quaternion base = Quaternion::Euler(-10, 0, 0);
    // Full left-hand command times 15 degrees of roll travel is -15; half pitch times 12 is 6.
    const Quaternion r = Quaternion::AngleAxis(-15, Vector3::forward());
    const Quaternion p = Quaternion::AngleAxis(6, Vector3::right());

    VantorLever* stick = Lever(VantorLever::LeverType::Stick);
    stick->MaximumPitchDeflection = 12;
    stick->MaximumRollDeflection = 15;
    stick->InitializeLever();
    stick->Update();
    // Roll is applied before pitch, on top of the mounting. Swapping the two would tilt the stick
    // differently whenever both are non-zero.
    EXPECT_LT(Off(stick->lever.get(), base * r * p), 0.01);

    VantorLever* column = Lever(VantorLever::LeverType::Stick);
    column->stickType = VantorLever::StickType::Yoke;
    column->MaximumPitchDeflection = 12;
    column->MaximumRollDeflection = 15;
    // A child of the column, so the wheel is carried along by the pitch and its own local rotation
    // holds the roll alone. It starts unturned, hence no mounting turn in its check.
    engine::GameObject* wheel = scene->CreateGameObject("Wheel", &column->lever->gameObject()->transform());
    column->yoke = &wheel->transform();
    column->InitializeLever();
    column->Update();
    EXPECT_LT(Off(column->lever.get(), base * p), 0.01);
    EXPECT_LT(Off(column->yoke.get(), r), 0.01);
}

TEST_F(LeverFixture, PedalsMoveOppositely) {
    // Builds a complete pedal set at 0.1 m either side of the centre, with 15 degrees of travel.
    // The places are set before InitializeLever so that sliding can start from them.
    auto pedals = [&](VantorLever::PedalType type, VantorLever::PedalMode mode) {
        engine::GameObject* g = scene->CreateGameObject("Pedals");
        auto* lever = g->AddComponent<VantorLever>();
        lever->leverType = VantorLever::LeverType::Pedal;
        lever->pedalType = type;
        lever->pedalMode = mode;
        lever->controller = controller;
        lever->maximumDeflection = 15;
        lever->leftPedal = &scene->CreateGameObject("Left", &g->transform())->transform();
        lever->rightPedal = &scene->CreateGameObject("Right", &g->transform())->transform();
        lever->leftPedal->SetLocalPosition({-0.1f, 0, 0});
        lever->rightPedal->SetLocalPosition({0.1f, 0, 0});
        lever->InitializeLever();
        return lever;
    };
    fc->processedYaw = 0.6f;
    // Hinged and combined: the same angle about the oppositely sensed left axis.
    VantorLever* hinged = pedals(VantorLever::PedalType::Hinged, VantorLever::PedalMode::Combined);
    hinged->Update();
    // 0.6 of the yaw command times 15 degrees of travel is 9.
    EXPECT_FLOAT_EQ(hinged->currentPedalDeflection, 9);
    EXPECT_LT(Off(hinged->rightPedal.get(), Quaternion::AngleAxis(9, Vector3::right())), 0.01);
    EXPECT_LT(Off(hinged->leftPedal.get(), Quaternion::AngleAxis(-9, Vector3::right())), 0.01);
    // In Individual mode the left pedal turns by +9 about the same axis, where Combined gave it
    // -9.
    VantorLever* individual = pedals(VantorLever::PedalType::Hinged, VantorLever::PedalMode::Individual);
    individual->Update();
    EXPECT_LT(Off(individual->leftPedal.get(), Quaternion::AngleAxis(9, Vector3::right())), 0.01);

    // Sliding: 10 hundredths of a metre at full pedal, one forward and one back.
    VantorLever* sliding = pedals(VantorLever::PedalType::Sliding, VantorLever::PedalMode::Combined);
    // For sliding pedals these axes give the direction of travel. The helper has already run
    // InitializeLever with the default axes, so it has to run again for Z to take effect.
    sliding->rightRotationAxis = sliding->leftRotationAxis = VantorLever::RotationAxis::Z;
    sliding->InitializeLever();
    sliding->Update();
    EXPECT_FLOAT_EQ(sliding->rudderInput, 0.6f);
    // 0.6 of the 0.1 m travel is 0.06 m.
    EXPECT_NEAR(sliding->currentDistance, 0.06, 1e-6);
    EXPECT_NEAR(sliding->rightPedal->localPosition().z, 0.06, 1e-6);
    EXPECT_NEAR(sliding->leftPedal->localPosition().z, -0.06, 1e-6);
    // The slide is added to the rest position: z changes and the sideways offset stays.
    EXPECT_NEAR(sliding->leftPedal->localPosition().x, -0.1, 1e-6);
}

TEST_F(LeverFixture, GearLeverEasesToItsPositionAndItsLampShowsTheGear) {
    VantorLever* gear = Lever(VantorLever::LeverType::GearIndicator);
    gear->maximumDeflection = 30;
    auto* lamp = scene->CreateGameObject("Lamp")->AddComponent<engine::MeshRenderer>();
    gear->bulbMaterial = lamp;
    gear->InitializeLever();
    // The gear actuator, once there is one, is what says where the gear is.
    engine::GameObject* legs = scene->CreateGameObject("Gear");
    // Switched off so that the actuator does not run and the state written by hand stays put
    // between frames.
    legs->SetActive(false);
    auto* actuator = legs->AddComponent<VantorActuator>();
    controller->gearActuator = actuator;
    actuator->actuatorState = VantorActuator::ActuatorState::Disengaged;  // retracted
    // The lever starts where a retracted gear holds it, at its full 30 degrees, so the first frame
    // has nothing to ease and shows just the red lamp.
    gear->currentGearRotation = 30;
    // Run as a frame and not by a bare Update, because the easing depends on the time step.
    runtime.Frame(0.02f);
    EXPECT_FLOAT_EQ(gear->currentGearRotation, 30);
    EXPECT_EQ(lamp->material.GetColor("_Color"), engine::Color::red());

    actuator->actuatorState = VantorActuator::ActuatorState::Engaged;  // down
    runtime.Frame(0.02f);
    // Each frame covers 2 * 0.02 = 4 percent of the way left to the target, now 0: 30 becomes 28.8
    // and then 27.648. The lever nears its stop without passing it.
    EXPECT_NEAR(gear->currentGearRotation, 30 * (1 - 2 * 0.02), 1e-4);
    runtime.Frame(0.02f);
    EXPECT_NEAR(gear->currentGearRotation, 30 * (1 - 0.04) * (1 - 0.04), 1e-4);
    const engine::Color glow = lamp->material.GetColor("_EmissionColor");
    EXPECT_EQ(lamp->material.GetColor("_Color"), engine::Color::green());
    EXPECT_NEAR(glow.g, engine::Mathf::LinearToGammaSpace(10), 1e-5);
    // Pins the conversion itself, so the check above cannot agree with a wrong curve: 1.055 *
    // 10^(1/2.4) - 0.055 = 2.699. The glow may exceed 1.
    EXPECT_NEAR(engine::Mathf::LinearToGammaSpace(10), 2.699, 1e-3);
    EXPECT_EQ(glow.r, 0);
    EXPECT_LT(Off(gear->lever.get(), Quaternion::Euler(-10, 0, 0) * Quaternion::AngleAxis(
                                         gear->currentGearRotation, Vector3::right())), 0.01);
}

TEST_F(LeverFixture, LeverWithoutItsPartsReportsAndStaysStill) {
    VantorLever* yoke = Lever(VantorLever::LeverType::Stick);
    yoke->stickType = VantorLever::StickType::Yoke;  // but no yoke
    yoke->InitializeLever();
    // Built by hand with neither pedal assigned, as the second faulty lever.
    engine::GameObject* g = scene->CreateGameObject("Pedals");
    auto* pedals = g->AddComponent<VantorLever>();
    pedals->leverType = VantorLever::LeverType::Pedal;
    pedals->controller = controller;
    pedals->InitializeLever();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
    // The second "Lever" in the message is the name of the game object.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Prerequisites not met on Lever Lever....yoke not assigned"));
    // Full commands, so that a lever that went on despite its failed set-up would have a movement
    // to make.
    fc->processedRoll = 1;
    fc->processedYaw = 1;
    runtime.Frame(0.02f);  // nothing is dereferenced
    EXPECT_LT(Off(yoke->lever.get(), Quaternion::Euler(-10, 0, 0)), 1e-3);
}

}  // namespace
