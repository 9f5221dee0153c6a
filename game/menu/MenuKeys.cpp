#include "game/menu/MenuKeys.h"

#include <cmath>
#include <cstdio>

namespace vantor::game {

namespace {
float NonNegative(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }
}  // namespace

std::string PlainNumber(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

std::string TimeText(float minutes, float seconds) {
    float m = NonNegative(minutes);
    float s = NonNegative(seconds);
    std::string mm = (m < 10 ? "0" : "") + PlainNumber(m);
    std::string ss = (s < 10 ? "0" : "") + std::to_string(static_cast<long long>(std::floor(s)));
    return mm + ":" + ss;
}

}  // namespace vantor::game
