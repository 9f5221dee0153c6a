/*
 * Turns the player's controls into aircraft commands along two paths that share the controller
 * handle and the stored input values. Button and key presses act at once on engines, brakes, gear,
 * lights, weapons, radar and camera, and leave the held state of the trigger for the other path.
 * The continuous path copies the stick and lever values into the flight computer, lets it update,
 * and then writes its processed values to the components. That order matters: distributing before
 * the update would send out the previous step's commands. While the controller handle is empty,
 * both paths do nothing.
 */
#include "core/VantorInput.h"

#include <string>

#include "airframe/VantorAerofoil.h"
#include "cockpit/KorvaneVirtualLever.h"
#include "cockpit/VantorBulb.h"
#include "core/VantorControlModule.h"
#include "core/VantorController.h"
#include "ground/VantorActuator.h"
#include "ground/VantorGearSystem.h"
#include "host/input/Input.h"
#include "powerplant/VantorElectricMotor.h"
#include "powerplant/VantorPistonEngine.h"
#include "powerplant/VantorTurboShaft.h"
#include "rotor/VantorRotor.h"
#include "weapons/VantorArmament.h"
#include "weapons/VantorMachineGun.h"
#include "weapons/VantorRadar.h"

namespace vantor {

using namespace engine;

namespace {

// Built once, so reading the controls every frame allocates nothing; the axes and buttons remember where
// they were found, so reading them searches nothing either.
const InputName kPitch{"Pitch"}, kRoll{"Roll"}, kRudder{"Rudder"}, kThrottle{"Throttle"},
    kCollective{"Collective"}, kPropeller{"Propeller"};
const InputName kStartEngine{"Start Engine"}, kStopEngine{"Stop Engine"}, kParkingBrake{"Parking Brake"},
    kActuateGear{"Actuate Gear"}, kLightSwitch{"LightSwitch"}, kFire{"Fire"}, kTargetUp{"Target Up"},
    kTargetDown{"Target Down"}, kTargetLock{"Target Lock"}, kWeaponSelect{"Weapon Select"};
const std::string kBackspace = "Backspace", kCameraKey = "C", kExitKey = "F", kResetKey = "R";
// Lookup keys for the on-screen sticks, so they must match the names the sticks are found by. The
// first stick supplies roll and pitch, the second yaw and raw throttle.
const std::string kLeftStick = "sol", kRightStick = "sag";

// Both exit limits are exclusive: a height of exactly 10 or a speed of exactly 1 still refuses the
// exit.
constexpr float kExitHeight = 10;   // m above ground
constexpr float kExitSpeed = 1;     // m/s

// Absolute lever axes: -1..1 becomes 0..1.
float LeverFraction(float axis) { return (axis + 1) / 2; }

}  // namespace

// Buttons and keys are polled for the Default source alone. With the other sources this method
// leaves triggerHeld as it was, and the actions run only when their public methods are called
// directly.
void VantorInput::UpdateInput() {
    VantorController* c = controller.get();
    if (c && c->inputType == VantorController::InputType::Default) ReadActions();
}

// Collection comes before the allOk test, so the flight computer's base inputs stay current even
// while start-up is incomplete. The computer's update and the distribution wait for allOk.
void VantorInput::UpdateControls() {
    CollectInputs();
    VantorController* c = controller.get();
    if (!c || !c->allOk) return;
    if (VantorFlightComputer* computer = c->flightComputer.get()) computer->UpdateComputer();
    Distribute(*c);
}

// A source writes only the values it has controls for; the rest keep their last value and are
// still forwarded. The touch levers, for example, set no yaw and no propeller input, so both go
// out as they were last left.
void VantorInput::CollectInputs() {
    VantorController* c = controller.get();
    if (!c) return;
    switch (c->inputType) {
        case VantorController::InputType::Default: ReadDefaultSource(); break;
        case VantorController::InputType::VR: ReadTouchLevers(*c); break;
        case VantorController::InputType::Mobile:
        case VantorController::InputType::Custom: ReadOnScreenSticks(); break;
    }
    // Throttle and collective are handed over from their converted fields, not from the raw ones.
    // Pitch, roll, yaw and propeller go over as they were read.
    if (VantorFlightComputer* computer = c->flightComputer.get()) {
        computer->basePitchInput = rawPitchInput;
        computer->baseRollInput = rawRollInput;
        computer->baseYawInput = rawYawInput;
        computer->baseCollectiveInput = collectiveInput;
        computer->baseThrottleInput = throttleInput;
        computer->basePropellerInput = propellerInput;
    }
}

void VantorInput::ReadDefaultSource() {
    rawPitchInput = Input::GetAxis(kPitch);
    rawRollInput = Input::GetAxis(kRoll);
    rawYawInput = Input::GetAxis(kRudder);
    rawThrottleInput = Input::GetAxis(kThrottle);
    // An axis at -1 gives 0, at 0 gives 0.5 and at 1 gives 1, so a centred axis commands half
    // throttle.
    throttleInput = LeverFraction(rawThrottleInput);
    rawCollectiveInput = Input::GetAxis(kCollective);
    collectiveInput = LeverFraction(rawCollectiveInput);
    // Not passed through LeverFraction, so the propeller command keeps its sign and can ask for
    // either direction.
    propellerInput = Input::GetAxis(kPropeller);
}

void VantorInput::ReadActions() {
    if (Input::GetButtonDown(kStartEngine)) TurnOnEngines();
    if (Input::GetButtonDown(kStopEngine)) TurnOffEngines();
    if (Input::GetButtonDown(kParkingBrake)) ToggleBrakeState();
    if (Input::GetButtonDown(kActuateGear)) ToggleGearState();
    if (Input::GetButtonDown(kLightSwitch)) ToggleLightState();
    // The fire button is read twice. This press launches one missile or rocket; the held state
    // stored in triggerHeld below drives the guns, which Distribute serves in the fixed step.
    if (Input::GetButtonDown(kFire)) FireWeapons();
    if (Input::GetButtonDown(kTargetUp)) CycleTargetUpwards();
    if (Input::GetButtonDown(kTargetDown)) CycleTargetDownwards();
    if (Input::GetButtonDown(kTargetLock)) LockTarget();
    if (Input::GetKeyDown(kBackspace)) ReleaseTarget();
    if (Input::GetButtonDown(kWeaponSelect)) SwitchWeapons();
    if (Input::GetKeyDown(kCameraKey)) ToggleCameraState();
    triggerHeld = Input::GetButton(kFire);
    if (Input::GetKeyDown(kExitKey)) ExitAircraftSwitch();
    if (Input::GetKeyDown(kResetKey))
        if (VantorController* c = controller.get()) c->ResetScene();
}

void VantorInput::ReadTouchLevers(VantorController& c) {
    if (KorvaneVirtualLever* stick = c.controlStick.get()) {
        rawRollInput = stick->rollOutput;
        rawPitchInput = stick->pitchOutput;
    }
    if (KorvaneVirtualLever* lever = c.throttleLever.get()) throttleInput = lever->leverOutput;
    if (KorvaneVirtualLever* lever = c.collectiveLever.get()) collectiveInput = lever->leverOutput;
}

void VantorInput::ReadOnScreenSticks() {
    // A scene may carry only the mobile panel: an absent stick leaves its commands alone.
    if (const OnScreenStick* stick = Input::FindStick(kLeftStick)) {
        rawRollInput = stick->value.x;
        rawPitchInput = stick->value.y;
    }
    if (const OnScreenStick* stick = Input::FindStick(kRightStick)) {
        rawYawInput = stick->value.x;
        rawThrottleInput = stick->value.y;
    }
}

// Without a flight computer nothing is written, so engines, rotors and surfaces keep the commands
// of the last step that had one.
void VantorInput::Distribute(VantorController& c) {
    const VantorFlightComputer* fc = c.flightComputer.get();
    if (!fc) return;
    // Only the list that matches engineType receives the throttle; engines of another type are
    // left untouched.
    switch (c.engineType) {
        case VantorController::EngineType::Turboshaft:
            for (const auto& h : c.shafts)
                if (VantorTurboShaft* e = h.get()) e->core.controlInput = fc->processedThrottle;
            break;
        case VantorController::EngineType::Piston:
            for (const auto& h : c.pistons)
                if (VantorPistonEngine* e = h.get()) e->core.controlInput = fc->processedThrottle;
            break;
        case VantorController::EngineType::Electric:
            // A quadcopter's motors are driven by its speed controller.
            if (c.craftMode != VantorController::CraftMode::Quadcopter)
                for (const auto& h : c.motors)
                    if (VantorElectricMotor* m = h.get()) m->controlInput = fc->processedThrottle;
            break;
    }
    for (const auto& h : c.rotors) {
        VantorRotor* rotor = h.get();
        if (!rotor) continue;
        // A tail rotor steers by changing its own thrust, so the yaw command becomes its
        // collective and it gets no cyclic input. The pilot's collective goes to the other rotors.
        if (rotor->rotorType == VantorRotor::RotorType::TailRotor) {
            rotor->collectiveInput = fc->processedYaw;
        } else {
            rotor->collectiveInput = fc->processedCollective;
            rotor->pitchInput = fc->processedPitch;
            rotor->rollInput = fc->processedRoll;
            rotor->yawInput = fc->processedYaw;
            rotor->propellerInput = fc->processedPropeller;
        }
    }
    for (const auto& h : c.foils)
        if (VantorAerofoil* foil = h.get()) {
            // Surfaces take pitch with the opposite sign to the rotors: a processed pitch of 0.4
            // reaches a rotor as 0.4 and a surface as -0.4. Roll and yaw keep their sign.
            foil->pitchInput = -fc->processedPitch;
            foil->rollInput = fc->processedRoll;
            foil->yawInput = fc->processedYaw;
        }
    if (VantorGearSystem* gear = c.gearHelper.get()) gear->rudderInput = fc->processedYaw;

    VantorArmament* armament = c.hardpoints.get();
    // Guns are served here only when at least one is attached and the selected weapon is exactly
    // "Gun". Missiles and rockets go through FireWeapons.
    if (!armament || armament->attachedGuns.empty() || armament->currentWeapon != "Gun") return;
    if (triggerHeld) {
        armament->FireGuns();
        for (const auto& h : armament->attachedGuns)
            if (VantorMachineGun* gun = h.get(); gun && gun->currentAmmo > 0 && gun->canFire) gun->running = true;
    } else {
        for (const auto& h : armament->attachedGuns)
            if (VantorMachineGun* gun = h.get(); gun && gun->running) gun->running = false;
    }
}

// Needs isControllable. Engines that are already active are skipped, so a repeated press does not
// start them again.
void VantorInput::TurnOnEngines() {
    VantorController* c = controller.get();
    if (!c || !c->isControllable) return;
    switch (c->engineType) {
        case VantorController::EngineType::Piston:
            for (const auto& h : c->pistons)
                if (VantorPistonEngine* e = h.get(); e && !e->core.active) e->core.StartEngine();
            break;
        case VantorController::EngineType::Turboshaft:
            for (const auto& h : c->shafts)
                if (VantorTurboShaft* e = h.get(); e && !e->core.active) e->core.StartEngine();
            break;
        case VantorController::EngineType::Electric:
            // Electric motors are started by raising a flag, where the other two types get a
            // StartEngine call.
            for (const auto& h : c->motors)
                if (VantorElectricMotor* m = h.get(); m && !m->active) m->start = true;
            break;
    }
}

// Unlike starting, stopping does not need isControllable, so engines can be shut down while the
// aircraft is not under control. Only active engines get the request, which keeps a stopped one
// from holding a leftover shutdown flag.
void VantorInput::TurnOffEngines() {
    VantorController* c = controller.get();
    if (!c) return;
    switch (c->engineType) {
        case VantorController::EngineType::Piston:
            for (const auto& h : c->pistons)
                if (VantorPistonEngine* e = h.get(); e && e->core.active) e->core.shutdown = true;
            break;
        case VantorController::EngineType::Turboshaft:
            for (const auto& h : c->shafts)
                if (VantorTurboShaft* e = h.get(); e && e->core.active) e->core.shutdown = true;
            break;
        case VantorController::EngineType::Electric:
            for (const auto& h : c->motors)
                if (VantorElectricMotor* m = h.get(); m && m->active) m->stop = true;
            break;
    }
}

void VantorInput::ToggleBrakeState() {
    VantorController* c = controller.get();
    if (!c || !c->isControllable) return;
    if (VantorGearSystem* gear = c->gearHelper.get()) gear->ToggleBrakes();
}

void VantorInput::ToggleGearState() {
    VantorController* c = controller.get();
    if (!c || !c->isControllable) return;
    VantorActuator* gear = c->gearActuator.get();
    if (!gear) return;
    // Any state other than Disengaged leads to a disengage request.
    if (gear->actuatorState == VantorActuator::ActuatorState::Disengaged) gear->EngageActuator();
    else gear->DisengageActuator();
}

// Each bulb flips from its own state, so a mixed set stays mixed: one on and one off becomes one
// off and one on. TurnOffLights gives a uniform result.
void VantorInput::ToggleLightState() {
    VantorController* c = controller.get();
    if (!c || !c->isControllable) return;
    for (const auto& h : c->lightBulbs)
        if (VantorBulb* bulb = h.get()) {
            if (bulb->state == VantorBulb::CurrentState::Off) bulb->SwitchOn();
            else bulb->SwitchOff();
        }
}

void VantorInput::TurnOffLights() {
    VantorController* c = controller.get();
    if (!c || !c->isControllable) return;
    for (const auto& h : c->lightBulbs)
        if (VantorBulb* bulb = h.get(); bulb && bulb->state == VantorBulb::CurrentState::On) bulb->SwitchOff();
}

void VantorInput::FireWeapons() {
    VantorController* c = controller.get();
    // Folding the missing controller into a null armament lets one test cover both cases. The
    // radar and weapon-switch methods use the same form.
    VantorArmament* armament = c ? c->hardpoints.get() : nullptr;
    if (!armament) return;
    if (armament->currentWeapon == "Missile") armament->FireMissile();
    else if (armament->currentWeapon == "Rocket") armament->FireRocket();
}

void VantorInput::SwitchWeapons() {
    VantorController* c = controller.get();
    if (VantorArmament* armament = c ? c->hardpoints.get() : nullptr) armament->ChangeWeapon();
}

// Moves the selection by one step and requests no lock; LockTarget does that separately.
void VantorInput::CycleTargetUpwards() {
    VantorController* c = controller.get();
    if (VantorRadar* radar = c ? c->radar.get() : nullptr) radar->targetSelection += 1;
}

void VantorInput::CycleTargetDownwards() {
    VantorController* c = controller.get();
    if (VantorRadar* radar = c ? c->radar.get() : nullptr) radar->targetSelection -= 1;
}

void VantorInput::LockTarget() {
    VantorController* c = controller.get();
    if (VantorRadar* radar = c ? c->radar.get() : nullptr) radar->LockSelectedTarget();
}

void VantorInput::ReleaseTarget() {
    VantorController* c = controller.get();
    if (VantorRadar* radar = c ? c->radar.get() : nullptr) radar->ReleaseLockedTarget();
}

void VantorInput::ToggleCameraState() {
    VantorController* c = controller.get();
    if (!c || !c->isControllable) return;
    if (VantorCamera* camera = c->view.get()) camera->ToggleCamera();
}

// Leaving requires internal control, temp not set, and the aircraft low and slow: 9 m at 0.5 m/s
// passes, 12 m at 0.5 m/s does not.
void VantorInput::ExitAircraftSwitch() {
    VantorController* c = controller.get();
    if (!c || c->controlType != VantorController::ControlType::Internal || c->temp) return;
    const VantorControlModule* module = c->core.get();
    // The comparisons are written as negated less-than tests so that a NaN height or speed refuses
    // the exit; a plain greater-or-equal test would let it through.
    if (!module || !(c->AGL < kExitHeight) || !(module->forwardSpeed < kExitSpeed)) return;
    c->ExitAircraft();
    // Cleared after the call, so these values override whatever ExitAircraft leaves in the two
    // flags.
    c->opened = false;
    c->temp = false;
}

// The strings are the registered field names and are independent of the C++ identifiers, so
// renaming a member does not rename its entry.
void VantorInput::Reflect(TypeBuilder<VantorInput>& t) {
    t.Field("controller", &VantorInput::controller);
    t.Field("throttleInput", &VantorInput::throttleInput);
    t.Field("collectiveInput", &VantorInput::collectiveInput);
    t.Field("propellerInput", &VantorInput::propellerInput);
    t.Field("rawPitchInput", &VantorInput::rawPitchInput);
    t.Field("rawRollInput", &VantorInput::rawRollInput);
    t.Field("rawYawInput", &VantorInput::rawYawInput);
    t.Field("rawThrottleInput", &VantorInput::rawThrottleInput);
    t.Field("rawCollectiveInput", &VantorInput::rawCollectiveInput);
    t.Field("inputConfigured", &VantorInput::inputConfigured);
    t.Field("triggerHeld", &VantorInput::triggerHeld);
}

}  // namespace vantor
