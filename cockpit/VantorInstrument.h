#pragma once
// A needle gauge on the on-screen overlay: speedometer, altimeter, variometer, compass, horizon, fuel,
// engine power, exhaust temperature or tachometer, refreshed every fixed step, with an optional value text.
//
// Overlay elements are widgets (host/ui): needles turn on the screen (Widget::SetScreenAngle, clockwise
// for a rising value), the pitch tape and the temperature marker slide by their anchoredPosition.y.
// Most needles ease towards
//   target = lerp(minimumRotation, maximumRotation * rotationFactor,
//                 currentValue * inputFactor / (rotationFactor * maximumValue))     (factor clamped 0..1)
// at 5 x step time; the compass eases along the shorter way round. The variometer needle follows
// its climb rate at once and unclamped, so a descent turns it below its zero mark.
//
// A scene file writes one as
//   - name: Speedometer
//     components:
//       - type: VantorInstrument
//         displayType: Speedometer
//         controller: .
//         needle: Overlay/Speedometer/Needle
//         valueOutput: Overlay/Speedometer/Value
//         maximumValue: 160
//         minimumRotation: 0
//         maximumRotation: 300
#include "cockpit/NumberLine.h"
#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"

namespace engine {
class Text;
class Widget;
}  // namespace engine

namespace vantor {

class VantorController;
class VantorPistonEngine;
class VantorTurboShaft;

class VantorInstrument : public engine::Component {
public:
    enum class DisplayType {
        Speedometer = 0, Altimeter = 1, Variometer = 2, Compass = 3, Horizon = 4, FuelQuantity = 5,
        EnginePower = 6, Temperature = 7, Tachometer = 8
    };
    enum class SpeedType { Knots = 0, MPH = 1, KPH = 2 };
    enum class EngineType { TurboShaft = 0, ElectricMotor = 1, PistonEngine = 2 };

    DisplayType displayType = DisplayType::Speedometer;
    SpeedType speedType = SpeedType::Knots;
    EngineType engineType = EngineType::PistonEngine;
    engine::Handle<VantorController> controller;
    engine::Handle<VantorTurboShaft> shaft;
    engine::Handle<VantorPistonEngine> piston;
    engine::Handle<engine::Widget> needle;
    engine::Handle<engine::Widget> pitchTape;
    engine::Handle<engine::Widget> rollAnchor;
    engine::Handle<engine::Widget> TemperatureNeedle;
    engine::Handle<engine::Text> valueOutput;

    float currentValue = 0;
    float maximumValue = 0;  // no default: every gauge sets its full-scale value
    float maximumRotation = 360;
    float minimumRotation = 0;
    float needleRotation = 0;
    float smoothRotation = 0;
    float inputFactor = 1;
    float rotationFactor = 1;
    float rollValue = 0;
    float pitchValue = 0;
    float minimumPosition = 0;
    float movementFactor = 0;
    float maximumPitch = 0, minimumPitch = 0;
    float minimumRoll = 0, maximumRoll = 0;
    float minimumValue = 0;
    float temperatureTarget = 0;    // marker height, overlay units
    float temperaturePosition = 0;  // its smoothed height
    float minimumTemperaturePosition = 20;
    float maximumTemperaturePosition = 160;

    // One refresh with the given step time (the fixed step does this).
    void Refresh(float stepTime);

    void Start() override;
    void FixedUpdate() override;

    static void Reflect(engine::TypeBuilder<VantorInstrument>& t);

private:
    bool ReadValue(const VantorController& c);
    void MoveNeedle(float stepTime);
    void MoveHorizon(const VantorController& c);
    void MoveTemperature(float stepTime);
    float EngineSpeed() const;

    bool usable_ = false;
    cockpit::NumberLine valueLine_;
};

}  // namespace vantor

VANTOR_ENUM(vantor::VantorInstrument::DisplayType, {"Speedometer", 0}, {"Altimeter", 1}, {"Variometer", 2},
            {"Compass", 3}, {"Horizon", 4}, {"FuelQuantity", 5}, {"EnginePower", 6}, {"Temperature", 7},
            {"Tachometer", 8});
VANTOR_ENUM(vantor::VantorInstrument::SpeedType, {"Knots", 0}, {"MPH", 1}, {"KPH", 2});
VANTOR_ENUM(vantor::VantorInstrument::EngineType, {"TurboShaft", 0}, {"ElectricMotor", 1}, {"PistonEngine", 2});
