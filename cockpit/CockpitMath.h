#pragma once
// Small helpers the cockpit gauges, levers and the flight display share: the turning axis of a part from
// its (direction, axis) pair, the gauges' smoothing and fixed-decimal number texts.
#include <cmath>
#include <cstddef>
#include <string>

#include "core/Handler.h"
#include "host/math/Vector3.h"
#include "host/reflect/Reflect.h"

namespace vantor::cockpit {

// Unit vector of an axis enumeration (X, Y, Z), negated for the direction CCW.
template <class DirectionEnum, class AxisEnum>
engine::Vector3 Axis(DirectionEnum direction, AxisEnum axis) {
    return Taberin::Handler::EstimateModelProperties(engine::EnumName(direction), engine::EnumName(axis));
}

// The unit names the speed and distance conversions take (knots, mph, km/h in the gauges' SpeedType order;
// feet), built once: a string made per call costs more than the conversion.
const std::string& SpeedUnitId(int speedType);
const std::string& FeetUnitId();

// One step of the gauges' needle smoothing: lerp(current, target, 5 x step time), the factor clamped.
float Smooth(float current, float target, float stepTime);

// A value as FormatLine shows it: a whole number of its last shown decimal. Two values with equal units
// print the same digits whenever `exact` (it is false only past 9 decimals or 15 digits, where the line
// falls back to printf).
struct ShownNumber {
    double units;
    bool exact;
};
// Inline: the panels ask it for every line every step.
inline ShownNumber Shown(float value, int decimals) {
    if (!std::isfinite(value)) value = 0;
    // Halves round away from zero, as the fixed formats do ("0.0" shows 3.25 as 3.3). The powers a panel
    // uses come from a table: std::pow is exact for them too, but costs more than the rest of the line.
    static constexpr double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    const bool tabled = decimals >= 0 && decimals <= 9;
    const double scale = tabled ? kPowers[decimals] : std::pow(10.0, decimals);
    const double units = std::round(static_cast<double>(value) * scale);  // in the last shown decimal
    return {units, tabled && std::fabs(units) < 1e15};
}

// Writes label + value with `decimals` decimals (the invariant "0.0", "0.00", "0.000" formats) + suffix
// into `out`, reusing its storage. A value that rounds to zero is written without a minus sign.
void FormatLine(std::string& out, const char* label, float value, int decimals, const char* suffix);

}  // namespace vantor::cockpit
