#include "core/VantorController.h"

#include <cmath>
#include <limits>

#include "airframe/VantorAerofoil.h"
#include "airframe/VantorBody.h"
#include "cockpit/KorvaneVirtualLever.h"
#include "cockpit/VantorBulb.h"
#include "cockpit/VantorCargo.h"
#include "cockpit/VantorCrew.h"
#include "cockpit/VantorDial.h"
#include "cockpit/VantorDisplay.h"
#include "cockpit/VantorLever.h"
#include "core/VantorControlModule.h"
#include "ground/VantorActuator.h"
#include "ground/VantorGearSystem.h"
#include "host/physics/Rigidbody.h"
#include "host/render/Camera.h"
#include "host/runtime/Log.h"
#include "host/runtime/Runtime.h"
#include "host/scene/Scene.h"
#include "powerplant/VantorESC.h"
#include "powerplant/VantorElectricMotor.h"
#include "powerplant/VantorFuelTank.h"
#include "powerplant/VantorPistonEngine.h"
#include "powerplant/VantorTransmission.h"
#include "powerplant/VantorTurboShaft.h"
#include "rotor/VantorRotor.h"
#include "weapons/VantorArmament.h"
#include "weapons/VantorGunControl.h"
#include "weapons/VantorRadar.h"

namespace vantor {

using namespace engine;

namespace {

// Components on switched-off objects are not found.
template <class T>
void FindAll(const GameObject& root, std::vector<Handle<T>>& out) {
    std::vector<T*> found;
    root.GetComponentsInChildren(found);
    out.assign(found.begin(), found.end());
}

template <class T>
Handle<T> FindFirst(const GameObject& root) {
    return root.GetComponentInChildren<T>();
}

constexpr float kMaximumSpeed = 500;  // m/s; faster than this the body is stopped

bool IsAll(Vector3 v, float value) { return v.x == value && v.y == value && v.z == value; }

// A velocity that cannot be trusted: the all-infinite vectors, and any NaN.
bool IsRunaway(Vector3 v) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    return IsAll(v, inf) || IsAll(v, -inf) || std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z);
}

}  // namespace

std::string VantorController::PrerequisiteError(const char* reason) const {
    return "Prerequisites not met on Helicopter " + gameObject()->name + reason;
}

void VantorController::Start() { InitializeHelicopter(); }

void VantorController::InitializeHelicopter() {
    GameObject& root = *gameObject();
    helicopter = GetComponent<Rigidbody>();
    controller = this;

    core = FindFirst<VantorControlModule>(root);
    FindAll(root, rotors);
    FindAll(root, shafts);
    FindAll(root, motors);
    FindAll(root, pistons);
    FindAll(root, fuelTanks);
    FindAll(root, foils);
    gearHelper = FindFirst<VantorGearSystem>(root);
    FindAll(root, lightBulbs);
    view = FindFirst<VantorCamera>(root);
    FindAll(root, crew);
    FindAll(root, cargo);
    FindAll(root, actuators);
    FindAll(root, dragForms);
    flightComputer = FindFirst<VantorFlightComputer>(root);
    transmission = FindFirst<VantorTransmission>(root);
    radar = FindFirst<VantorRadar>(root);
    hardpoints = FindFirst<VantorArmament>(root);
    esc = FindFirst<VantorESC>(root);
    FindAll(root, dials);
    FindAll(root, levers);
    gunControl = FindFirst<VantorGunControl>(root);

    // Only a camera tagged as the main one: the host would otherwise offer the aircraft's own rig camera,
    // which an external aircraft must not switch off.
    Camera* sceneCamera = Camera::main();
    mainCamera = sceneCamera && sceneCamera->gameObject()->CompareTag("MainCamera") ? sceneCamera : nullptr;
    if (Rigidbody* body = helicopter.get()) {
        basePosition = body->position();
        baseRotation = body->rotation();
    } else {
        basePosition = transform()->position();
        baseRotation = transform()->rotation();
    }

    if (CheckPrerequisites()) {
        if (!InitializeComponents()) return;  // a fuel failure ends start-up here
    }
    FinishStartUp();
}

bool VantorController::CheckPrerequisites() {
    const char* reason = nullptr;
    if (!helicopter) reason = ".... rigidbody not assigned";
    else if (!core) reason = ".... control module not assigned";
    else if (rotors.size() < 2) reason = ".... rotor System not properly configured";
    else if (!flightComputer) reason = ".... flight computer not connected";
    allOk = reason == nullptr;
    if (reason) Log::Error(PrerequisiteError(reason));
    return allOk;
}

bool VantorController::InitializeComponents() {
    if (VantorCamera* camera = view.get()) {
        camera->helicopter = helicopter;
        camera->controller = this;
        camera->InitializeCamera();
        if (camera->exteriorObject) interiorPilot = camera->exteriorObject;
    }
    if (VantorControlModule* module = core.get()) {
        module->helicopter = helicopter;
        module->controller = this;
        module->InitializeCore();
        initialDrag = helicopter->drag;
    }
    if (VantorGearSystem* gear = gearHelper.get()) {
        gear->helicopter = helicopter;
        gear->controller = this;
        gear->InitializeStruct();
    }
    for (const auto& h : dragForms)
        if (VantorBody* body = h.get()) {
            body->controller = this;
            body->helicopter = helicopter;
            body->InitializeBody();
        }
    forceRotors.clear();
    for (const auto& h : rotors) {
        VantorRotor* rotor = h.get();
        if (!rotor) continue;
        rotor->controller = this;
        rotor->InitializeRotor();
        if (rotor->rotorType == VantorRotor::RotorType::MainRotor) forceRotors.push_back(rotor);
        if (rotor->rotorConfiguration == VantorRotor::RotorConfiguration::Propeller &&
            rotor->propellerMode == VantorRotor::PropellerMode::Horizontal && flightComputer)
            flightComputer->propeller = rotor;
    }
    for (const auto& h : actuators) {
        VantorActuator* actuator = h.get();
        if (!actuator) continue;
        if (actuator->initialized)
            Log::Warning("Actuator for " + actuator->gameObject()->name + " is still in evaluation mode.");
        else
            actuator->InitializeActuator();
        if (actuator->actuatorType == VantorActuator::ActuatorType::Canopy) canopyActuator = actuator;
        if (actuator->actuatorType == VantorActuator::ActuatorType::LandingGear) gearActuator = actuator;
    }
    if (VantorTransmission* gearbox = transmission.get()) {
        gearbox->helicopter = this;
        AssignTransmissionRotors();
        gearbox->InitializeTransmission();
    }
    for (const auto& h : lightBulbs) {
        VantorBulb* bulb = h.get();
        if (!bulb) continue;
        bulb->InitializeBulb();
        if (bulb->lightType == VantorBulb::LightType::Landing && gearActuator)
            gearActuator->landingBulbs.push_back(bulb);
    }
    if (engineType != EngineType::Electric && !InitializeFuel()) return false;
    if (VantorFlightComputer* computer = flightComputer.get()) {
        computer->core = core;
        computer->controller = this;
        computer->InitializeComputer();
    }
    if (VantorRadar* r = radar.get()) {
        r->controller = this;
        r->InitializeRadar();
        if (VantorGunControl* guns = gunControl.get()) {
            guns->connectedRadar = r;
            guns->InitializeGunControl();
        }
    }
    for (const auto& h : foils)
        if (VantorAerofoil* foil = h.get()) {
            foil->controller = this;
            foil->helicopter = helicopter;
            foil->coreSystem = core;
            foil->InitializeFoil();
        }
    for (const auto& h : dials)
        if (VantorDial* dial = h.get()) {
            dial->controller = this;
            dial->dataLog = core;
            dial->InitializeDial();
        }
    for (const auto& h : levers)
        if (VantorLever* lever = h.get()) {
            lever->controller = this;
            lever->InitializeLever();
        }
    // Fuel-burning engines of either kind get the same hand-over.
    auto startEngines = [&](const auto& engines) {
        for (const auto& h : engines)
            if (auto* engine = h.get()) {
                engine->controller = this;
                engine->computer = core;
                engine->helicopter = helicopter;
                engine->InitializeEngine();
            }
    };
    switch (engineType) {
        case EngineType::Turboshaft: startEngines(shafts); break;
        case EngineType::Piston: startEngines(pistons); break;
        case EngineType::Electric:
            for (const auto& h : motors)
                if (VantorElectricMotor* motor = h.get()) {
                    motor->controller = this;
                    motor->InitializeMotor();
                }
            break;
    }
    if (VantorArmament* armament = hardpoints.get()) {
        Transform& at = *armament->transform();
        GameObject* storage =
            gameObject()->scene()->Instantiate(*armament->gameObject(), at.position(), at.rotation(), transform());
        storage->SetActive(false);
        storage->name = "Hardpoints(Storage)";
        ArmamentsStorage = storage;
        if (radar) armament->connectedRadar = radar;
        armament->controller = this;
        armament->InitializeWeapons();
    }
    combustionEnergy =
        (engineType == EngineType::Piston ? CombustionEnergyOf(gasType) : CombustionEnergyOf(jetType)) * 1000.0f;
    return true;
}

void VantorController::AssignTransmissionRotors() {
    VantorTransmission& gearbox = *transmission;
    for (const auto& h : rotors) {
        VantorRotor* rotor = h.get();
        if (!rotor) continue;
        bool propellerRotor = rotor->rotorConfiguration == VantorRotor::RotorConfiguration::Propeller;
        if (rotor->rotorType == VantorRotor::RotorType::MainRotor && !propellerRotor) {
            if (!gearbox.primaryRotor && !rotor->assigned) {
                gearbox.primaryRotor = rotor;
                rotor->assigned = true;
            }
            if (!gearbox.secondaryRotor && !rotor->assigned) {
                gearbox.secondaryRotor = rotor;
                rotor->assigned = true;
            }
        }
        if (rotor->rotorType == VantorRotor::RotorType::TailRotor && !propellerRotor) {
            if (!gearbox.secondaryRotor && !rotor->assigned) gearbox.secondaryRotor = rotor;
        }
        if (gearbox.helicopterType == VantorTransmission::HelicopterType::Compound && propellerRotor &&
            !rotor->assigned && !gearbox.appendageRotor)
            gearbox.appendageRotor = rotor;
    }
}

bool VantorController::InitializeFuel() {
    VantorFuelTank* first = fuelTanks.empty() ? nullptr : fuelTanks.front().get();
    if (!first) {
        Log::Error(PrerequisiteError(".... fuel tank(s) not attached"));
        allOk = false;
        return false;
    }
    for (const auto& h : fuelTanks)
        if (VantorFuelTank* tank = h.get()) tank->controller = this;
    fuelSystem.fuelTanks = fuelTanks;
    std::string tankFuel = EnumName(first->fuelType);
    bool piston = engineType == EngineType::Piston;
    std::string grade = piston ? EnumName(gasType) : EnumName(jetType);
    if (grade != tankFuel) {
        const char* joint = piston ? ") not a match with tank fuel (" : ") not a match with loaded tank fuel (";
        Log::Error(PrerequisiteError(".... fuel selected on controller (") + grade + joint + tankFuel + ")");
        allOk = false;
        return false;
    }
    fuelSystem.controller = this;
    fuelSystem.InitializeDistributor();
    // Tanks of mixed grades would leave part of the fuel uncounted and undrained: the aircraft does not fly.
    if (!fuelSystem.ready()) {
        allOk = false;
        return false;
    }
    return true;
}

void VantorController::FinishStartUp() {
    for (KorvaneVirtualLever* lever : {throttleLever.get(), controlStick.get(), collectiveLever.get()}) {
        if (!lever) continue;
        lever->vehicle = helicopter ? helicopter->transform() : nullptr;
        lever->InitializeLever();
    }
    if (controlType == ControlType::Internal) {
        helper.InternalControlSetup(*this);
        isControllable = false;
        if (VantorDisplay* display = canvasDisplay.get()) display->gameObject()->SetActive(false);
    } else {
        isControllable = true;
        if (Camera* camera = mainCamera.get()) camera->gameObject()->SetActive(false);
    }
    if (craftMode == CraftMode::Quadcopter)
        if (VantorESC* speedController = esc.get()) {
            speedController->controller = this;
            speedController->InitializeESC();
        }
    input.controller = this;
}

float VantorController::CombustionEnergyOf(JetType grade) {
    switch (grade) {
        case JetType::JetB: return 42.8f;
        case JetType::JetA1: return 43.5f;
        case JetType::JP6: return 43.02f;
        case JetType::JP8: return 43.28f;
    }
    return 0;
}

float VantorController::CombustionEnergyOf(GasType grade) {
    switch (grade) {
        case GasType::AVGas100: return 42.8f;
        case GasType::AVGas100LL: return 43.5f;
        case GasType::AVGas82UL: return 43.6f;
    }
    return 0;
}

void VantorController::Update() {
    if (allOk && isControllable) input.UpdateInput();
}


void VantorController::FixedUpdate() {
    if (!allOk || !isControllable) return;
    // The controls are read, the laws run and the commands handed on at every fixed step's own time.
    input.UpdateControls();
    GuardVelocities();
    if (engineType != EngineType::Electric) fuelSystem.UpdateFuel();
    UpdateModel();
}

void VantorController::GuardVelocities() {
    Rigidbody* body = helicopter.get();
    if (!body) return;
    if (IsRunaway(body->velocity())) body->SetVelocity(Vector3::zero());
    if (IsRunaway(body->angularVelocity())) body->SetAngularVelocity(Vector3::zero());
    if (body->velocity().magnitude() > kMaximumSpeed) {
        body->SetVelocity(Vector3::zero());
        body->SetAngularVelocity(Vector3::zero());
    }
}

void VantorController::UpdateModel() {
    centralForce = Vector3::zero();
    centralMoment = Vector3::zero();
    for (const auto& h : rotors)
        if (VantorRotor* rotor = h.get()) rotor->UpdateRotor();
    for (const auto& h : forceRotors) {
        VantorRotor* rotor = h.get();
        if (!rotor || !rotor->gameObject()->activeInHierarchy()) continue;
        centralForce += rotor->ThrustForce;
        if (craftMode == CraftMode::Helicopter) centralForce.y = 0;
        centralMoment += rotor->TorqueForce;
    }
    Rigidbody* body = helicopter.get();
    if (!body) return;
    // A rotor that failed to sanitise its loads must not poison the body.
    if (centralForce.IsFinite()) body->AddRelativeForce(centralForce);
    if (centralMoment.IsFinite()) body->AddRelativeTorque(centralMoment);
    actuatorDrag = 0;
    for (const auto& h : actuators)
        if (VantorActuator* actuator = h.get()) actuatorDrag += actuator->currentDragFactor;
    currentDrag = initialDrag + actuatorDrag;
    body->drag = currentDrag;
}

void VantorController::GetLocalVelocity(const Transform& component, Vector3& upsilonl, Vector3& wl) {
    if (!helicopter) {
        upsilonl = wl = Vector3::zero();
        return;
    }
    GetLocalVelocityAt(component.position(), upsilonl, wl);
}

void VantorController::GetLocalVelocityAt(Vector3 position, Vector3& upsilonl, Vector3& wl) {
    Rigidbody* body = helicopter.get();
    if (!body) {
        upsilonl = wl = Vector3::zero();
        return;
    }
    upsilonw = body->GetPointVelocity(position) + wind;
    ww = body->angularVelocity();
    const Quaternion toBody = Quaternion::Inverse(body->transform()->rotation());
    upsilonl = toBody * upsilonw;
    wl = -(toBody * ww);
}

void VantorController::SetControlState(bool state) { isControllable = state; }
void VantorController::TurnOnEngines() { input.TurnOnEngines(); }
void VantorController::TurnOffEngines() { input.TurnOffEngines(); }
void VantorController::ToggleGearState() { input.ToggleGearState(); }
void VantorController::ToggleBrakeState() { input.ToggleBrakeState(); }
void VantorController::ToggleLightState() { input.ToggleLightState(); }
void VantorController::RestoreAircraft() { helper.RestoreFunction(helicopter.get(), *this); }
void VantorController::PositionAircraft() { helper.PositionAircraftFunction(helicopter.get(), *this); }
void VantorController::StartAircraft() { helper.StartAircraftFunction(helicopter.get(), *this); }
void VantorController::RefreshWeapons() { helper.RefreshWeaponsFunction(*this); }
void VantorController::EnterAircraft() { helper.EnterAircraftFunction(*this); }
void VantorController::ExitAircraft() { helper.ExitAircraftFunction(*this); }
void VantorController::ThirdPersonCall() { StartCoroutine(helper.EnableTPControls(*this)); }

void VantorController::ResetScene() {
    if (Scene* scene = gameObject()->scene()) SceneManager::LoadScene(scene->name);
}

void VantorController::CleanupGameobject(GameObject* trash) {
    if (trash && trash->scene()) trash->scene()->Destroy(trash);
}

void VantorController::Reflect(TypeBuilder<VantorController>& t) {
    t.Field("craftMode", &VantorController::craftMode);
    t.Field("torqueState", &VantorController::torqueState);
    t.Field("startMode", &VantorController::startMode);
    t.Field("quickStart", &VantorController::quickStart);
    t.Field("cameraState", &VantorController::cameraState);
    t.Field("gearState", &VantorController::gearState);
    t.Field("engineType", &VantorController::engineType);
    t.Field("jetType", &VantorController::jetType);
    t.Field("gasType", &VantorController::gasType);
    t.Field("playerType", &VantorController::playerType);
    t.Field("inputType", &VantorController::inputType);
    t.Field("controlType", &VantorController::controlType);
    t.Field("isControllable", &VantorController::isControllable);
    t.Field("allOk", &VantorController::allOk);
    t.Field("opened", &VantorController::opened);
    t.Field("temp", &VantorController::temp);
    t.Field("pilotOnboard", &VantorController::pilotOnboard);
    t.Field("isRunning", &VantorController::isRunning);
    t.Field("powerFactor", &VantorController::powerFactor);
    t.Field("initialDrag", &VantorController::initialDrag);
    t.Field("currentDrag", &VantorController::currentDrag);
    t.Field("actuatorDrag", &VantorController::actuatorDrag);
    t.Field("startSpeed", &VantorController::startSpeed);
    t.Field("startAltitude", &VantorController::startAltitude);
    t.Field("emptyWeight", &VantorController::emptyWeight);
    t.Field("currentWeight", &VantorController::currentWeight);
    t.Field("maximumWeight", &VantorController::maximumWeight);
    t.Field("combustionEnergy", &VantorController::combustionEnergy);
    t.Field("fuelLevel", &VantorController::fuelLevel);
    t.Field("lowFuel", &VantorController::lowFuel);
    t.Field("fuelExhausted", &VantorController::fuelExhausted);
    t.Field("TotalFuelCapacity", &VantorController::TotalFuelCapacity);
    t.Field("totalConsumptionRate", &VantorController::totalConsumptionRate);
    t.Field("batteryLevel", &VantorController::batteryLevel);
    t.Field("helicopter", &VantorController::helicopter);
    t.Field("controller", &VantorController::controller);
    t.Field("input", &VantorController::input);
    t.Field("core", &VantorController::core);
    t.Field("flightComputer", &VantorController::flightComputer);
    t.Field("transmission", &VantorController::transmission);
    t.Field("getOutPosition", &VantorController::getOutPosition);
    t.Field("player", &VantorController::player);
    t.Field("interiorPilot", &VantorController::interiorPilot);
    t.Field("canvasDisplay", &VantorController::canvasDisplay);
    t.Field("AGL", &VantorController::AGL);
    t.Field("mainCamera", &VantorController::mainCamera);
    t.Field("view", &VantorController::view);
    t.Field("ArmamentsStorage", &VantorController::ArmamentsStorage);
    t.Field("gearHelper", &VantorController::gearHelper);
    t.Field("fuelSystem", &VantorController::fuelSystem);
    t.Field("radar", &VantorController::radar);
    t.Field("hardpoints", &VantorController::hardpoints);
    t.Field("gunControl", &VantorController::gunControl);
    t.Field("forceRotors", &VantorController::forceRotors);
    t.Field("shafts", &VantorController::shafts);
    t.Field("pistons", &VantorController::pistons);
    t.Field("motors", &VantorController::motors);
    t.Field("fuelTanks", &VantorController::fuelTanks);
    t.Field("crew", &VantorController::crew);
    t.Field("cargo", &VantorController::cargo);
    t.Field("rotors", &VantorController::rotors);
    t.Field("foils", &VantorController::foils);
    t.Field("lightBulbs", &VantorController::lightBulbs);
    t.Field("dragForms", &VantorController::dragForms);
    t.Field("esc", &VantorController::esc);
    t.Field("dials", &VantorController::dials);
    t.Field("levers", &VantorController::levers);
    t.Field("actuators", &VantorController::actuators);
    t.Field("gearActuator", &VantorController::gearActuator);
    t.Field("canopyActuator", &VantorController::canopyActuator);
    t.Field("baseWind", &VantorController::baseWind);
    t.Field("basePosition", &VantorController::basePosition);
    t.Field("baseRotation", &VantorController::baseRotation);
    t.Field("controlStick", &VantorController::controlStick);
    t.Field("throttleLever", &VantorController::throttleLever);
    t.Field("collectiveLever", &VantorController::collectiveLever);
    t.Field("upsilonw", &VantorController::upsilonw);
    t.Field("ww", &VantorController::ww);
    t.Field("wind", &VantorController::wind);
    t.Field("centralForce", &VantorController::centralForce);
    t.Field("centralMoment", &VantorController::centralMoment);

    t.Operation("SetControlState", &VantorController::SetControlState);
    t.Operation("TurnOnEngines", &VantorController::TurnOnEngines);
    t.Operation("TurnOffEngines", &VantorController::TurnOffEngines);
    t.Operation("ToggleGearState", &VantorController::ToggleGearState);
    t.Operation("ToggleBrakeState", &VantorController::ToggleBrakeState);
    t.Operation("ToggleLightState", &VantorController::ToggleLightState);
    t.Operation("RestoreAircraft", &VantorController::RestoreAircraft);
    t.Operation("PositionAircraft", &VantorController::PositionAircraft);
    t.Operation("StartAircraft", &VantorController::StartAircraft);
    t.Operation("RefreshWeapons", &VantorController::RefreshWeapons);
    t.Operation("EnterAircraft", &VantorController::EnterAircraft);
    t.Operation("ExitAircraft", &VantorController::ExitAircraft);
    t.Operation("ThirdPersonCall", &VantorController::ThirdPersonCall);
    t.Operation("ResetScene", &VantorController::ResetScene);
}

VANTOR_REGISTER_COMPONENT(VantorController)

}  // namespace vantor
