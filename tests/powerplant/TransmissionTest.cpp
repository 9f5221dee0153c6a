// The transmission: gear ratios, clutch, the drivetrain speed integration, the loads handed to the
// engines, the rotor brake, the warning flags and the prerequisites.
#include <gtest/gtest.h>

#include "core/VantorController.h"
#include "host/runtime/Log.h"
#include "host/runtime/Runtime.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "powerplant/VantorTransmission.h"
#include "powerplant/VantorTurboShaft.h"
#include "rotor/VantorRotor.h"

using namespace engine;
using namespace vantor;

namespace {

constexpr float kDt = 0.02f;
constexpr float kToRpm = 9.549296f;

struct TransmissionFixture : ::testing::Test {
    Runtime runtime;
    Scene* scene = nullptr;
    VantorController* controller = nullptr;
    VantorRotor* mainRotor = nullptr;
    VantorRotor* tailRotor = nullptr;
    VantorTurboShaft* engineA = nullptr;
    VantorTurboShaft* engineB = nullptr;
    VantorTransmission* gearbox = nullptr;

    void SetUp() override {
        scene = runtime.SetScene(std::make_unique<Scene>("transmission"));
        // Off, so that nothing but the calls below moves anything.
        GameObject* aircraft = scene->CreateGameObject("Helicopter");
        aircraft->SetActive(false);
        controller = aircraft->AddComponent<VantorController>();
        auto part = [&](const char* name) { return scene->CreateGameObject(name, &aircraft->transform()); };
        mainRotor = part("MainRotor")->AddComponent<VantorRotor>();
        mainRotor->funcionalRPM = 300;
        mainRotor->Inertia = 2000;
        tailRotor = part("TailRotor")->AddComponent<VantorRotor>();
        tailRotor->rotorType = VantorRotor::RotorType::TailRotor;
        tailRotor->funcionalRPM = 2000;
        tailRotor->Inertia = 9;
        engineA = part("EngineA")->AddComponent<VantorTurboShaft>();
        engineB = part("EngineB")->AddComponent<VantorTurboShaft>();
        for (VantorTurboShaft* e : {engineA, engineB}) {
            e->core.functionalRPM = 6000;
            e->core.maximumRPM = 6000;
        }
        gearbox = part("Transmission")->AddComponent<VantorTransmission>();
        gearbox->helicopter = controller;
        gearbox->primaryRotor = mainRotor;
        gearbox->secondaryRotor = tailRotor;
        gearbox->shaftEngineA = engineA;
    }

    void Twin() {
        gearbox->systemType = VantorTransmission::SystemType::MultiEngine;
        gearbox->shaftEngineB = engineB;
    }
    // Engines running at a speed and offering a power each.
    void Run(VantorTurboShaft* e, float rpm, float pt) {
        e->core.active = true;
        e->core.CurrentEngineState = VantorEngineCore::EngineState::Active;
        e->core.coreRPM = rpm;
        e->Pt = pt;
    }
    void Off(VantorTurboShaft* e, float rpm = 0) {
        e->core.active = false;
        e->core.CurrentEngineState = VantorEngineCore::EngineState::Off;
        e->core.coreRPM = rpm;
        e->Pt = 1;
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) gearbox->UpdateTransmission(kDt);
    }
};

TEST_F(TransmissionFixture, RatiosTurnRatedEngineSpeedIntoEveryRotorsRatedSpeed) {
    gearbox->InitializeTransmission();
    ASSERT_TRUE(gearbox->ready());
    EXPECT_FLOAT_EQ(gearbox->norminalRPM, 6000);
    EXPECT_FLOAT_EQ(gearbox->primaryRotorRatio, 20);
    EXPECT_FLOAT_EQ(mainRotor->coreRatio, 20);
    EXPECT_FLOAT_EQ(gearbox->secondaryRotorRatio, 3);
    EXPECT_FLOAT_EQ(tailRotor->coreRatio, 3);
    EXPECT_FLOAT_EQ(gearbox->totalInertia, 2000.0f / 400 + 9.0f / 9);

    // Below rated speed every rotor turns proportionally slower; the engines speeding up take them along.
    Run(engineA, 4500, 300);
    Step();
    EXPECT_TRUE(gearbox->torqueEngaged);
    EXPECT_NEAR(mainRotor->coreRPM, 225, 1e-3);
    EXPECT_NEAR(tailRotor->coreRPM, 1500, 1e-2);
    Run(engineA, 6000, 400);
    Step();
    EXPECT_TRUE(gearbox->torqueEngaged);
    EXPECT_NEAR(mainRotor->coreRPM, 300, 1e-3);
    EXPECT_NEAR(tailRotor->coreRPM, 2000, 1e-2);
}

TEST_F(TransmissionFixture, ClutchNeedsPowerAndHalfTheRatedSpeed) {
    gearbox->InitializeTransmission();
    struct Case {
        float rpm, power;
        bool engaged;
    };
    const Case cases[] = {{6000, 10, false}, {6000, 10.5f, true}, {3000, 400, false}, {3001, 400, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rpm);
        gearbox->Omega = 0;  // rotors at rest, so only the clutch decides (not the freewheel)
        Run(engineA, c.rpm, c.power);
        Step();
        EXPECT_EQ(gearbox->torqueEngaged, c.engaged);
    }
}

TEST_F(TransmissionFixture, QuickOrHotStartCouplesAtOnceColdStartSpinsUpAtLoadOverInertia) {
    gearbox->InitializeTransmission();
    mainRotor->Torque = 3000;  // N m, 150 at the engine shaft
    Run(engineA, 6000, 400);
    Step();
    EXPECT_FLOAT_EQ(gearbox->Omega, 6000 / kToRpm);  // quick start (the default)

    SetUp();
    controller->quickStart = VantorFlightComputer::ControlState::Off;
    controller->startMode = VantorController::StartMode::Hot;
    gearbox->InitializeTransmission();
    Run(engineA, 6000, 400);
    Step();
    EXPECT_FLOAT_EQ(gearbox->Omega, 6000 / kToRpm);  // hot start

    SetUp();
    controller->quickStart = VantorFlightComputer::ControlState::Off;
    gearbox->InitializeTransmission();
    mainRotor->Torque = 3000;
    Run(engineA, 6000, 400);
    Step();  // first step: no load yet, so the engines' torque spins the drivetrain up
    const float omegar = 6000 / kToRpm;
    EXPECT_NEAR(gearbox->Omega, 400.0f * 30 * 1000 / (6000 * 3.1415927f) / 6.0f * kDt, 1e-4);
    float previous = gearbox->Omega;
    int steps = 1;
    while (gearbox->Omega < omegar && steps < 10000) {
        const float loadBefore = gearbox->totalLoad;
        Step();
        ++steps;
        ASSERT_FLOAT_EQ(gearbox->powerLoad, loadBefore);  // spin-up at the last step's load
        ASSERT_GE(gearbox->Omega, previous);
        ASSERT_LE(gearbox->Omega, omegar);
        if (gearbox->Omega < omegar) {
            ASSERT_NEAR(gearbox->Omega - previous, gearbox->powerLoad / gearbox->totalInertia * kDt, 1e-3);
        }
        previous = gearbox->Omega;
    }
    EXPECT_FLOAT_EQ(gearbox->Omega, omegar);
    // 150 N m plus friction over 6 kg m^2: 628 rad/s in about 23 s.
    EXPECT_NEAR(steps * kDt, 23, 1.5);
    EXPECT_NEAR(mainRotor->coreRPM, 300, 1e-3);
}

TEST_F(TransmissionFixture, RunningEnginesCarryTheLoadAndReportPower) {
    gearbox->InitializeTransmission();
    mainRotor->Torque = -6000;  // the sign of the rotor's torque does not matter
    tailRotor->Torque = 300;
    Run(engineA, 6000, 400);
    Step(3);  // the engines get the load of the step before
    const float omega = 6000 / kToRpm;
    const float load = 6000.0f / 20 + 300.0f / 3 + 0.05f * omega;
    EXPECT_NEAR(gearbox->totalLoad, load, 1e-2);
    EXPECT_TRUE(engineA->core.torqueEngaged);
    EXPECT_NEAR(engineA->core.inputLoad, load, 1e-2);
    EXPECT_NEAR(gearbox->requiredPower, load * omega / 1000, 1e-2);
    EXPECT_NEAR(gearbox->excessPower, 400 - load * omega / 1000, 1e-2);
    EXPECT_FALSE(gearbox->rotorOvertorque);

    Run(engineA, 6000, 200);
    Step();
    EXPECT_TRUE(gearbox->rotorOvertorque);
}

TEST_F(TransmissionFixture, EnginesOffTheDrivetrainCoastsDownUnderLoadWithTheRotorBrake) {
    gearbox->InitializeTransmission();
    mainRotor->Torque = 2000;
    Run(engineA, 6000, 400);
    Step(2);
    Off(engineA);
    Step();
    EXPECT_FALSE(gearbox->torqueEngaged);
    int steps = 0;
    bool braked = false;
    while (gearbox->Omega > 0 && steps < 100000) {
        const float before = gearbox->Omega;
        Step();
        ++steps;
        // The brake holds only while the rotors outrun the engines below the auto-brake speed.
        ASSERT_EQ(gearbox->brakeEngaged, before < 1500 / kToRpm && before > 0);
        braked |= gearbox->brakeEngaged;
        if (gearbox->Omega > 0) {
            ASSERT_NEAR(before - gearbox->Omega, gearbox->deltaOmegal, 1e-4);
        }
    }
    EXPECT_TRUE(braked);
    EXPECT_EQ(gearbox->Omega, 0);
    EXPECT_EQ(mainRotor->coreRPM, 0);
}

TEST_F(TransmissionFixture, TwinWithOneEngineOutRunsAtTheRunningEnginesSpeed) {
    Twin();
    gearbox->InitializeTransmission();
    ASSERT_TRUE(gearbox->ready());
    mainRotor->Torque = 4000;
    Run(engineA, 6000, 300);
    Run(engineB, 6000, 300);
    Step(3);
    EXPECT_FLOAT_EQ(gearbox->functionalRPM, 6000);
    EXPECT_FLOAT_EQ(gearbox->availablePower, 600);
    EXPECT_NEAR(engineA->core.inputLoad, gearbox->totalLoad / 2, 1e-3);
    EXPECT_NEAR(engineB->core.inputLoad, gearbox->totalLoad / 2, 1e-3);

    // Engine B shuts down and spins down: it neither drives nor takes load.
    Off(engineB, 5000);
    Step(2);
    EXPECT_FLOAT_EQ(gearbox->functionalRPM, 6000);
    EXPECT_NEAR(mainRotor->coreRPM, 300, 1e-3);
    EXPECT_NEAR(engineA->core.inputLoad, gearbox->totalLoad, 1e-3);
    EXPECT_NEAR(gearbox->singleEngineLoad, gearbox->totalLoad, 1e-3);

    // Both shut down together: the drivetrain follows their average, never their sum.
    Off(engineA, 4000);
    Off(engineB, 3000);
    Step();
    EXPECT_FLOAT_EQ(gearbox->functionalRPM, 3500);
}

// The freewheel: engines drive the rotors but never hold them back, and a rotor the airflow drives keeps the
// drivetrain turning, up to the drivetrain's own speed limit.
TEST_F(TransmissionFixture, FreewheelLetsTheRotorsOutrunTheEngines) {
    gearbox->InitializeTransmission();
    mainRotor->direction = 1;
    mainRotor->Torque = 2000;  // absorbing power: 100 N m at the engine shaft
    Run(engineA, 6000, 400);
    Step(3);
    const float rated = 6000 / kToRpm;
    EXPECT_FLOAT_EQ(gearbox->Omega, rated);
    // The engine sags to two thirds of its speed at once: the rotors slow only at their own load over inertia.
    Run(engineA, 4000, 400);
    Step();
    EXPECT_FALSE(gearbox->torqueEngaged);
    EXPECT_NEAR(gearbox->Omega, rated - gearbox->totalLoad / gearbox->totalInertia * kDt, 1e-3);
    EXPECT_GT(gearbox->Omega, 0.99f * rated);
    Step();  // the engines hear of the released clutch at their next exchange
    EXPECT_FALSE(engineA->core.torqueEngaged) << "an overrunning rotor is no load on the engine";
    // The airflow drives the rotor (its torque reversed): the drivetrain speeds up, to its limit and no further.
    mainRotor->Torque = -20000;
    Step(200);
    EXPECT_FLOAT_EQ(gearbox->Omega, 1.02f * rated);
    EXPECT_NEAR(mainRotor->coreRPM, 1.02f * 300, 1e-2);
    // The engine back at speed takes over again.
    mainRotor->Torque = 2000;
    Run(engineA, 6000, 400);
    Step(200);
    EXPECT_TRUE(gearbox->torqueEngaged);
    EXPECT_NEAR(gearbox->Omega, rated, 1e-3);
    // Both engines stopped, the rotor absorbing: it coasts down at load over inertia, never dragged by the engines.
    Twin();
    gearbox->InitializeTransmission();
    Run(engineA, 6000, 400);
    Run(engineB, 6000, 400);
    Step(3);
    Off(engineA, 3000);
    Off(engineB, 3000);
    const float before = gearbox->Omega;
    Step();
    EXPECT_NEAR(before - gearbox->Omega, gearbox->totalLoad / gearbox->totalInertia * kDt, 1e-3);
}

TEST_F(TransmissionFixture, AStartingCoreDoesNotCountInTheTwinsSpeed) {
    Twin();
    gearbox->InitializeTransmission();
    mainRotor->Torque = 3000;
    Run(engineA, 6000, 300);
    Run(engineB, 2000, 20);
    engineB->core.CurrentEngineState = VantorEngineCore::EngineState::Starting;  // relit in flight
    Step(3);
    EXPECT_FLOAT_EQ(gearbox->functionalRPM, 6000);
    EXPECT_NEAR(mainRotor->coreRPM, 300, 1e-3);
    EXPECT_NEAR(engineA->core.inputLoad, gearbox->totalLoad, 1e-3);
}

TEST_F(TransmissionFixture, OverspeedAtTipMachAbovePointNineTwoInAnyClutchState) {
    gearbox->InitializeTransmission();
    Step();
    EXPECT_FALSE(gearbox->torqueEngaged);
    mainRotor->upsilonM = 0.92f;
    Step();
    EXPECT_FALSE(gearbox->rotorOverspeed);
    tailRotor->upsilonM = 0.93f;
    Step();
    EXPECT_TRUE(gearbox->rotorOverspeed);
}

TEST_F(TransmissionFixture, PrerequisiteFailuresAreReportedAndLeaveItInert) {
    struct Case {
        const char* what;
        void (*spoil)(TransmissionFixture&);
        const char* message;
    };
    const Case cases[] = {
        {"no engine", [](TransmissionFixture& f) { f.gearbox->shaftEngineA.reset(); },
         "Prerequisites not met on Helicopter Transmission....Shaft engine not connected"},
        {"no tail rotor", [](TransmissionFixture& f) { f.gearbox->secondaryRotor.reset(); },
         "Prerequisites not met on Helicopter Transmission....rotors not assigned to the transmission"},
        {"second engine missing", [](TransmissionFixture& f) {
             f.gearbox->systemType = VantorTransmission::SystemType::MultiEngine;
         },
         "Prerequisites not met on Helicopter Transmission....Shaft engines of the multi-engine system not connected"},
        {"rated speeds differ", [](TransmissionFixture& f) {
             f.Twin();
             f.engineB->core.functionalRPM = 6100;
         },
         "Incompatible Dual Engines, Please check RPM Configuration"},
        {"rotor rated speed 0", [](TransmissionFixture& f) { f.mainRotor->funcionalRPM = 0; },
         "Prerequisites not met on Helicopter Transmission....engine and rotor rated speeds must be above 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.spoil(*this);
        LogCapture log;
        gearbox->InitializeTransmission();
        EXPECT_FALSE(gearbox->ready());
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(log.lines()[0].text, c.message);
        mainRotor->coreRPM = 123;
        Run(engineA, 6000, 400);
        Step();
        EXPECT_EQ(mainRotor->coreRPM, 123);  // nothing driven
    }
}

TEST_F(TransmissionFixture, ElectricAircraftRotorsAreLeftToTheMotors) {
    controller->engineType = VantorController::EngineType::Electric;
    gearbox->InitializeTransmission();
    mainRotor->coreRPM = 250;
    Step(3);
    EXPECT_EQ(mainRotor->coreRPM, 250);
}

}  // namespace
