// The helicopter controller: start-up with its prerequisite checks and fixed order of hand-overs, and
// the per-step velocity guards, force summation and actuator drag.
#include "core/VantorController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cockpit/KorvaneVirtualLever.h"
#include "cockpit/VantorBulb.h"
#include "cockpit/VantorDisplay.h"
#include "core/VantorControlModule.h"
#include "ground/VantorActuator.h"
#include "host/assets/SceneLoader.h"
#include "host/physics/Rigidbody.h"
#include "host/runtime/Log.h"
#include "host/runtime/Runtime.h"
#include "powerplant/VantorElectricMotor.h"
#include "powerplant/VantorFuelTank.h"
#include "powerplant/VantorTransmission.h"
#include "rotor/VantorRotor.h"
#include "tests/core/TestAircraft.h"
#include "weapons/VantorArmament.h"
#include "weapons/VantorGunControl.h"
#include "weapons/VantorRadar.h"

using namespace engine;
using namespace vantor;
using vantortest::AddPart;
using vantortest::BuildAircraft;
using vantortest::CoreScene;
using vantortest::TestAircraft;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Loads a prefab of tests/scenes/core into a fresh scene and runs its first frames.
GameObject* LoadAircraft(Runtime& runtime, const std::string& file) {
    PrefabLoadResult r = SceneLoader::LoadPrefab(CoreScene(file));
    EXPECT_TRUE(r.ok()) << (r.problems.empty() ? "" : r.problems.front().ToString());
    if (!r.ok()) return nullptr;
    Scene* scene = runtime.SetScene(std::make_unique<Scene>("aircraft"));
    GameObject* root = scene->Adopt(std::move(r.root));
    for (int i = 0; i < 3; ++i) runtime.Frame(0.02f);
    return root;
}

std::string Reason(const char* reason) {
    return std::string("Prerequisites not met on Helicopter Helicopter") + reason;
}

using ControllerTest = vantortest::AircraftTest;

}  // namespace

TEST(ControllerStartUp, BrokenPrefabsLogTheirOneReasonAndStayInert) {
    struct Case {
        const char* file;
        std::string message;
        bool collectorHandedOver;  // a failed prerequisite check still finishes start-up; a fuel failure does not
    } cases[] = {
        {"broken/no-rigidbody.yaml", Reason(".... rigidbody not assigned"), true},
        {"broken/no-rigidbody-no-module.yaml", Reason(".... rigidbody not assigned"), true},
        {"broken/no-control-module.yaml", Reason(".... control module not assigned"), true},
        {"broken/one-rotor.yaml", Reason(".... rotor System not properly configured"), true},
        {"broken/no-flight-computer.yaml", Reason(".... flight computer not connected"), true},
        {"broken/no-fuel-tank.yaml", Reason(".... fuel tank(s) not attached"), false},
        {"broken/turboshaft-grade-mismatch.yaml",
         Reason(".... fuel selected on controller (JetA1) not a match with loaded tank fuel (JP8)"), false},
        {"broken/piston-grade-mismatch.yaml",
         Reason(".... fuel selected on controller (AVGas100LL) not a match with tank fuel (AVGas100)"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        LogCapture log;
        Runtime runtime;
        GameObject* root = LoadAircraft(runtime, c.file);
        ASSERT_NE(root, nullptr);
        auto* controller = root->GetComponent<VantorController>();
        EXPECT_FALSE(controller->allOk);
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(log.lines().back().text, c.message);
        EXPECT_EQ(controller->input.controller.get() != nullptr, c.collectorHandedOver);
        EXPECT_EQ(controller->centralForce, Vector3::zero()) << "no rotor load is ever applied";
        if (auto* body = root->GetComponent<Rigidbody>()) {
            EXPECT_EQ(body->velocity(), Vector3::zero());
        }
    }
}

TEST(ControllerStartUp, CompletePrefabStartsCleanly) {
    LogCapture log;
    Runtime runtime;
    GameObject* root = LoadAircraft(runtime, "aircraft-complete.yaml");
    ASSERT_NE(root, nullptr);
    auto* c = root->GetComponent<VantorController>();
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_TRUE(c->allOk);
    EXPECT_TRUE(c->isControllable);
    EXPECT_EQ(root->name, "Helicopter") << "the aircraft keeps its name";
    EXPECT_EQ(c->controller.get(), c);
    EXPECT_EQ(c->rotors.size(), 2u);
    ASSERT_EQ(c->forceRotors.size(), 1u);
    EXPECT_EQ(c->forceRotors[0]->gameObject()->name, "MainRotor");
    EXPECT_FLOAT_EQ(c->combustionEnergy, 43500.0f);
    EXPECT_FLOAT_EQ(c->initialDrag, 0.05f);
    EXPECT_EQ(c->input.controller.get(), c);
    EXPECT_EQ(c->fuelSystem.controller.get(), c);
    EXPECT_EQ(c->fuelSystem.fuelTanks.size(), 1u);
    EXPECT_TRUE(c->core->initialized);
    EXPECT_EQ(c->flightComputer->core.get(), c->core.get());
    EXPECT_TRUE(c->flightComputer->allOk);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Flight computer on Helicopter is starting in Manual mode"));
    EXPECT_NE(root->FindChild("ControlModule/_current_cog"), nullptr);
    EXPECT_NE(root->FindChild("ControlModule/_empty_cog"), nullptr);
    EXPECT_TRUE(c->centralForce.IsFinite());
    EXPECT_TRUE(root->GetComponent<Rigidbody>()->velocity().IsFinite());
}

TEST_F(ControllerTest, HandsOverInOrder) {
    // Actuators come before lights (so the gear gets its landing lights), rotors before the flight computer
    // (which gets the pusher), the radar before its gun control, and every initialiser runs once.
    auto* gear = AddPart(*a.root, "Gear")->AddComponent<VantorActuator>();
    auto* canopy = AddPart(*a.root, "Canopy")->AddComponent<VantorActuator>();
    canopy->actuatorType = VantorActuator::ActuatorType::Canopy;
    // An actuator in evaluation mode initialises itself when it wakes, before the controller starts.
    GameObject* doorPart = AddPart(*a.root, "Door");
    doorPart->SetActive(false);
    auto* door = doorPart->AddComponent<VantorActuator>();
    door->actuatorType = VantorActuator::ActuatorType::Door;
    door->evaluate = true;
    doorPart->SetActive(true);
    ASSERT_TRUE(door->initialized);
    auto* landing = AddPart(*a.root, "LandingLight")->AddComponent<VantorBulb>();
    landing->lightType = VantorBulb::LightType::Landing;
    auto* beacon = AddPart(*a.root, "Beacon")->AddComponent<VantorBulb>();
    beacon->lightType = VantorBulb::LightType::Beacon;
    auto* pusher = AddPart(*a.root, "Pusher")->AddComponent<VantorRotor>();
    pusher->rotorConfiguration = VantorRotor::RotorConfiguration::Propeller;
    pusher->propellerMode = VantorRotor::PropellerMode::Horizontal;
    auto* radar = AddPart(*a.root, "Radar")->AddComponent<VantorRadar>();
    auto* turret = AddPart(*a.root, "Turret")->AddComponent<VantorGunControl>();
    auto* hardpoints = AddPart(*a.root, "Hardpoints", {0, -1, 0.5f})->AddComponent<VantorArmament>();
    auto* stick = AddPart(*a.root, "Stick")->AddComponent<KorvaneVirtualLever>();
    a.controller->controlStick = stick;
    Frame();

    VantorController& c = *a.controller;
    EXPECT_TRUE(c.allOk);
    EXPECT_EQ(c.gearActuator.get(), gear);
    EXPECT_EQ(c.canopyActuator.get(), canopy);
    EXPECT_TRUE(gear->initialized && canopy->initialized);
    ASSERT_EQ(gear->landingBulbs.size(), 1u);
    EXPECT_EQ(gear->landingBulbs[0].get(), landing);
    EXPECT_EQ(beacon->state, VantorBulb::CurrentState::Off) << "initialised";
    EXPECT_EQ(log.Count(LogLevel::Warning, "Actuator for Door is still in evaluation mode."), 1);
    EXPECT_EQ(a.computer->propeller.get(), pusher);
    ASSERT_EQ(c.forceRotors.size(), 2u) << "the main rotor and the pusher (a main rotor by default)";
    EXPECT_EQ(radar->controller.get(), &c);
    EXPECT_EQ(turret->connectedRadar.get(), radar);
    EXPECT_EQ(hardpoints->connectedRadar.get(), radar);
    EXPECT_EQ(hardpoints->controller.get(), &c);
    ASSERT_NE(c.ArmamentsStorage.get(), nullptr);
    GameObject* storage = c.ArmamentsStorage.get();
    EXPECT_EQ(storage->name, "Hardpoints(Storage)");
    EXPECT_FALSE(storage->activeSelf());
    EXPECT_EQ(storage->transform().parent(), &a.root->transform());
    EXPECT_TRUE(Vector3::Approximately(storage->transform().position(), hardpoints->transform()->position()));
    EXPECT_EQ(stick->vehicle.get(), &a.root->transform());
    // The actuator warning (hand-over 10) comes before the flight computer's announcement (14).
    int warning = -1, announcement = -1;
    for (int i = 0; i < static_cast<int>(log.lines().size()); ++i) {
        if (log.lines()[i].text.find("evaluation mode") != std::string::npos) warning = i;
        if (log.lines()[i].text.find("is starting in") != std::string::npos) announcement = i;
    }
    EXPECT_GE(warning, 0);
    EXPECT_GT(announcement, warning);
}

TEST(ControllerStartUp, TransmissionSlotsFollowRotorOrderAndRoles) {
    using RT = VantorRotor::RotorType;
    using RC = VantorRotor::RotorConfiguration;
    struct RotorLayout {
        RT type;
        RC configuration;
    };
    struct Case {
        const char* name;
        std::vector<RotorLayout> rotors;
        VantorTransmission::HelicopterType helicopterType;
        int primary, secondary, appendage;  // rotor indices, -1 for empty
        std::vector<bool> assigned;
    } cases[] = {
        {"main and tail", {{RT::MainRotor, RC::Conventional}, {RT::TailRotor, RC::Conventional}},
         VantorTransmission::HelicopterType::Conventional, 0, 1, -1, {true, false}},
        {"tandem then tail",
         {{RT::MainRotor, RC::Tandem}, {RT::MainRotor, RC::Tandem}, {RT::TailRotor, RC::Conventional}},
         VantorTransmission::HelicopterType::Conventional, 0, 1, -1, {true, true, false}},
        {"compound with pusher",
         {{RT::MainRotor, RC::Conventional}, {RT::TailRotor, RC::Conventional}, {RT::MainRotor, RC::Propeller}},
         VantorTransmission::HelicopterType::Compound, 0, 1, 2, {true, false, false}},
        {"pusher of a conventional gearbox",
         {{RT::MainRotor, RC::Conventional}, {RT::TailRotor, RC::Conventional}, {RT::MainRotor, RC::Propeller}},
         VantorTransmission::HelicopterType::Conventional, 0, 1, -1, {true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Runtime runtime;
        Scene* scene = runtime.SetScene(std::make_unique<Scene>("gearbox"));
        GameObject* root = scene->CreateGameObject("Helicopter");
        root->AddComponent<Rigidbody>()->useGravity = false;
        auto* controller = root->AddComponent<VantorController>();
        AddPart(*root, "ControlModule")->AddComponent<VantorControlModule>();
        AddPart(*root, "FlightComputer")->AddComponent<VantorFlightComputer>();
        AddPart(*root, "FuelTank")->AddComponent<VantorFuelTank>();
        std::vector<VantorRotor*> rotors;
        for (size_t i = 0; i < c.rotors.size(); ++i) {
            auto* r = AddPart(*root, "Rotor" + std::to_string(i))->AddComponent<VantorRotor>();
            r->rotorType = c.rotors[i].type;
            r->rotorConfiguration = c.rotors[i].configuration;
            rotors.push_back(r);
        }
        auto* gearbox = AddPart(*root, "Transmission")->AddComponent<VantorTransmission>();
        gearbox->helicopterType = c.helicopterType;
        runtime.Frame(0.02f);
        ASSERT_TRUE(controller->allOk);
        auto at = [&](int i) { return i < 0 ? nullptr : rotors[static_cast<size_t>(i)]; };
        EXPECT_EQ(gearbox->primaryRotor.get(), at(c.primary));
        EXPECT_EQ(gearbox->secondaryRotor.get(), at(c.secondary));
        EXPECT_EQ(gearbox->appendageRotor.get(), at(c.appendage));
        for (size_t i = 0; i < rotors.size(); ++i) EXPECT_EQ(rotors[i]->assigned, c.assigned[i]) << "rotor " << i;
    }
}

TEST_F(ControllerTest, WithoutTransmissionNoRotorIsAssigned) {
    Frame();
    EXPECT_TRUE(a.controller->allOk);
    EXPECT_FALSE(a.mainRotor->assigned);
    EXPECT_FALSE(a.tailRotor->assigned);
    EXPECT_EQ(vantortest::ControllerErrors(log), 0);
}

TEST(ControllerStartUp, CombustionEnergyFollowsTheGradeOfTheEngineKind) {
    using C = VantorController;
    struct Case {
        C::EngineType engine;
        C::JetType jet;
        C::GasType gas;
        VantorFuelTank::FuelType tank;
        float expected;  // kJ/kg
    } cases[] = {
        {C::EngineType::Turboshaft, C::JetType::JetB, C::GasType::AVGas82UL, VantorFuelTank::FuelType::JetB, 42800},
        {C::EngineType::Turboshaft, C::JetType::JetA1, C::GasType::AVGas100, VantorFuelTank::FuelType::JetA1, 43500},
        {C::EngineType::Turboshaft, C::JetType::JP6, C::GasType::AVGas100, VantorFuelTank::FuelType::JP6, 43020},
        {C::EngineType::Turboshaft, C::JetType::JP8, C::GasType::AVGas100, VantorFuelTank::FuelType::JP8, 43280},
        {C::EngineType::Piston, C::JetType::JP8, C::GasType::AVGas100, VantorFuelTank::FuelType::AVGas100, 42800},
        {C::EngineType::Piston, C::JetType::JP8, C::GasType::AVGas100LL, VantorFuelTank::FuelType::AVGas100LL, 43500},
        {C::EngineType::Piston, C::JetType::JP8, C::GasType::AVGas82UL, VantorFuelTank::FuelType::AVGas82UL, 43600},
        // Electric aircraft need no tank and still take the jet grade's value.
        {C::EngineType::Electric, C::JetType::JP8, C::GasType::AVGas100, VantorFuelTank::FuelType::JetB, 43280},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        LogCapture log;
        Runtime runtime;
        Scene* scene = runtime.SetScene(std::make_unique<Scene>("grades"));
        TestAircraft a = BuildAircraft(*scene, true);
        a.controller->engineType = c.engine;
        a.controller->jetType = c.jet;
        a.controller->gasType = c.gas;
        a.tank->fuelType = c.tank;
        if (c.engine == C::EngineType::Electric) a.tank->gameObject()->SetActive(false);
        runtime.Frame(0.02f);
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.lines().empty() ? "" : log.lines().back().text);
        EXPECT_TRUE(a.controller->allOk);
        EXPECT_NEAR(a.controller->combustionEnergy, c.expected, 0.01f);
        bool electric = c.engine == C::EngineType::Electric;
        EXPECT_EQ(a.controller->fuelSystem.controller.get() != nullptr, !electric) << "the fuel system is for fuel";
    }
}

TEST_F(ControllerTest, InternalControlWaitsForAPilot) {
    auto* display = AddPart(*a.root, "Display")->AddComponent<VantorDisplay>();
    GameObject* figure = AddPart(*a.root, "PilotFigure");
    a.controller->controlType = VantorController::ControlType::Internal;
    a.controller->canvasDisplay = display;
    a.controller->interiorPilot = figure;
    a.mainRotor->ThrustForce = {0, 0, 1000};
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(a.controller->allOk);
    EXPECT_FALSE(a.controller->isControllable);
    EXPECT_FALSE(display->gameObject()->activeSelf());
    EXPECT_FALSE(figure->activeSelf());
    Transform* out = a.controller->getOutPosition.get();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->gameObject()->name, "Get Out Position");
    EXPECT_EQ(out->localPosition(), Vector3(-3, 0, 0));
    EXPECT_EQ(a.body->velocity(), Vector3::zero()) << "an aircraft nobody flies applies no rotor force";
    a.controller->SetControlState(true);
    Frame();
    EXPECT_GT(a.body->velocity().z, 0.0f);
}

TEST_F(ControllerTest, VelocityGuardsResetRunawayMotionBeforeAnyForce) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    Frame();
    struct Case {
        const char* name;
        Vector3 linear, angular;
        bool linearReset, angularReset;
    } cases[] = {
        {"+inf linear", {kInf, kInf, kInf}, {0, 1, 0}, true, false},
        {"-inf linear", {-kInf, -kInf, -kInf}, {0, 1, 0}, true, false},
        {"+inf angular", {0, 0, 10}, {kInf, kInf, kInf}, false, true},
        {"-inf angular", {0, 0, 10}, {-kInf, -kInf, -kInf}, false, true},
        {"NaN linear", {nan, 0, 0}, {0, 1, 0}, true, false},
        {"NaN angular", {0, 0, 10}, {0, nan, 0}, false, true},
        {"500.1 m/s", {0, 0, 500.1f}, {0, 1, 0}, true, true},
        {"exactly 500 m/s", {0, 0, 500}, {0, 1, 0}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a.body->SetVelocity(c.linear);
        a.body->SetAngularVelocity(c.angular);
        Frame();
        if (c.linearReset) EXPECT_EQ(a.body->velocity(), Vector3::zero());
        else EXPECT_NEAR(a.body->velocity().magnitude(), c.linear.magnitude(), 0.01f);
        if (c.angularReset) EXPECT_EQ(a.body->angularVelocity(), Vector3::zero());
        else EXPECT_GT(a.body->angularVelocity().y, 0.5f);
    }
}

TEST_F(ControllerTest, MainRotorLoadsAreSummedAndAppliedInBodyAxes) {
    auto* second = AddPart(*a.root, "RearRotor", {0, 2, -5})->AddComponent<VantorRotor>();
    a.root->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    Frame();
    a.body->SetVelocity(Vector3::zero());
    a.body->SetAngularVelocity(Vector3::zero());
    a.mainRotor->ThrustForce = {1000, 800, 0};
    a.mainRotor->TorqueForce = {0, 50, 0};
    second->ThrustForce = {0, 300, 500};
    second->TorqueForce = {0, 30, 0};
    a.tailRotor->ThrustForce = {0, 0, 9999};  // tail rotors push themselves
    Frame();
    VantorController& c = *a.controller;
    EXPECT_EQ(c.centralForce, Vector3(1000, 0, 500)) << "the vertical part is the rotors' own lift at the hub";
    EXPECT_EQ(c.centralMoment, Vector3(0, 80, 0));
    Vector3 expected = a.root->transform().TransformDirection(c.centralForce) * (0.02f / a.body->mass);
    EXPECT_TRUE(Vector3::Approximately(a.body->velocity(), expected, 1e-4f))
        << a.body->velocity().x << " " << a.body->velocity().y << " " << a.body->velocity().z;
    EXPECT_GT(Vector3::Dot(a.body->angularVelocity(), a.root->transform().up()), 0.0f);

    // A rotor whose object is switched off adds nothing; a quadcopter keeps the vertical part.
    second->gameObject()->SetActive(false);
    c.craftMode = VantorController::CraftMode::Quadcopter;
    Frame();
    EXPECT_EQ(c.centralForce, Vector3(1000, 800, 0));
    EXPECT_EQ(c.centralMoment, Vector3(0, 50, 0));
}

TEST_F(ControllerTest, NonFiniteRotorLoadsNeverReachTheBody) {
    Frame();
    a.mainRotor->ThrustForce = {std::numeric_limits<float>::quiet_NaN(), 0, 0};
    a.mainRotor->TorqueForce = {0, kInf, 0};
    Frame();
    EXPECT_TRUE(a.body->velocity().IsFinite());
    EXPECT_TRUE(a.body->angularVelocity().IsFinite());
    EXPECT_EQ(a.body->velocity(), Vector3::zero());
}

TEST_F(ControllerTest, ActuatorsAddTheirDragToTheBody) {
    a.body->drag = 0.1f;
    auto* gear = AddPart(*a.root, "Gear")->AddComponent<VantorActuator>();
    auto* door = AddPart(*a.root, "Door")->AddComponent<VantorActuator>();
    Frame();
    EXPECT_FLOAT_EQ(a.controller->initialDrag, 0.1f);
    gear->currentDragFactor = 0.01f;
    door->currentDragFactor = 0.02f;
    Frame();
    EXPECT_FLOAT_EQ(a.controller->actuatorDrag, 0.03f);
    EXPECT_FLOAT_EQ(a.controller->currentDrag, 0.13f);
    EXPECT_FLOAT_EQ(a.body->drag, 0.13f);
}

TEST_F(ControllerTest, LocalVelocityIsInBodyAxesWithWind) {
    a.root->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    a.controller->wind = {1, 0, 0};
    Frame();
    a.body->SetVelocity({0, 0, 10});
    a.body->SetAngularVelocity({0, 0.5f, 0});
    Vector3 local, spin;
    const Transform& hub = *a.mainRotor->transform();
    a.controller->GetLocalVelocity(hub, local, spin);
    Vector3 world = a.body->GetPointVelocity(hub.position()) + Vector3(1, 0, 0);
    EXPECT_TRUE(Vector3::Approximately(a.controller->upsilonw, world));
    EXPECT_TRUE(Vector3::Approximately(local, a.root->transform().InverseTransformDirection(world)));
    EXPECT_TRUE(Vector3::Approximately(spin, Vector3(0, -0.5f, 0)));
    EXPECT_TRUE(Vector3::Approximately(a.controller->ww, Vector3(0, 0.5f, 0)));
}

TEST(ControllerStartUp, ActionsOfAnAircraftThatNeverHandedOverItsCollectorDoNothing) {
    LogCapture log;
    Runtime runtime;
    GameObject* root = LoadAircraft(runtime, "broken/no-fuel-tank.yaml");
    ASSERT_NE(root, nullptr);
    auto* c = root->GetComponent<VantorController>();
    ASSERT_EQ(c->input.controller.get(), nullptr);
    c->TurnOnEngines();
    c->TurnOffEngines();
    c->ToggleGearState();
    c->ToggleBrakeState();
    c->ToggleLightState();
    c->input.UpdateInput();
    c->input.ExitAircraftSwitch();
    c->input.FireWeapons();
    c->input.CycleTargetUpwards();
    runtime.Frame(0.02f);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}
