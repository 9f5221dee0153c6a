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
    const double scale = std::pow(10.0, decimals);
    if (std::fabs(value) * scale < 0.5) value = 0;  // "-0.0" reads as a fault on a panel
    std::snprintf(number, sizeof number, "%.*f", decimals, static_cast<double>(value));
    out.assign(label);
    out.append(number);
    out.append(suffix);
}

}  // namespace vantor::cockpit
