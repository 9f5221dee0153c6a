#pragma once
// Small helpers the cockpit gauges, levers and the flight display share: the turning axis of a part from
// its (direction, axis) pair, the gauges' smoothing and fixed-decimal number texts.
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

// One step of the gauges' needle smoothing: lerp(current, target, 5 x step time), the factor clamped.
float Smooth(float current, float target, float stepTime);

// Writes label + value with `decimals` decimals (the invariant "0.0", "0.00", "0.000" formats) + suffix
// into `out`, reusing its storage. A value that rounds to zero is written without a minus sign.
void FormatLine(std::string& out, const char* label, float value, int decimals, const char* suffix);

}  // namespace vantor::cockpit
