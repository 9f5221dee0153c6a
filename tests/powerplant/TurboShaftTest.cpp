// The turboshaft's Brayton cycle: reference numbers, the air property curves, zero core speed and the
// guards against fuel flowing back; the engine's prerequisites.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>

#include "core/MathBase.h"
#include "core/VantorControlModule.h"
#include "core/VantorController.h"
#include "host/audio/AudioClip.h"
#include "host/physics/Rigidbody.h"
#include "host/runtime/Log.h"
#include "host/runtime/Runtime.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "powerplant/VantorTurboShaft.h"

using namespace engine;
using namespace vantor;

namespace {

// The control module's air at height 0.
constexpr float kPressure = 100.96f;     // kPa
constexpr float kTemperature = 15.443f;  // degrees C
constexpr float kJetA1 = 43500;          // kJ/kg

struct TurboShaftFixture : ::testing::Test {
    Runtime runtime;
    Scene* scene = nullptr;
    VantorController* controller = nullptr;
    VantorControlModule* module = nullptr;
    VantorTurboShaft* shaft = nullptr;

    void SetUp() override {
        scene = runtime.SetScene(std::make_unique<Scene>("turboshaft"));
        // Parts that are only read stay switched off, so nothing else runs.
        GameObject* aircraft = scene->CreateGameObject("Aircraft");
        aircraft->SetActive(false);
        controller = aircraft->AddComponent<VantorController>();
        controller->combustionEnergy = kJetA1;
        controller->isControllable = true;
        controller->fuelLevel = 100;
        module = aircraft->AddComponent<VantorControlModule>();
        module->ambientPressure = kPressure;
        module->ambientTemperature = kTemperature;
        shaft = scene->CreateGameObject("Turbine")->AddComponent<VantorTurboShaft>();
        shaft->controller = controller;
        shaft->computer = module;
        shaft->helicopter = aircraft->AddComponent<Rigidbody>();
        shaft->core.backIdle = AudioClip::Silence("idle", 1);
        shaft->core.ignitionExterior = AudioClip::Silence("ignition", 1);
        shaft->core.shutdownExterior = AudioClip::Silence("shutdown", 1);
    }

    // The core held at a speed and throttle, as its state machine would leave it: lit unless told.
    void AtSpeed(float rpm, float throttle, bool lit = true) {
        shaft->core.active = lit;
        shaft->core.coreRPM = rpm;
        shaft->core.coreFactor = rpm / shaft->core.functionalRPM;
        shaft->core.controlInput = throttle;
    }
};

TEST_F(TurboShaftFixture, InitialisationDerivesTheGeometryAndConfiguresTheCore) {
    shaft->InitializeEngine();
    ASSERT_TRUE(shaft->initialized);
    EXPECT_FLOAT_EQ(shaft->di, 1.8f);
    EXPECT_NEAR(shaft->inletArea, 2.5447f, 1e-4);
    EXPECT_NEAR(shaft->exhaustArea, 2.5447f, 1e-4);
    EXPECT_EQ(shaft->core.engineType, VantorEngineCore::EngineType::TurboShaft);
    EXPECT_EQ(shaft->core.turboshaft.get(), shaft);
    EXPECT_EQ(shaft->core.engine.get(), shaft->transform());
    EXPECT_TRUE(shaft->core.initialized());

    // A second initialisation (the controller after evaluate mode) must not duplicate the sources.
    shaft->InitializeEngine();
    int sources = 0;
    for (const auto& child : shaft->gameObject()->children()) sources += child->name == "Sources";
    EXPECT_EQ(sources, 1);
}

TEST_F(TurboShaftFixture, ReferenceStateAtRatedSpeed) {
    shaft->InitializeEngine();
    AtSpeed(1000, 1);
    shaft->AnalyseThermodynamics();
    const VantorTurboShaft& s = *shaft;
    EXPECT_FLOAT_EQ(s.T02, s.Ta);  // standstill
    EXPECT_FLOAT_EQ(s.P02, s.Pa);
    EXPECT_NEAR(s.rhoa, 1.2189, 1e-4);
    EXPECT_NEAR(s.ma, 29.24, 0.01);
    EXPECT_NEAR(s.P03, 504.8, 0.01);
    EXPECT_NEAR(s.T03, 466.0, 0.05);
    EXPECT_NEAR(s.P04, 474.5, 0.05);
    EXPECT_NEAR(s.f, 0.01640, 1e-5);
    EXPECT_NEAR(s.T05, 846.4, 0.05);
    EXPECT_NEAR(s.T06, 669.8, 0.05);
    EXPECT_NEAR(s.Te, 396.6, 0.05);
    EXPECT_NEAR(s.mf, 0.4796, 1e-4);
    EXPECT_NEAR(s.Tj, 7708, 1);
    EXPECT_NEAR(s.Pt, 4036, 1);
    EXPECT_NEAR(s.brakePower, 5413, 1);
    EXPECT_NEAR(s.PSFC, 0.7032, 1e-4);
    EXPECT_FLOAT_EQ(s.core.powerInput, s.Pt);

    // Closing the throttle at the same speed hardly changes the power; it leaves an idle fuel flow.
    AtSpeed(1000, 0);
    shaft->AnalyseThermodynamics();
    EXPECT_NEAR(s.f, 0.0001624, 1e-7);
    EXPECT_NEAR(s.Pt, 4035, 1);
    EXPECT_GT(s.mf, 0);
}

TEST_F(TurboShaftFixture, SeaLevelStandardDensity) {
    shaft->InitializeEngine();
    AtSpeed(1000, 1);
    shaft->AnalyseCycle(101.325f, 15, kJetA1, 0);
    EXPECT_NEAR(shaft->rhoa, 1.2252, 1e-4);
}

TEST(AirPropertyCurves, KeysAndClampsOutsideTheirRange) {
    const AnimationCurve cp = Taberin::MathBase::DrawPressureFactor();
    const AnimationCurve gamma = Taberin::MathBase::DrawAdiabaticConstant();
    EXPECT_EQ(cp.length(), 19);
    EXPECT_EQ(gamma.length(), 19);
    struct Case {
        float kelvin, cp, gamma;
    };
    const Case cases[] = {{100, 1.003f, 1.401f}, {250, 1.003f, 1.401f}, {800, 1.099f, 1.354f},
                          {900, 1.121f, 1.344f}, {1500, 1.216f, 1.309f}, {2500, 1.216f, 1.309f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kelvin);
        EXPECT_FLOAT_EQ(cp.Evaluate(c.kelvin), c.cp);
        EXPECT_FLOAT_EQ(gamma.Evaluate(c.kelvin), c.gamma);
    }
    // Each call builds its own curve.
    EXPECT_EQ(cp, Taberin::MathBase::DrawPressureFactor());
}

// The cycle's four temperatures each carry the segment of the gas tables read last step as the guess for
// the next. Whatever the engine ran before (cold and hot air, a fast inlet, a different burner, other cp keys
// than gamma's), each property must be the table's plain reading at the temperature it was read for.
TEST_F(TurboShaftFixture, CarriedTableSegmentsReadWhatThePlainTablesRead) {
    shaft->InitializeEngine();
    AtSpeed(1000, 1);
    struct Case {
        const char* name;
        float ambient, speed, tit;  // degrees C, m/s, K
        bool shiftedCp = false;
    } cases[] = {
        {"standard day", kTemperature, 0, 1000},
        {"the same again", kTemperature, 0, 1000},
        {"a little warmer", kTemperature + 0.3f, 5, 1000},
        {"arctic air", -60, 0, 1000},
        {"desert air, fast", 50, 150, 1000},
        {"a hotter burner", 15, 0, 1450},
        {"beyond the tables' ends", -200, 0, 2400},
        {"back inside", kTemperature, 60, 1000},
        {"cp keys between gamma's", kTemperature, 0, 1000, true},
        {"cp keys between gamma's, a jump", 45, 200, 1300, true},
    };
    const auto same = [](float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.shiftedCp) {
            const AnimationCurve cp = Taberin::MathBase::DrawPressureFactor();
            AnimationCurve moved;
            for (const Keyframe& k : cp.keys()) moved.AddKey(k.time + 17, k.value);
            shaft->pressureFactor = moved;
        }
        shaft->TIT = c.tit;
        shaft->AnalyseCycle(kPressure, c.ambient, kJetA1, c.speed);
        const VantorTurboShaft& s = *shaft;
        const std::pair<float, float> reads[] = {{s.Ta, s.cpa}, {s.T02, s.cp2}, {s.T04, s.cp3}, {s.T05, s.cp4}};
        const std::pair<float, float> gammas[] = {
            {s.Ta, s.gammaa}, {s.T02, s.gamma2}, {s.T04, s.gamma3}, {s.T05, s.gamma4}};
        for (const auto& [kelvin, value] : reads) EXPECT_TRUE(same(value, s.pressureFactor.Evaluate(kelvin))) << kelvin;
        for (const auto& [kelvin, value] : gammas)
            EXPECT_TRUE(same(value, s.adiabaticFactor.Evaluate(kelvin))) << kelvin;
    }
}

TEST_F(TurboShaftFixture, StoppedCoreMovesNoAirAndShowsAmbientExhaust) {
    shaft->InitializeEngine();
    AtSpeed(0, 0);
    shaft->AnalyseThermodynamics();
    EXPECT_EQ(shaft->ma, 0);
    EXPECT_EQ(shaft->mf, 0);
    EXPECT_EQ(shaft->Pt, 0);  // no finite nozzle temperature yet
    EXPECT_NEAR(shaft->Te, kTemperature, 1e-4);

    AtSpeed(1000, 1);
    shaft->AnalyseThermodynamics();
    AtSpeed(0, 0, false);
    shaft->AnalyseThermodynamics();
    EXPECT_EQ(shaft->mf, 0);
    EXPECT_FLOAT_EQ(shaft->Pt, 1);  // an undefined cycle is reported as 1 kW
    EXPECT_NEAR(shaft->Te, kTemperature, 1e-4);
}

// Below a pressure ratio of one the nozzle figure of the cycle turns into a compression that heats
// the gas by thousands of degrees; the exhaust a gauge shows stays between ambient and the turbine
// exit, and is ambient whenever the core is unlit.
TEST_F(TurboShaftFixture, ExhaustTemperatureStaysPhysicalAcrossStartAndSpoolDown) {
    shaft->InitializeEngine();
    struct Case {
        float rpm;
        bool lit;
    };
    const Case cases[] = {{5, true}, {100, true}, {200, true}, {400, true}, {700, true}, {1000, true},
                          {5, false}, {100, false}, {400, false}, {1000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rpm << (c.lit ? " rev/min lit" : " rev/min unlit"));
        AtSpeed(c.rpm, 0.5f, c.lit);
        shaft->AnalyseThermodynamics();
        const float kelvin = shaft->Te + 273.15f;
        if (!c.lit) {
            EXPECT_NEAR(shaft->Te, kTemperature, 1e-3);
            continue;
        }
        EXPECT_GE(kelvin, shaft->Ta);
        EXPECT_LE(kelvin, shaft->T05 + 1e-3f);
        EXPECT_LE(kelvin, shaft->TIT);
    }
}

TEST_F(TurboShaftFixture, FuelNeverFlowsBackIntoTheTanks) {
    shaft->InitializeEngine();
    // Without a heating value (a controller that has not set its grade) the burner ratio turns negative.
    AtSpeed(1000, 1);
    shaft->AnalyseCycle(kPressure, kTemperature, 0, 0);
    EXPECT_EQ(shaft->f, 0);
    EXPECT_GE(shaft->mf, 0);
    // A throttle below 0 reaches the cycle clamped by the core.
    shaft->core.controlInput = -1;
    shaft->core.AnalyseCore();
    shaft->AnalyseThermodynamics();
    EXPECT_GE(shaft->f, 0);
    EXPECT_GE(shaft->mf, 0);
}

TEST_F(TurboShaftFixture, PrerequisitesNameWhatIsMissing) {
    struct Case {
        const char* what;
        void (*spoil)(VantorTurboShaft&);
        const char* message;
    };
    const Case cases[] = {
        {"no computer", [](VantorTurboShaft& s) { s.computer.reset(); },
         "Prerequisites not met on Engine Turbine....Core not connected"},
        {"no body", [](VantorTurboShaft& s) { s.helicopter.reset(); },
         "Prerequisites not met on Engine Turbine....Aircraft not connected"},
        {"no controller", [](VantorTurboShaft& s) { s.controller.reset(); },
         "Prerequisites not met on Engine Turbine....Controller not connected"},
        {"zero compressor efficiency", [](VantorTurboShaft& s) { s.nc = 0; },
         "Prerequisites not met on Engine Turbine....compressor, burner and turbine efficiencies must be above 0"},
        {"zero turbine inlet temperature", [](VantorTurboShaft& s) { s.TIT = 0; },
         "Prerequisites not met on Engine Turbine....turbine inlet temperature TIT must be above 0 K"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.spoil(*shaft);
        LogCapture log;
        shaft->InitializeEngine();
        EXPECT_FALSE(shaft->initialized);
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(log.lines()[0].text, c.message);
        runtime.Frame(0.02f);  // inert: no step work, no crash
        EXPECT_EQ(shaft->Pt, 0);
    }
}

TEST_F(TurboShaftFixture, EvaluateModeInitialisesAtStartAndRunsEachStep) {
    shaft->evaluate = true;
    shaft->core.functionalRPM = 6000;
    shaft->core.maximumRPM = 6000;
    controller->startMode = VantorController::StartMode::Hot;
    runtime.Frame(0.02f);
    ASSERT_TRUE(shaft->initialized);
    shaft->core.StartEngine();
    shaft->core.controlInput = 1;
    runtime.RunFor(5);
    EXPECT_EQ(shaft->core.CurrentEngineState, VantorEngineCore::EngineState::Active);
    EXPECT_NEAR(shaft->core.coreRPM, 6000, 1);
    EXPECT_GT(shaft->Pt, 100);
    EXPECT_GT(shaft->mf, 0);
    EXPECT_FLOAT_EQ(shaft->core.powerInput, shaft->Pt);
}

}  // namespace
