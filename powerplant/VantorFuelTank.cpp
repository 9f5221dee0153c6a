/*
 * Converts a tank's capacity to kilograms and sets its starting contents, so that code reading the
 * tank deals in one unit. Awake calls ConvertFuel first, because the starting amount is bounded by
 * the converted capacity; Update afterwards only lifts a negative amount back to zero.
 */
#include "powerplant/VantorFuelTank.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/VantorController.h"
#include "host/runtime/Log.h"
#include "host/scene/GameObject.h"

namespace vantor {

namespace {

constexpr float kLitresPerGallon = 3.785411784f;

float LitreMass(VantorFuelTank::FuelType grade) {
    using F = VantorFuelTank::FuelType;
    switch (grade) {
        case F::JetB: return 0.781f;
        case F::JetA1: return 0.79f;
        case F::JP6: return 0.81f;
        case F::JP8: return 0.804f;
        case F::AVGas100: return 0.721f;
        case F::AVGas100LL: return 0.769f;
        case F::AVGas82UL: return 0.73f;
    }
    return 0;
}

}  // namespace

// 130 litres of JetA1 weigh 130 x 0.79 = 102.7 kg; a gallon of it is 3.785 x 0.79, about 2.99 kg.
float VantorFuelTank::FuelFactorOf(FuelUnit unit, FuelType grade) {
    switch (unit) {
        case FuelUnit::Kilogram: return 1;
        case FuelUnit::Pounds: return 0.454f;
        case FuelUnit::Liters: return LitreMass(grade);
        // A US gallon of the grade, not a litre of it.
        case FuelUnit::Gallon: return kLitresPerGallon * LitreMass(grade);
    }
    return 0;
}

void VantorFuelTank::ConvertFuel() {
    fuelFactor = FuelFactorOf(fuelUnit, fuelType);
    actualAmount = Capacity * fuelFactor;
    // Written as a negation so that NaN fails as well as negatives and infinities; the clamp in
    // Awake needs an upper bound of at least 0.
    if (!(std::isfinite(actualAmount) && actualAmount >= 0)) {
        engine::Log::Error("Fuel tank " + gameObject()->name + ": Capacity must be a number of at least 0; the tank holds nothing");
        actualAmount = 0;
    }
}

void VantorFuelTank::Awake() {
    ConvertFuel();
    // NaN is the default and means no amount was set; an infinite amount is treated the same way.
    if (!std::isfinite(CurrentAmount)) {
        CurrentAmount = actualAmount;
        return;
    }
    if (CurrentAmount > actualAmount)
        engine::Log::Warning("Fuel tank " + gameObject()->name + ": CurrentAmount " + std::to_string(CurrentAmount) +
                             " kg is more than its capacity of " + std::to_string(actualAmount) + " kg; it starts full");
    CurrentAmount = std::clamp(CurrentAmount, 0.0f, actualAmount);
}

void VantorFuelTank::Update() {
    // The fuel system subtracts shares without checking what is left, so an amount can dip below
    // zero.
    if (CurrentAmount < 0) CurrentAmount = 0;
}

void VantorFuelTank::Reflect(engine::TypeBuilder<VantorFuelTank>& t) {
    t.Field("tankType", &VantorFuelTank::tankType);
    t.Field("fuelType", &VantorFuelTank::fuelType);
    t.Field("tankPosition", &VantorFuelTank::tankPosition);
    t.Field("fuelUnit", &VantorFuelTank::fuelUnit);
    t.Field("controller", &VantorFuelTank::controller);
    t.Field("Capacity", &VantorFuelTank::Capacity);
    t.Field("CurrentAmount", &VantorFuelTank::CurrentAmount);
    t.Field("actualAmount", &VantorFuelTank::actualAmount);
    t.Field("attached", &VantorFuelTank::attached);
}

VANTOR_REGISTER_COMPONENT(VantorFuelTank)

}  // namespace vantor
