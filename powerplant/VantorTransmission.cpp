#include "powerplant/VantorTransmission.h"

#include <algorithm>
#include <cmath>

#include "core/VantorController.h"
#include "host/reflect/Reflect.h"
#include "host/runtime/Log.h"
#include "host/runtime/Time.h"
#include "host/scene/GameObject.h"
#include "powerplant/VantorPistonEngine.h"
#include "powerplant/VantorTurboShaft.h"
#include "rotor/VantorRotor.h"

namespace vantor {

namespace {

constexpr float kRadPerSecToRpm = 9.549296f;  // 60 / 2 pi
constexpr float kPi = 3.1415927f;

float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// The torque the rotor takes from its shaft: positive while it absorbs power, negative while the airflow
// drives it. The rotor reports it with its sense of rotation.
float ShaftTorque(const VantorRotor& rotor) {
    return rotor.direction != 0 ? rotor.Torque * rotor.direction : std::abs(rotor.Torque);
}

// Only a core that runs and delivers power sets the drivetrain's speed: one still starting or spinning down
// neither adds to it nor takes load.
bool Delivering(const VantorTurboShaft& e) {
    return e.core.active && e.core.CurrentEngineState == VantorEngineCore::EngineState::Active;
}

}  // namespace

void VantorTransmission::_checkPrerequisites() {
    const std::string prefix = "Prerequisites not met on Helicopter " + gameObject()->name;
    VantorController* c = helicopter.get();
    if (c && primaryRotor && secondaryRotor) {
        allOk = true;
    } else {
        // Without a controller or its two rotors there is nothing to drive; say so instead of idling.
        engine::Log::Error(prefix + (c ? "....rotors not assigned to the transmission" : "....controller not connected"));
        allOk = false;
        return;
    }
    if (c->engineType == VantorController::EngineType::Turboshaft) {
        if (!shaftEngineA) {
            engine::Log::Error(prefix + "....Shaft engine not connected");
            allOk = false;
            return;
        }
        if (systemType == SystemType::MultiEngine &&
            (!shaftEngineB || (engineCount == EngineCount::E3 && !shaftEngineC))) {
            engine::Log::Error(prefix + "....Shaft engines of the multi-engine system not connected");
            allOk = false;
            return;
        }
    }
    if (c->engineType == VantorController::EngineType::Piston && !pistonEngine) {
        engine::Log::Error(prefix + ".... Piston engine not connected");
        allOk = false;
    }
}

void VantorTransmission::InitializeTransmission() {
    _checkPrerequisites();
    if (!allOk) return;
    VantorController& c = *helicopter;
    const std::string prefix = "Prerequisites not met on Helicopter " + gameObject()->name;

    if (c.engineType == VantorController::EngineType::Turboshaft) {
        norminalRPM = shaftEngineA->core.functionalRPM;
        limitRPM = shaftEngineA->core.maximumRPM;
        if (systemType == SystemType::MultiEngine) {
            const float a = shaftEngineA->core.functionalRPM;
            const float b = shaftEngineB->core.functionalRPM;
            if (engineCount == EngineCount::E2) {
                if (a != b) {
                    // Ratios of 1 would drive the rotors at engine speed: refuse rather than run on.
                    engine::Log::Error("Incompatible Dual Engines, Please check RPM Configuration");
                    allOk = false;
                    return;
                }
                norminalRPM = (a + b) * 0.5f;
            } else {
                const float cc = shaftEngineC->core.functionalRPM;
                if (a != b || cc != a || cc != b) {
                    engine::Log::Error("Incompatible Engines, Please check RPM Configuration");
                    allOk = false;
                    return;
                }
                norminalRPM = (a + b + cc) / 3;
            }
            limitRPM = shaftEngineA->core.maximumRPM;
        }
    } else if (c.engineType == VantorController::EngineType::Piston) {
        norminalRPM = pistonEngine->core.functionalRPM;
        limitRPM = pistonEngine->core.maximumRPM;
    }

    VantorRotor* appendage = helicopterType == HelicopterType::Compound ? appendageRotor.get() : nullptr;
    // The ratios divide every rotor speed and load below.
    bool speedsOk = norminalRPM > 0 && primaryRotor->funcionalRPM > 0 && secondaryRotor->funcionalRPM > 0 &&
                    (!appendage || appendage->funcionalRPM > 0);
    if (!speedsOk) {
        engine::Log::Error(prefix + "....engine and rotor rated speeds must be above 0");
        allOk = false;
        return;
    }
    primaryRotorRatio = norminalRPM / primaryRotor->funcionalRPM;
    primaryRotor->coreRatio = primaryRotorRatio;
    secondaryRotorRatio = norminalRPM / secondaryRotor->funcionalRPM;
    secondaryRotor->coreRatio = secondaryRotorRatio;
    if (appendage) {
        appendageRotorRatio = norminalRPM / appendage->funcionalRPM;
        appendage->coreRatio = appendageRotorRatio;
    }

    primaryRotorInertia = std::abs(primaryRotor->Inertia) / (primaryRotorRatio * primaryRotorRatio);
    secondaryRotorInertia = std::abs(secondaryRotor->Inertia) / (secondaryRotorRatio * secondaryRotorRatio);
    appendageInertia = appendage ? std::abs(appendage->Inertia) / (appendageRotorRatio * appendageRotorRatio) : 0;
    totalInertia = Finite(primaryRotorInertia + secondaryRotorInertia + appendageInertia);
}

void VantorTransmission::EstimateTransmissionLoad() {
    VantorRotor* primary = primaryRotor.get();
    VantorRotor* secondary = secondaryRotor.get();
    VantorRotor* appendage = helicopterType == HelicopterType::Compound ? appendageRotor.get() : nullptr;

    hydraulicsLoad = internalFriction * Omega;
    // Signed: a rotor driven by the airflow (its torque reversed, as in autorotation) drives the drivetrain.
    primaryRotorLoad = primary ? ShaftTorque(*primary) / primaryRotorRatio : 0;
    secondaryRotorLoad = secondary ? ShaftTorque(*secondary) / secondaryRotorRatio : 0;
    appendageLoad = appendage ? ShaftTorque(*appendage) / appendageRotorRatio : 0;
    rotorLoad = primaryRotorLoad + secondaryRotorLoad;
    totalLoad = Finite((brakeEngaged && Omega > 0 ? brakeTorque : 0) + rotorLoad + hydraulicsLoad + appendageLoad);

    primaryRotorInertia = primary ? std::abs(primary->Inertia) / (primaryRotorRatio * primaryRotorRatio) : 0;
    secondaryRotorInertia =
        secondary ? std::abs(secondary->Inertia) / (secondaryRotorRatio * secondaryRotorRatio) : 0;
    appendageInertia = appendage ? std::abs(appendage->Inertia) / (appendageRotorRatio * appendageRotorRatio) : 0;
    totalInertia = Finite(primaryRotorInertia + secondaryRotorInertia + appendageInertia);
}

bool VantorTransmission::ExchangeWithEngines() {
    VantorController& c = *helicopter;
    const bool turboshaft = c.engineType == VantorController::EngineType::Turboshaft;
    if (turboshaft && systemType == SystemType::MultiEngine) {
        VantorTurboShaft* engines[3] = {shaftEngineA.get(), shaftEngineB.get(),
                                        engineCount == EngineCount::E3 ? shaftEngineC.get() : nullptr};
        // The drivetrain turns at the speed of the engines that deliver power.
        int present = 0, running = 0;
        float allSpeed = 0, runningSpeed = 0, power = 0;
        for (VantorTurboShaft* e : engines) {
            if (!e) continue;
            ++present;
            allSpeed += e->core.coreRPM;
            power += e->Pt;
            if (Delivering(*e)) {
                ++running;
                runningSpeed += e->core.coreRPM;
            }
        }
        if (present == 0) return false;
        functionalRPM = running > 0 ? runningSpeed / running : allSpeed / present;
        availablePower = power;
        // A released clutch (the freewheel overrunning) reaches the cores whatever the load.
        if (totalLoad > 1 || !torqueEngaged) {
            singleEngineLoad = running > 0 ? totalLoad / running : totalLoad;
            for (VantorTurboShaft* e : engines) {
                if (!e || !Delivering(*e)) continue;
                e->core.torqueEngaged = torqueEngaged;
                if (totalLoad > 1) e->core.inputLoad = singleEngineLoad;
            }
        }
        return true;
    }
    VantorEngineCore* core = nullptr;
    if (turboshaft) {
        VantorTurboShaft* e = shaftEngineA.get();
        if (!e) return false;
        core = &e->core;
        availablePower = e->Pt;
    } else if (c.engineType == VantorController::EngineType::Piston) {
        VantorPistonEngine* e = pistonEngine.get();
        if (!e) return false;
        core = &e->core;
        availablePower = e->Pb;
    } else {
        return false;
    }
    functionalRPM = core->coreRPM;
    if (totalLoad > 1 || !torqueEngaged) core->torqueEngaged = torqueEngaged;
    if (totalLoad > 1) core->inputLoad = totalLoad;
    return true;
}

void VantorTransmission::FixedUpdate() { UpdateTransmission(engine::Time::fixedDeltaTime); }

void VantorTransmission::UpdateTransmission(float dt) {
    if (!allOk) return;
    VantorController* c = helicopter.get();
    // Electric aircraft drive their rotors from the motors; writing a drivetrain speed would fight them.
    if (!c || !ExchangeWithEngines()) return;

    availablePower = Finite(availablePower);
    powerLoad = totalLoad < 5 ? availablePower * 30 * 1000 / (functionalRPM * kPi) : totalLoad;
    totalLoad = Finite(totalLoad);
    powerLoad = Finite(powerLoad);

    EstimateTransmissionLoad();

    deltaR = functionalRPM / norminalRPM;
    Omegar = functionalRPM / kRadPerSecToRpm;
    deltaOmegal = totalLoad / totalInertia * dt;
    deltaOmegar = powerLoad / totalInertia * dt;
    if (!std::isfinite(deltaOmegal)) Omega = 0;

    // The brake holds the rotors back while they outrun the engines below the auto-brake speed.
    brakeEngaged = autoBrakeRPM > 0.00001f && Omega < autoBrakeRPM / kRadPerSecToRpm && Omega > Omegar;
    Omegar = Finite(Omegar);

    torqueEngaged = availablePower > 10 && deltaR > 0.5f;

    hydraulicsLoad = std::max(hydraulicsLoad, 0.0f);
    functionalRPM = std::max(functionalRPM, 0.0f);
    Omegar = std::max(Omegar, 0.0f);
    Omega = std::max(Omega, 0.0f);

    // Freewheel: the engines drive only while the rotors, left to their own torque for this step, would
    // fall below the engines' speed. Rotors that outrun the engines (engines slowing or stopped, or the
    // airflow driving them) turn on by themselves and are no load on the engines.
    float freeOmega = Omega - deltaOmegal;
    // A parked drivetrain stays parked unless the airflow's torque on the rotors beats the rotor brake.
    if (Omega <= 0 && totalLoad > -brakeTorque) freeOmega = std::min(freeOmega, 0.0f);
    if (torqueEngaged && freeOmega > Omegar) torqueEngaged = false;
    if (torqueEngaged) {
        const bool gradual = c->startMode != VantorController::StartMode::Hot &&
                             c->quickStart == VantorFlightComputer::ControlState::Off;
        Omega = gradual ? Omega + deltaOmegar : Omegar;
        if (Omega > Omegar) Omega = Omegar;
    } else {
        Omega = std::max(freeOmega, 0.0f);
        if (Omegar < 0.99f) {
            totalLoad = 0;
            totalInertia = 0;
        }
    }
    // The drivetrain's own limit: the engines' maximum speed with the rotors' 2 % allowance.
    const float limit = 1.02f * (limitRPM > 0 ? limitRPM : norminalRPM) / kRadPerSecToRpm;
    Omega = std::min(Finite(Omega), limit);

    const float shaftRpm = Omega * kRadPerSecToRpm;
    primaryRotorRPM = shaftRpm / primaryRotorRatio;
    secondaryRotorRPM = shaftRpm / secondaryRotorRatio;
    if (VantorRotor* r = primaryRotor.get()) r->coreRPM = primaryRotorRPM;
    if (VantorRotor* r = secondaryRotor.get()) r->coreRPM = secondaryRotorRPM;
    appendageRotorRPM = shaftRpm / appendageRotorRatio;
    if (helicopterType == HelicopterType::Compound)
        if (VantorRotor* r = appendageRotor.get()) r->coreRPM = appendageRotorRPM;

    requiredPower = totalLoad * Omega / 1000;
    excessPower = availablePower - requiredPower;
    rotorOvertorque = excessPower < 0 && torqueEngaged;
    const VantorRotor* primary = primaryRotor.get();
    const VantorRotor* secondary = secondaryRotor.get();
    rotorOverspeed = (primary && primary->upsilonM > 0.92f) || (secondary && secondary->upsilonM > 0.92f);
}

void VantorTransmission::Reflect(engine::TypeBuilder<VantorTransmission>& t) {
    t.Field("systemType", &VantorTransmission::systemType);
    t.Field("engineCount", &VantorTransmission::engineCount);
    t.Field("helicopterType", &VantorTransmission::helicopterType);
    t.Field("rotorSystem", &VantorTransmission::rotorSystem);
    t.Field("engineType", &VantorTransmission::engineType);
    t.Field("propellerState", &VantorTransmission::propellerState);
    t.Field("totalLoad", &VantorTransmission::totalLoad);
    t.Field("rotorLoad", &VantorTransmission::rotorLoad);
    t.Field("hydraulicsLoad", &VantorTransmission::hydraulicsLoad);
    t.Field("singleEngineLoad", &VantorTransmission::singleEngineLoad);
    t.Field("totalInertia", &VantorTransmission::totalInertia);
    t.Field("powerLoad", &VantorTransmission::powerLoad);
    t.Field("availablePower", &VantorTransmission::availablePower);
    t.Field("requiredPower", &VantorTransmission::requiredPower);
    t.Field("excessPower", &VantorTransmission::excessPower);
    t.Field("internalFriction", &VantorTransmission::internalFriction);
    t.Field("norminalRPM", &VantorTransmission::norminalRPM);
    t.Field("Omega", &VantorTransmission::Omega);
    t.Field("Omegar", &VantorTransmission::Omegar);
    t.Field("functionalRPM", &VantorTransmission::functionalRPM);
    t.Field("deltaR", &VantorTransmission::deltaR);
    t.Field("deltaOmegal", &VantorTransmission::deltaOmegal);
    t.Field("deltaOmegar", &VantorTransmission::deltaOmegar);
    t.Field("torqueEngaged", &VantorTransmission::torqueEngaged);
    t.Field("primaryRotorRatio", &VantorTransmission::primaryRotorRatio);
    t.Field("secondaryRotorRatio", &VantorTransmission::secondaryRotorRatio);
    t.Field("appendageRotorRatio", &VantorTransmission::appendageRotorRatio);
    t.Field("primaryRotorRPM", &VantorTransmission::primaryRotorRPM);
    t.Field("secondaryRotorRPM", &VantorTransmission::secondaryRotorRPM);
    t.Field("appendageRotorRPM", &VantorTransmission::appendageRotorRPM);
    t.Field("primaryRotorLoad", &VantorTransmission::primaryRotorLoad);
    t.Field("secondaryRotorLoad", &VantorTransmission::secondaryRotorLoad);
    t.Field("appendageLoad", &VantorTransmission::appendageLoad);
    t.Field("primaryRotorInertia", &VantorTransmission::primaryRotorInertia);
    t.Field("secondaryRotorInertia", &VantorTransmission::secondaryRotorInertia);
    t.Field("appendageInertia", &VantorTransmission::appendageInertia);
    t.Field("brakeEngaged", &VantorTransmission::brakeEngaged);
    t.Field("brakeTorque", &VantorTransmission::brakeTorque);
    t.Field("limitRPM", &VantorTransmission::limitRPM);
    t.Field("autoBrakeRPM", &VantorTransmission::autoBrakeRPM);
    t.Field("helicopter", &VantorTransmission::helicopter);
    t.Field("primaryRotor", &VantorTransmission::primaryRotor);
    t.Field("secondaryRotor", &VantorTransmission::secondaryRotor);
    t.Field("appendageRotor", &VantorTransmission::appendageRotor);
    t.Field("shaftEngineA", &VantorTransmission::shaftEngineA);
    t.Field("shaftEngineB", &VantorTransmission::shaftEngineB);
    t.Field("shaftEngineC", &VantorTransmission::shaftEngineC);
    t.Field("pistonEngine", &VantorTransmission::pistonEngine);
    t.Field("rotorOverspeed", &VantorTransmission::rotorOverspeed);
    t.Field("rotorOvertorque", &VantorTransmission::rotorOvertorque);
}

VANTOR_REGISTER_COMPONENT(VantorTransmission)

}  // namespace vantor
