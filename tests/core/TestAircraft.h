#pragma once
// A small complete aircraft built in code: rigid body and controller on the root, a control module, a
// flight computer, a main and a tail rotor and one JetB fuel tank on children. Nothing starts until the
// runtime's first frame, so tests adjust fields first.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/input/Input.h"
#include "host/math/Vector3.h"
#include "host/runtime/Log.h"
#include "host/runtime/Runtime.h"

namespace engine {
class GameObject;
class LogCapture;
class Rigidbody;
class Scene;
}  // namespace engine

namespace vantor {
class VantorController;
class VantorControlModule;
class VantorFlightComputer;
class VantorFuelTank;
class VantorRotor;
}  // namespace vantor

namespace vantortest {

struct TestAircraft {
    engine::GameObject* root = nullptr;
    engine::Rigidbody* body = nullptr;
    vantor::VantorController* controller = nullptr;
    vantor::VantorControlModule* module = nullptr;
    vantor::VantorFlightComputer* computer = nullptr;
    vantor::VantorRotor* mainRotor = nullptr;
    vantor::VantorRotor* tailRotor = nullptr;
    vantor::VantorFuelTank* tank = nullptr;
};

// Gravity is off on the body so that numbers stay exact; tests that want it switch it on. Without airfoils
// the rotors stay inert (logging that they have none), so the loads a test writes into them stand.
TestAircraft BuildAircraft(engine::Scene& scene, bool airfoils = false, const std::string& name = "Helicopter");
engine::GameObject* AddPart(engine::GameObject& parent, const std::string& name,
                            engine::Vector3 localPosition = engine::Vector3::zero());

// Errors that the start-up of the controller of an aircraft named "Helicopter" logged.
int ControllerErrors(const engine::LogCapture& log);

// Full path of a file under tests/scenes/core/.
std::string CoreScene(const std::string& file);

// A fresh runtime and scene holding one test aircraft; the log is captured.
class AircraftTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Input::Reset();  // the real bindings, whatever an earlier test left
        scene = runtime.SetScene(std::make_unique<engine::Scene>("aircraft"));
        a = BuildAircraft(*scene);
    }
    void Frame() { runtime.Frame(0.02f); }

    engine::LogCapture log;
    engine::Runtime runtime;
    engine::Scene* scene = nullptr;
    TestAircraft a;
};

}  // namespace vantortest
