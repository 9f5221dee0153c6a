#include "cockpit/CockpitMath.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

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
    const double units = std::round(static_cast<double>(value) * scale);  // in the last shown decimal
    size_t length = 0;
    if (decimals >= 0 && decimals <= 9 && std::fabs(units) < 1e15) {
        // The panel writes every line every frame: the digits of the whole number of units, the point set in,
        // are what "%.*f" prints for units / scale, without its cost.
        char digits[32];
        const size_t places = static_cast<size_t>(decimals);
        const auto magnitude = static_cast<unsigned long long>(std::fabs(units));
        const size_t count = static_cast<size_t>(std::to_chars(digits, digits + 24, magnitude).ptr - digits);
        // Leading zeros up to one digit before the point.
        const size_t zeros = count < places + 1 ? places + 1 - count : 0;
        std::memmove(digits + zeros, digits, count);
        std::memset(digits, '0', zeros);
        const size_t total = count + zeros;
        if (units < 0) number[length++] = '-';  // a rounded zero (of either sign) has none
        for (size_t i = 0; i < total; ++i) {
            if (i == total - places) number[length++] = '.';
            number[length++] = digits[i];
        }
        number[length] = '\0';
    } else {
        double rounded = units / scale;
        if (rounded == 0) rounded = 0;  // "-0.0" reads as a fault on a panel
        std::snprintf(number, sizeof number, "%.*f", decimals, rounded);
    }
    out.assign(label);
    out.append(number);
    out.append(suffix);
}

}  // namespace vantor::cockpit
