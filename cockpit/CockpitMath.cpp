#include "cockpit/CockpitMath.h"

#include <cmath>
#include <cstdio>

#include "host/math/Mathf.h"

namespace vantor::cockpit {

float Smooth(float current, float target, float stepTime) {
    return engine::Mathf::Lerp(current, target, 5 * stepTime);
}

void FormatLine(std::string& out, const char* label, float value, int decimals, const char* suffix) {
    char number[48];
    if (!std::isfinite(value)) value = 0;
    // Halves round away from zero, as the fixed formats do ("0.0" shows 3.25 as 3.3).
    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(static_cast<double>(value) * scale) / scale;
    if (rounded == 0) rounded = 0;  // "-0.0" reads as a fault on a panel
    std::snprintf(number, sizeof number, "%.*f", decimals, rounded);
    out.assign(label);
    out.append(number);
    out.append(suffix);
}

}  // namespace vantor::cockpit
