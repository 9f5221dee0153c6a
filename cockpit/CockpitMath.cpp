#include "cockpit/CockpitMath.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/math/Mathf.h"

namespace vantor::cockpit {

const std::string& SpeedUnitId(int speedType) {
    static const std::string ids[] = {"KTS", "MPH", "KPH"};
    return ids[speedType];
}

const std::string& FeetUnitId() {
    static const std::string feet = "FT";
    return feet;
}

float Smooth(float current, float target, float stepTime) {
    return engine::Mathf::Lerp(current, target, 5 * stepTime);
}

void FormatLine(std::string& out, const char* label, float value, int decimals, const char* suffix) {
    char number[48];
    const ShownNumber shown = Shown(value, decimals);
    const double units = shown.units;
    size_t length = 0;
    if (shown.exact) {
        // The digits of the whole number of units, the point set in, are what "%.*f" prints for
        // units / scale, without its cost.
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
        double rounded = units / std::pow(10.0, decimals);
        if (rounded == 0) rounded = 0;  // "-0.0" reads as a fault on a panel
        std::snprintf(number, sizeof number, "%.*f", decimals, rounded);
    }
    out.assign(label);
    out.append(number);
    out.append(suffix);
}

}  // namespace vantor::cockpit
