#pragma once
// The aircraft's fuel distribution, a plain object owned by the controller (its field `fuelSystem`). It
// sorts the tanks into groups, keeps the aircraft's fuel level and capacity on the controller, raises the
// low-fuel state and its alert, drains the engines' fuel flow from the tanks the selector names, and dumps
// and refills on request. Written in a scene as a field of the controller:
//
//   - type: VantorController
//     fuelSystem:
//       fuelSelector: Automatic   # Left, Right, External (the auxiliary tanks) or Automatic
//       minimumFuelAmount: 50     # kg: at or below it the aircraft is low on fuel
//       fuelAlert: sounds/alarm.wav
//       fuelDumpRate: 1           # kg/s
//       refuelRate: 1             # kg/s
//
// Automatic feeding empties the centre tanks first, then the auxiliary tanks, then the left and right tanks
// together; a selected group that is empty or missing hands over to Automatic for good. Within a group the
// flow is shared among the tanks that still hold fuel, so every kilogram the engines burn leaves a tank.
// The engines stop themselves once the level falls below what they need to run.
#include <string>
#include <vector>

#include "host/assets/Asset.h"
#include "host/reflect/Reflect.h"
#include "host/scene/Handle.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace vantor {

class VantorController;
class VantorFuelTank;

class VantorFuelSystem {
public:
    enum class FuelSelector { Left = 0, Right = 1, External = 2, Automatic = 3 };
    enum class FuelFactor { DeltaTime = 0, FixedDeltaTime = 1 };

    FuelSelector fuelSelector = FuelSelector::Automatic;
    FuelFactor usageFactor = FuelFactor::DeltaTime;
    engine::Handle<VantorController> controller;
    std::vector<engine::Handle<VantorFuelTank>> fuelTanks;
    std::vector<engine::Handle<VantorFuelTank>> internalFuelTanks;
    std::vector<engine::Handle<VantorFuelTank>> auxilaryTanks;
    std::vector<engine::Handle<VantorFuelTank>> RightTanks, LeftTanks, CentralTanks;

    bool dumpFuel = false;
    float fuelDumpRate = 1;    // kg/s
    float actualFlowRate = 0;  // kg dumped this step
    bool refillTank = false;
    float refuelRate = 1;          // kg/s
    float actualrefuelRate = 0;    // kg added this step
    engine::AssetRef<engine::AudioClip> fuelAlert;
    float minimumFuelAmount = 50;  // kg
    float RightFuelAmount = 0, LeftFuelAmount = 0, CenterFuelAmount = 0, ExternalFuelAmount = 0;  // kg
    float engineConsumption = 0;   // kg/s, all engines
    std::string fuelType;          // grade of the first tank, e.g. "JetA1"
    float timeFactor = 1;          // s, time increment of the last step
    float fuelFlow = 0;            // kg drained in the last step

    // Called once by the controller after it has set fuelTanks and controller. Refuses (logs, and the
    // system stays inert) when there is no tank or the tanks' grades differ.
    void InitializeDistributor();
    // Every fixed step while the aircraft is controllable.
    void UpdateFuel();
    // Cockpit controls: dumping and refilling exclude each other; each ends itself when the fuel is gone or
    // the main tanks are full.
    void ActivateFuelDump();
    void ActivateTankRefill();
    // Silences the alert until the level has risen above the threshold again; the aircraft stays low on
    // fuel (the engines still sputter).
    void StopAlertSound();

    void LowFuelAction();
    void DumpFuel();
    void RefuelTank();
    void DepleteTanks();

    // Initialised with a usable set of tanks.
    bool ready() const { return ready_; }
    const engine::Handle<engine::AudioSource>& alertSource() const { return FuelAlert; }

    static void Reflect(engine::TypeBuilder<VantorFuelSystem>& t);

private:
    engine::Handle<engine::AudioSource> FuelAlert;
    bool fuelAlertActivated = false;
    bool alertSilenced_ = false;
    bool ready_ = false;
};

}  // namespace vantor

VANTOR_ENUM(vantor::VantorFuelSystem::FuelSelector, {"Left", 0}, {"Right", 1}, {"External", 2}, {"Automatic", 3});
VANTOR_ENUM(vantor::VantorFuelSystem::FuelFactor, {"DeltaTime", 0}, {"FixedDeltaTime", 1});
