#pragma once
// The root component of one aircraft. At start-up it finds the flight components in its own object tree,
// checks the prerequisites and initialises them in a fixed order; every frame it lets the input collector
// read and distribute the controls; every fixed step it guards the body's velocities, updates fuel and
// rotors and applies the main rotors' summed force and moment in body axes.
#include <string>
#include <vector>

#include "cockpit/VantorCamera.h"
#include "cockpit/VantorHelper.h"
#include "core/VantorInput.h"
#include "flightcomputer/VantorFlightComputer.h"
#include "host/math/Quaternion.h"
#include "host/math/Vector3.h"
#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"
#include "powerplant/VantorFuelSystem.h"

namespace engine {
class Camera;
class Rigidbody;
}  // namespace engine

namespace Taberin::Rotary::LowFidelity {
class Munition;
}

namespace vantor {

class KorvaneVirtualLever;
class VantorActuator;
class VantorAerofoil;
class VantorArmament;
class VantorBody;
class VantorBulb;
class VantorCargo;
class VantorControlModule;
class VantorCrew;
class VantorDial;
class VantorDisplay;
class VantorESC;
class VantorElectricMotor;
class VantorFuelTank;
class VantorGearSystem;
class VantorGunControl;
class VantorLever;
class VantorPistonEngine;
class VantorRadar;
class VantorRotor;
class VantorTransmission;
class VantorTurboShaft;

class VantorController : public engine::Component {
public:
    enum class CraftMode { Helicopter = 0, Quadcopter = 1 };
    enum class TorqueState { Applied = 0, Isolated = 1 };
    enum class StartMode { Cold = 0, Hot = 1 };
    enum class GearState { Stowed = 0, Open = 1 };
    enum class EngineType { Piston = 0, Turboshaft = 1, Electric = 2 };
    enum class JetType { JetB = 0, JetA1 = 1, JP6 = 2, JP8 = 3 };
    enum class GasType { AVGas100 = 0, AVGas100LL = 1, AVGas82UL = 2 };
    enum class PlayerType { ThirdPerson = 0, FirstPerson = 1 };
    enum class InputType { Default = 0, VR = 1, Mobile = 2, Custom = 3 };
    enum class ControlType { External = 0, Internal = 1 };

    CraftMode craftMode = CraftMode::Helicopter;
    TorqueState torqueState = TorqueState::Isolated;
    StartMode startMode = StartMode::Cold;
    VantorFlightComputer::ControlState quickStart = VantorFlightComputer::ControlState::Active;
    VantorCamera::CameraState cameraState = VantorCamera::CameraState::Exterior;
    GearState gearState = GearState::Open;
    EngineType engineType = EngineType::Turboshaft;
    JetType jetType = JetType::JetB;
    GasType gasType = GasType::AVGas100;
    PlayerType playerType = PlayerType::ThirdPerson;
    InputType inputType = InputType::Default;
    ControlType controlType = ControlType::External;

    bool isControllable = false;
    bool allOk = false;
    bool opened = false;
    bool temp = false;
    bool pilotOnboard = false;
    bool isRunning = false;

    float powerFactor = 0;
    float initialDrag = 0;
    float currentDrag = 0;
    float actuatorDrag = 0;
    float startSpeed = 50;       // m/s
    float startAltitude = 500;   // m
    float emptyWeight = 1000;    // kg
    float currentWeight = 0;     // kg
    float maximumWeight = 5000;  // kg
    float combustionEnergy = 0;  // kJ/kg
    float fuelLevel = 0;
    bool lowFuel = false;
    bool fuelExhausted = false;
    float TotalFuelCapacity = 0;
    float totalConsumptionRate = 0;
    float batteryLevel = 100;  // %

    engine::Handle<engine::Rigidbody> helicopter;
    engine::Handle<VantorController> controller;
    VantorInput input;
    engine::Handle<VantorControlModule> core;
    engine::Handle<VantorFlightComputer> flightComputer;
    engine::Handle<VantorTransmission> transmission;
    engine::Handle<engine::Transform> getOutPosition;
    engine::Handle<engine::GameObject> player;
    engine::Handle<engine::GameObject> interiorPilot;
    engine::Handle<VantorDisplay> canvasDisplay;
    float AGL = 0;  // m
    engine::Handle<engine::Camera> mainCamera;
    engine::Handle<VantorCamera> view;
    engine::Handle<engine::GameObject> ArmamentsStorage;
    engine::Handle<VantorGearSystem> gearHelper;
    VantorFuelSystem fuelSystem;
    engine::Handle<VantorRadar> radar;
    engine::Handle<VantorArmament> hardpoints;
    VantorHelper helper;
    engine::Handle<VantorGunControl> gunControl;
    std::vector<engine::Handle<VantorRotor>> forceRotors;

    std::vector<engine::Handle<VantorTurboShaft>> shafts;
    std::vector<engine::Handle<VantorPistonEngine>> pistons;
    std::vector<engine::Handle<VantorElectricMotor>> motors;
    std::vector<engine::Handle<VantorFuelTank>> fuelTanks;
    std::vector<engine::Handle<VantorCrew>> crew;
    std::vector<engine::Handle<VantorCargo>> cargo;
    std::vector<engine::Handle<VantorRotor>> rotors;
    std::vector<engine::Handle<VantorAerofoil>> foils;
    std::vector<engine::Handle<VantorBulb>> lightBulbs;
    std::vector<engine::Handle<VantorBody>> dragForms;
    engine::Handle<VantorESC> esc;
    std::vector<engine::Handle<VantorDial>> dials;
    std::vector<engine::Handle<VantorLever>> levers;
    std::vector<engine::Handle<VantorActuator>> actuators;
    engine::Handle<VantorActuator> gearActuator;
    engine::Handle<VantorActuator> canopyActuator;

    engine::Vector3 baseWind;
    engine::Vector3 basePosition;
    engine::Quaternion baseRotation;
    engine::Handle<KorvaneVirtualLever> controlStick;
    engine::Handle<KorvaneVirtualLever> throttleLever;
    engine::Handle<KorvaneVirtualLever> collectiveLever;
    engine::Vector3 upsilonw;  // last world velocity from GetLocalVelocity, wind included
    engine::Vector3 ww;        // last world angular velocity read by GetLocalVelocity
    engine::Vector3 wind;
    engine::Vector3 centralForce;   // N, body axes
    engine::Vector3 centralMoment;  // N m, body axes

    void InitializeHelicopter();
    void SetControlState(bool state);
    void TurnOnEngines();
    void TurnOffEngines();
    void ToggleGearState();
    void ToggleBrakeState();
    void ToggleLightState();
    void RestoreAircraft();
    void PositionAircraft();
    void StartAircraft();
    void RefreshWeapons();
    void EnterAircraft();
    void ExitAircraft();
    void ThirdPersonCall();
    void ResetScene();
    void CleanupGameobject(engine::GameObject* trash);
    // Velocity of a point of the aircraft (wind included) and the negated angular velocity, in body axes.
    void GetLocalVelocity(const engine::Transform& component, engine::Vector3& upsilonl, engine::Vector3& wl);
    // The same at a world position the caller has already read.
    void GetLocalVelocityAt(engine::Vector3 position, engine::Vector3& upsilonl, engine::Vector3& wl);
    void UpdateModel();

    // Heating value of a fuel grade in kJ/kg.
    static float CombustionEnergyOf(JetType grade);
    static float CombustionEnergyOf(GasType grade);

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    static void Reflect(engine::TypeBuilder<VantorController>& t);

private:
    bool CheckPrerequisites();
    // The ordered initialisation of the found components; false when a fuel check ends start-up.
    bool InitializeComponents();
    bool InitializeFuel();
    void AssignTransmissionRotors();
    void GuardVelocities();
    void FinishStartUp();
    std::string PrerequisiteError(const char* reason) const;
};

}  // namespace vantor

VANTOR_ENUM(vantor::VantorController::CraftMode, {"Helicopter", 0}, {"Quadcopter", 1});
VANTOR_ENUM(vantor::VantorController::TorqueState, {"Applied", 0}, {"Isolated", 1});
VANTOR_ENUM(vantor::VantorController::StartMode, {"Cold", 0}, {"Hot", 1});
VANTOR_ENUM(vantor::VantorController::GearState, {"Stowed", 0}, {"Open", 1});
VANTOR_ENUM(vantor::VantorController::EngineType, {"Piston", 0}, {"Turboshaft", 1}, {"Electric", 2});
VANTOR_ENUM(vantor::VantorController::JetType, {"JetB", 0}, {"JetA1", 1}, {"JP6", 2}, {"JP8", 3});
VANTOR_ENUM(vantor::VantorController::GasType, {"AVGas100", 0}, {"AVGas100LL", 1}, {"AVGas82UL", 2});
VANTOR_ENUM(vantor::VantorController::PlayerType, {"ThirdPerson", 0}, {"FirstPerson", 1});
VANTOR_ENUM(vantor::VantorController::InputType, {"Default", 0}, {"VR", 1}, {"Mobile", 2}, {"Custom", 3});
VANTOR_ENUM(vantor::VantorController::ControlType, {"External", 0}, {"Internal", 1});
