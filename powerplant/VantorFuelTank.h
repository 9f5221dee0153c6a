#pragma once
// One fuel tank in the aircraft's object tree. It turns its designer capacity into kilograms and starts
// full; the fuel system drains it and the control module adds its fuel, at the tank's own position, to the
// aircraft's mass and centre of gravity. Place each tank where its fuel really sits: that is what makes the
// centre of gravity move as the fuel burns.
//
//   - name: FuelTankLeft
//     position: [-0.6, -0.3, 0.4]
//     components:
//       - type: VantorFuelTank
//         tankType: Main          # Main (internal) or Auxillary (external)
//         tankPosition: Left      # the group the tank selector draws from: Left, Right or Center
//         fuelType: JetA1         # the same in every tank, and the controller's grade
//         fuelUnit: Liters        # unit of Capacity: Kilogram, Pounds, Liters or Gallon (US)
//         Capacity: 130
//         CurrentAmount: 60       # kg at start; without it the tank starts full
//
// Kilograms per unit: Kilogram 1, Pounds 0.454, Liters the grade's density (JetB 0.781, JetA1 0.79,
// JP6 0.81, JP8 0.804, AVGas100 0.721, AVGas100LL 0.769, AVGas82UL 0.73), Gallon 3.785 litres of it.
#include <limits>

#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"

namespace vantor {

class VantorController;

class VantorFuelTank : public engine::Component {
public:
    enum class TankType { Main = 0, Auxillary = 1 };
    enum class FuelType { JetB = 0, JetA1 = 1, JP6 = 2, JP8 = 3, AVGas100 = 4, AVGas100LL = 5, AVGas82UL = 6 };
    enum class TankPosition { Left = 0, Right = 1, Center = 2 };
    enum class FuelUnit { Kilogram = 0, Pounds = 1, Liters = 2, Gallon = 3 };

    TankType tankType = TankType::Main;
    FuelType fuelType = FuelType::JetB;
    TankPosition tankPosition = TankPosition::Center;
    FuelUnit fuelUnit = FuelUnit::Kilogram;
    engine::Handle<VantorController> controller;
    float Capacity = 100;  // in fuelUnit
    // kg. A tank whose file sets no amount starts full; one that does starts with that amount, within its
    // capacity.
    float CurrentAmount = std::numeric_limits<float>::quiet_NaN();
    float actualAmount = 0;   // kg, the capacity
    bool attached = true;

    // actualAmount from Capacity and fuelUnit. A capacity that is not a number of at least 0 holds nothing
    // (and is reported).
    void ConvertFuel();
    // Kilograms per unit of capacity.
    static float FuelFactorOf(FuelUnit unit, FuelType grade);

    // The tank fills itself as it wakes, so the aircraft's start-up (which counts the fuel) finds it full.
    void Awake() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<VantorFuelTank>& t);

private:
    float fuelFactor = 0;  // kg per unit of Capacity
};

}  // namespace vantor

VANTOR_ENUM(vantor::VantorFuelTank::TankType, {"Main", 0}, {"Auxillary", 1});
VANTOR_ENUM(vantor::VantorFuelTank::FuelType, {"JetB", 0}, {"JetA1", 1}, {"JP6", 2}, {"JP8", 3}, {"AVGas100", 4},
            {"AVGas100LL", 5}, {"AVGas82UL", 6});
VANTOR_ENUM(vantor::VantorFuelTank::TankPosition, {"Left", 0}, {"Right", 1}, {"Center", 2});
VANTOR_ENUM(vantor::VantorFuelTank::FuelUnit, {"Kilogram", 0}, {"Pounds", 1}, {"Liters", 2}, {"Gallon", 3});
