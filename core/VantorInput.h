#pragma once
// The pilot input collector of one aircraft, owned by its controller. Every frame it fires the bound actions
// (buttons and keys). Every fixed step it reads the controls of the source the controller selects (named
// axes, touch cockpit levers or on-screen sticks), hands the base commands to the flight computer, runs it,
// and distributes the processed commands to engines, rotors, surfaces, nose-wheel steering and guns.
#include "host/scene/Handle.h"

namespace engine {
template <class T> struct TypeBuilder;
}

namespace vantor {

class VantorController;

class VantorInput {
public:
    engine::Handle<VantorController> controller;  // set at the end of the controller's start-up
    float throttleInput = 0;                       // 0..1
    float collectiveInput = 0;                     // 0..1
    float propellerInput = 0;                      // -1..1
    float rawPitchInput = 0;
    float rawRollInput = 0;
    float rawYawInput = 0;
    float rawThrottleInput = 0;  // not forwarded
    float rawCollectiveInput = 0;
    bool inputConfigured = true;
    bool triggerHeld = false;

    // Per frame: the actions.
    void UpdateInput();
    // Per fixed step: controls in, flight computer, commands out.
    void UpdateControls();
    void CollectInputs();

    void TurnOnEngines();
    void TurnOffEngines();
    void ToggleBrakeState();
    void ToggleGearState();
    void ToggleLightState();
    void TurnOffLights();
    void FireWeapons();
    void SwitchWeapons();
    void CycleTargetUpwards();
    void CycleTargetDownwards();
    void LockTarget();
    void ReleaseTarget();
    void ToggleCameraState();
    void ExitAircraftSwitch();

    static void Reflect(engine::TypeBuilder<VantorInput>& t);

private:
    void ReadDefaultSource();
    void ReadActions();
    void ReadTouchLevers(VantorController& c);
    void ReadOnScreenSticks();
    void Distribute(VantorController& c);
};

}  // namespace vantor
