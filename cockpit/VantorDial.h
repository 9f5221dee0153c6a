#pragma once
// A needle gauge in the 3-D cockpit. Every frame it reads one value of the flight data (speed, altitude,
// fuel, climb, engine speed, bank, heading, fuel flow, exhaust temperature, stabilator) and turns its
// needle about a local axis; the altimeter, tachometer and exhaust gauge turn a second, finer needle too.
// The artificial horizon turns its ball by the aircraft's yaw, pitch and roll instead.
//
// A needle's angle maps the value linearly:
//   angle = MinimumAngleDegrees + (value - MinimumValue) / (MaximumValue - MinimumValue)
//                                 * (MaximumAngleDegrees - MinimumAngleDegrees)
// The altimeter turns once per 10 000 ft (its support needle once per 100 000 ft), the compass by the
// heading itself, and support needles by supportValue / 10 turns.
//
// The controller finds dials among its children and sets `controller` and `dataLog` before it calls
// InitializeDial. A scene file writes one as
//   - name: AirspeedDial
//     components:
//       - type: VantorDial
//         dialType: Speed
//         speedType: Knots
//         Needle: Cockpit/AirspeedDial/Needle
//         rotationAxis: Z
//         direction: CW
//         MaximumValue: 160
//         MaximumAngleDegrees: 320
#include "cockpit/PartTurn.h"
#include "host/math/Quaternion.h"
#include "host/math/Vector3.h"
#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"

namespace vantor {

class VantorAerofoil;
class VantorController;
class VantorControlModule;
class VantorPistonEngine;
class VantorTurboShaft;

class VantorDial : public engine::Component {
public:
    enum class DialType {
        Speed = 0, Altitude = 1, Fuel = 2, VerticalSpeed = 3, RPM = 4, BankLevel = 5, Compass = 6,
        ArtificialHorizon = 7, FuelFlow = 8, EGT = 9, Stabilator = 10
    };
    enum class SpeedType { Knots = 0, MPH = 1, KPH = 2 };
    enum class FuelType { kiloGrams = 0, Pounds = 1, Gallons = 2 };
    enum class RotationMode { Free = 0, Clamped = 1 };
    enum class NeedleType { Single = 0, Dual = 1 };
    enum class RotationAxis { X = 0, Y = 1, Z = 2 };
    enum class RotationDirection { CW = 0, CCW = 1 };
    enum class EngineType { TurboShaft = 0, ElectricMotor = 1, PistonEngine = 2 };

    DialType dialType = DialType::Speed;
    SpeedType speedType = SpeedType::Knots;
    FuelType fuelType = FuelType::kiloGrams;
    RotationMode rotationMode = RotationMode::Clamped;
    NeedleType needleType = NeedleType::Single;
    RotationAxis rotationAxis = RotationAxis::X;
    RotationDirection direction = RotationDirection::CW;
    RotationAxis supportRotationAxis = RotationAxis::X;
    RotationDirection supportDirection = RotationDirection::CW;
    RotationAxis rollRotationAxis = RotationAxis::X;
    RotationDirection rollDirection = RotationDirection::CW;
    RotationAxis yawRotationAxis = RotationAxis::X;
    RotationDirection yawDirection = RotationDirection::CW;
    RotationAxis pitchRotationAxis = RotationAxis::X;
    RotationDirection pitchDirection = RotationDirection::CW;
    EngineType engineType = EngineType::PistonEngine;

    engine::Handle<VantorController> controller;
    engine::Handle<engine::Transform> Needle;
    engine::Handle<engine::Transform> supportNeedle;
    engine::Handle<VantorControlModule> dataLog;
    engine::Handle<VantorTurboShaft> shaft;
    engine::Handle<VantorPistonEngine> piston;
    engine::Handle<VantorAerofoil> stabilator;

    // Unit axes of the (direction, axis) pairs, set at initialisation.
    engine::Vector3 axisRotation, supportAxisRotation, rollAxisRotation, yawAxisRotation, pitchAxisRotation;
    engine::Quaternion baseNeedleRotation, baseSupportNeedleRotation;

    float currentValue = 0;
    float currentSupportValue = 0;
    float MinimumValue = 0;
    float MaximumValue = 100;
    float MinimumAngleDegrees = 0;
    float MaximumAngleDegrees = 360;
    float multiplier = 1;  // divisor of the fuel values

    void InitializeDial();
    // Reads this frame's value of the dial's kind into currentValue and currentSupportValue.
    void CollectData();
    // Sets the needles from the current values.
    void MoveNeedles();
    // Main needle angle (degrees about its axis) for the current value.
    float NeedleAngle() const;

    void Update() override;

    static void Reflect(engine::TypeBuilder<VantorDial>& t);

private:
    float LinearAngle() const;
    float EngineFactor() const;
    float ExhaustTemperature() const;
    float ConvertFuel(float kilograms) const;

    cockpit::PartTurn needleTurn_, supportTurn_;
    bool initialized_ = false;
    bool reportedEngine_ = false;
};

}  // namespace vantor

VANTOR_ENUM(vantor::VantorDial::DialType, {"Speed", 0}, {"Altitude", 1}, {"Fuel", 2}, {"VerticalSpeed", 3}, {"RPM", 4},
            {"BankLevel", 5}, {"Compass", 6}, {"ArtificialHorizon", 7}, {"FuelFlow", 8}, {"EGT", 9},
            {"Stabilator", 10});
VANTOR_ENUM(vantor::VantorDial::SpeedType, {"Knots", 0}, {"MPH", 1}, {"KPH", 2});
VANTOR_ENUM(vantor::VantorDial::FuelType, {"kiloGrams", 0}, {"Pounds", 1}, {"Gallons", 2});
VANTOR_ENUM(vantor::VantorDial::RotationMode, {"Free", 0}, {"Clamped", 1});
VANTOR_ENUM(vantor::VantorDial::NeedleType, {"Single", 0}, {"Dual", 1});
VANTOR_ENUM(vantor::VantorDial::RotationAxis, {"X", 0}, {"Y", 1}, {"Z", 2});
VANTOR_ENUM(vantor::VantorDial::RotationDirection, {"CW", 0}, {"CCW", 1});
VANTOR_ENUM(vantor::VantorDial::EngineType, {"TurboShaft", 0}, {"ElectricMotor", 1}, {"PistonEngine", 2});
